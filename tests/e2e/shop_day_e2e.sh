#!/usr/bin/env bash
# A shop's working day through the window, printed through Qt's print dialog to the CUPS test
# queue: the sender and its bank typed into "Meine Adresse", then a letter, a parcel with its
# collection voucher, a normal parcel and a form for abroad, typed as a shop owner does (umlauts,
# letters code page 1252 lacks, amounts with a thousands point), one address recalled with
# "Letzter" and printed again with a new purpose line, and "Neu" before the last letter. Every job
# must carry today's date where the form has a date box, the amount (plus the fee where the form
# prints it), every letter of the names (the missing ones as their nearest letters) and no address
# line under 8 pt.
# Needs the test queue (BORVENDA_TEST_PRINTER_QUEUE, BORVENDA_TEST_PRINTER_SPOOL) and
# libvimbrel.so in the program folder; skipped (77) without them.
# Usage: shop_day_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xmodmap xclip import compare xwininfo pdftotext lpstat
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
[ -e "$program_dir/libvimbrel.so" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
use_test_queue

today=$(date +%d.%m.%Y)

# The edits of the form window at 1280 × 1024, in their order from the top (centre of each).
declare -A edit_y=([name]=418 [name2]=477 [strasse]=536 [stadt]=596 [land]=654 [verw]=715 [verw2]=773
                   [datum]=833 [betrag]=891)
edit_x=956
button_x=1162 new_button_y=484 last_button_y=542

# A click into an edit, its text selected and typed over (the click brings the keyboard back to
# the window too: no window manager runs).
type_into() {  # EDIT TEXT
  xdotool mousemove "$edit_x" "${edit_y[$1]}" click 1
  xdotool key ctrl+a
  if [ -n "$2" ]; then LC_ALL=C.UTF-8 xdotool type --delay 40 "$2"; else xdotool key BackSpace; fi
}
edit_text() {  # EDIT -> its text, through the clipboard
  xdotool mousemove "$edit_x" "${edit_y[$1]}" click 1
  copy_text ctrl+a ctrl+c
}
click_button() {  # Y
  xdotool mousemove "$button_x" "$1" click 1
}
form_kind() {  # MNEMONIC of the form in the "Programm" menu
  xdotool windowfocus --sync "$main"
  xdotool key alt+p "$1"
  poll window_count_is 1 || fail "the menu did not close"
}
addresses_menu() {  # ITEM_KEY ("&Adressen" shares its key with "&Ansicht": reached from "&Hilfe")
  xdotool windowfocus --sync "$main"
  xdotool key alt+h Left Left "$1"
}
window_name() { xdotool getwindowname "$1" 2> /dev/null; }

# Ctrl+P and through the boxes up to the job: the note which box takes the amount by hand
# (letters only), the print dialog, and after a parcel the voucher question, answered with OK, and
# the voucher's print dialog. Any other window (a question about a cut text, about changes, about
# the bank data) fails the day: none of them belongs to it. Sets $job (and $voucher_job).
print_form() {  # NAME_OF_THE_COPY [hand|voucher]
  local box before
  before=$(jobs_now)
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+p
  box=$(wait_for_other_window "$main") || fail "nothing opened on Ctrl+P ($1)"
  if [ "${2:-}" = hand ]; then
    shot_settled "$1-hand-note"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    box=$(wait_for_other_window "$main" "$box") || fail "no print dialog after the note ($1)"
  fi
  settle
  grep -q -i -e druck -e print <<< "$(window_name "$box")" ||
    fail "'$(window_name "$box")' came instead of the print dialog ($1)"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  job=$(new_job "$before") || fail "no print job of $1 in $spool"
  cp "$job" "$out/$1.pdf"
  if [ "${2:-}" = voucher ]; then
    box=$(wait_for_other_window "$main" "$box") || fail "no voucher question ($1)"
    shot_settled "$1-voucher-question"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    box=$(wait_for_other_window "$main" "$box") || fail "no print dialog for the voucher ($1)"
    settle
    xdotool windowfocus --sync "$box"
    xdotool key Return
    voucher_job=$(new_job "$((before + 1))") || fail "no voucher job of $1 in $spool"
    cp "$voucher_job" "$out/$1-voucher.pdf"
  fi
  poll window_count_is 1 || fail "a box stays open after printing $1"
}

# Checks of a job PDF: each TEXT is printed as one line (words in order, blanks as on paper).
expect_texts() {  # PDF TEXT...
  local pdf=$1 text
  shift
  text=$(pdftotext -layout "$pdf" - | tr -s ' ')
  for want in "$@"; do
    grep -q -F -- "$want" <<< "$text" || fail "'$want' is not printed on $(basename "$pdf")"
  done
}
expect_absent() {  # PDF TEXT...
  local pdf=$1 text
  shift
  text=$(pdftotext "$pdf" -)
  for unwanted in "$@"; do
    ! grep -q -F -- "$unwanted" <<< "$text" || fail "'$unwanted' is printed on $(basename "$pdf")"
  done
}
# Every word of the address lines given (the words of recipient and sender) in at least 8 pt, read
# from its height on the page (the print font's line is 1.133 times its size); each must be found.
expect_readable_addresses() {  # PDF LINE...
  local pdf=$1 result
  shift
  result=$(awk 'NR == FNR { for (i = 1; i <= NF; i++) want[$i] = 1; next }
       match($0, /yMin="[0-9.]+" xMax="[0-9.]+" yMax="[0-9.]+">[^<]*</) {
         split(substr($0, RSTART, RLENGTH), p, "\"")
         word = p[7]; sub(/^>/, "", word); sub(/<$/, "", word)
         if (!(word in want)) next
         size = (p[6] - p[2]) / 1.1328
         seen[word] = 1
         if (min == "" || size < min) min = size
         if (size < 7.95) small = small sprintf(" %s (%.1f pt)", word, size) }
       END { for (w in want) if (!(w in seen)) missing = missing " " w
             printf "%s|%s|%s\n", min, small, missing }' <(printf '%s\n' "$@") \
       <(pdftotext -bbox "$pdf" - | sed 's/&amp;/\&/g'))
  IFS='|' read -r min small missing <<< "$result"
  [ -z "$missing" ] || fail "address words not found on $(basename "$pdf"):$missing"
  [ -z "$small" ] || fail "address lines under 8 pt on $(basename "$pdf"):$small"
  echo "$(basename "$pdf"): smallest address word $min pt"
}

start_display 1280x1024
bind_umlauts
make_program_folder "$program_dir"
start_program
main=$(wait_for_window Borvenda) || fail "no main window"
xdotool windowfocus --sync "$main"
settle

# The morning: the shop's own address and bank, typed into "Meine Adresse" in its order of edits
# (name, second line, street, town, country, bank, BLZ, account, holder, IBAN, BIC), OK.
addresses_menu m
sender_box=$(wait_for_window Absender) || fail "no sender dialog"
xdotool windowfocus --sync "$sender_box"
for value in "Jürgen Groß" "Feinkost Groß" "Lindenstraße 7" "53111 Bonn" "Deutschland" "Sparkasse Köln" \
             "" "" "Jürgen Groß" "DE89 3704 0044 0532 0130 00" "COBADEFFXXX"; do
  xdotool key ctrl+a
  if [ -n "$value" ]; then LC_ALL=C.UTF-8 xdotool type --delay 30 "$value"; else xdotool key BackSpace; fi
  xdotool key Tab
done
shot_settled sender-typed
xdotool key Return
wait_for_close Absender || fail "the sender dialog did not close"
poll window_count_is 1 || fail "'$(window_name "$(windows | grep -v -x "$main" | head -n 1)")' came after the sender dialog"
grep -a -q 'Bic=COBADEFFXXX' "$prog/daten/data.ini" || fail "the BIC was not stored"
grep -a -q 'Iban=DE89' "$prog/daten/data.ini" || fail "the IBAN was not stored"
# The town shares no word with the bank, whose box is no address line.
sender_lines=("Jürgen Groß" "Lindenstraße 7" "53111 Bonn")
shot_settled sender-set

# 1. A letter: the form prints the sender, the purpose, the date and the amount without the fee.
form_kind h
[ "$(edit_text datum)" = "$today" ] || fail "the letter does not start with today's date"
type_into name "Weinstube Kühne"
type_into name2 "Zoë Kühne"
type_into strasse "Marktplatz 2"
type_into stadt "04109 Leipzig"
type_into verw "Rechnung 4711"
type_into betrag "1.234,56"
shot_settled letter-typed
print_form letter hand
expect_texts "$out/letter.pdf" "$today" "1234,56" "Rechnung 4711" "${sender_lines[@]}"
expect_readable_addresses "$out/letter.pdf" "${sender_lines[@]}"

# 2. A parcel with its collection voucher, for a customer whose name holds letters code page 1252
# lacks: they print as their nearest letters, and the window says which were replaced.
form_kind n
type_into name "Blumen Öztürk"
type_into name2 "Ayşe Öztürk-Łęcka"
shot_settled parcel-replaced-letters
type_into strasse "Weißdornweg 3"
type_into stadt "20095 Hamburg"
type_into verw "Rechnung 4712"
type_into verw2 "Kunde 17"
type_into betrag "1.234,56"
shot_settled parcel-typed
print_form parcel voucher
parcel_lines=("Blumen Öztürk" "Ayse Öztürk-Lecka" "Weißdornweg 3" "20095 Hamburg")
expect_texts "$out/parcel.pdf" "1236,56" "${parcel_lines[@]}" "Jürgen Groß, Feinkost Groß" "Sparkasse Köln"
expect_absent "$out/parcel.pdf" "?" "Ayşe" "Łęcka"
expect_readable_addresses "$out/parcel.pdf" "${parcel_lines[@]}" "${sender_lines[@]}" "Feinkost"
expect_texts "$out/parcel-voucher.pdf" "1234,56" "Jürgen Groß" "Rechnung 4712" "Kunde 17"

# 3. A normal parcel: addresses only, no amount.
form_kind p
type_into name "Schreinerei Kühn"
type_into name2 "Małgorzata Nowak"
type_into strasse "Fährstraße 21"
type_into stadt "28195 Bremen"
shot_settled normal-parcel-typed
print_form normal-parcel
normal_lines=("Schreinerei Kühn" "Malgorzata Nowak" "Fährstraße 21" "28195 Bremen")
expect_texts "$out/normal-parcel.pdf" "${normal_lines[@]}" "Jürgen Groß, Feinkost Groß"
expect_readable_addresses "$out/normal-parcel.pdf" "${normal_lines[@]}" "${sender_lines[@]}" "Feinkost"

# 4. A form for abroad, to a customer in Poland.
form_kind a
type_into name "Sklep Wiśniewski"
type_into name2 "Łukasz Wiśniewski"
type_into strasse "ul. Długa 5"
type_into stadt "80-827 Gdańsk"
type_into land "Polen"
type_into verw "Rechnung 4713"
type_into verw2 "Kunde 18"
type_into betrag "1.234,56"
shot_settled abroad-typed
print_form abroad
abroad_lines=("Sklep Wisniewski" "Lukasz Wisniewski" "ul. Dluga 5" "80-827 Gdansk")
expect_texts "$out/abroad.pdf" "1234,56" "${abroad_lines[@]}" "Sklep Wisniewski - Lukasz Wisniewski" "Polen" \
  "Rechnung 4713" "Jürgen Groß"
expect_absent "$out/abroad.pdf" "?"
expect_readable_addresses "$out/abroad.pdf" "${abroad_lines[@]}" "${sender_lines[@]}" "Feinkost" "Polen" "Deutschland"

# 5. The same customer ordered again: "Letzter" brings the address back, the amount and a new
# invoice number are typed, and it prints without a question (the address is as stored).
click_button "$last_button_y"
settle
[ "$(edit_text name2)" = "Lukasz Wisniewski" ] || fail "Letzter did not bring the last address back"
type_into verw "Rechnung 4714"
type_into betrag "89,90"
shot_settled abroad-recalled
print_form abroad-again
expect_texts "$out/abroad-again.pdf" "89,90" "${abroad_lines[@]}" "Rechnung 4714" "Jürgen Groß"
expect_absent "$out/abroad-again.pdf" "Rechnung 4713" "1234,56"
expect_readable_addresses "$out/abroad-again.pdf" "${abroad_lines[@]}" "${sender_lines[@]}"

# 6. A last letter: the address recalled by mistake, emptied with "Neu", a new one typed; the
# date is today's again.
form_kind h
[ "$(edit_text datum)" = "$today" ] || fail "after the prints the entry does not hold today's date"
click_button "$last_button_y"
settle
[ "$(edit_text name2)" = "Lukasz Wisniewski" ] || fail "Letzter did not bring the address back"
[ "$(edit_text datum)" = "$today" ] || fail "the recalled address does not hold today's date"
click_button "$new_button_y"
settle
[ -z "$(edit_text name2)" ] || fail "Neu did not empty the entry"
[ "$(edit_text datum)" = "$today" ] || fail "Neu leaves the date without today's"
shot_settled letter-new
type_into name "Ärztehaus Süd"
type_into name2 "Dr. Käthe Weiß"
type_into strasse "Schloßallee 9"
type_into stadt "70173 Stuttgart"
type_into verw "Rechnung 4715"
type_into betrag "12,50"
print_form letter-again hand
expect_texts "$out/letter-again.pdf" "$today" "12,50" "Rechnung 4715" "${sender_lines[@]}"
expect_readable_addresses "$out/letter-again.pdf" "${sender_lines[@]}"
shot_settled evening

# Every printed consignment is in the address book: five addresses, the recalled one once.
(cd "$prog" && ./borvenda-adressen export "$out/addresses.csv") > "$out/export.log" 2>&1 || fail "no export"
stored=$(cat "$out/addresses.csv")  # UTF-8
for who in "Zoë Kühne" "Ayse Öztürk-Lecka" "Malgorzata Nowak" "Dr. Käthe Weiß"; do
  grep -q -F "$who" <<< "$stored" || fail "$who is not in the address book"
done
[ "$(grep -c -F "Lukasz Wisniewski" <<< "$stored")" -eq 1 ] || fail "the recalled address is not stored once"
grep -q -F "Rechnung 4714" <<< "$stored" || fail "the new purpose line of the recalled address is not stored"

kill "$app_pid" 2> /dev/null
wait "$app_pid" 2> /dev/null
echo PASS
