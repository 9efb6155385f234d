#!/usr/bin/env bash
# The launcher run as users run it, with a stand-in program that reports where it was started
# and with which arguments: HOME missing or empty, a BORVENDA_HOME that looks like an option, a
# read-only program folder that already holds the right links, a file name ending in a line break.
# Usage: launcher_test.sh LAUNCHER_SOURCE WORK_DIR
set -uo pipefail
launcher_source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/install/handbuch" "$work/home" "$work/here"
work=$(cd "$work" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The installed folder: pictures, manual and a program that writes its folder and arguments.
touch "$work/install/post_iban.gif" "$work/install/bg0.jpg"
cat > "$work/install/borvenda" <<'STUB'
#!/bin/sh
pwd > "$REPORT"
for a in "$@"; do printf '%s\0' "$a"; done >> "$REPORT"
STUB
chmod +x "$work/install/borvenda"
sed "s|@BORVENDA_INSTALL_DIR@|$work/install|" "$launcher_source" > "$work/borvenda"
chmod +x "$work/borvenda"
export REPORT=$work/report

run() {  # ENV... -- ARGS: runs the launcher from $work/here; sets $out, $err, $code
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  rm -f "$REPORT"
  (cd "$work/here" && env -u HOME -u BORVENDA_HOME REPORT="$REPORT" "${envs[@]}" "$work/borvenda" "$@") \
    > "$work/out" 2> "$work/err"
  code=$?
  err=$(cat "$work/err")
}

# HOME unset or empty: a clear message, and no folder anywhere.
for home in unset empty; do
  if [ $home = unset ]; then run -- --version; else run HOME= -- --version; fi
  [ "$code" -ne 0 ] || fail "HOME $home: exit 0"
  grep -q "HOME ist nicht gesetzt" "$work/err" || fail "HOME $home: message: $err"
  [ ! -e "$REPORT" ] || fail "HOME $home: the program ran"
  [ ! -e "$work/here/Borvenda" ] && [ ! -e /Borvenda ] || fail "HOME $home: a folder was created"
done

# A normal start: ~/Borvenda with daten/ and the links.
run HOME="$work/home" -- --version
[ "$code" -eq 0 ] || fail "HOME set: exit $code: $err"
[ "$(head -n 1 "$REPORT")" = "$work/home/Borvenda" ] || fail "HOME set: started in $(head -n 1 "$REPORT")"
[ -d "$work/home/Borvenda/daten" ] || fail "HOME set: no daten/"
[ "$(readlink "$work/home/Borvenda/bg0.jpg")" = "$work/install/bg0.jpg" ] || fail "HOME set: no link"

# BORVENDA_HOME that begins with a dash: a folder of that name where the user stands.
run HOME="$work/home" BORVENDA_HOME=-x -- --version
[ "$code" -eq 0 ] || fail "BORVENDA_HOME=-x: exit $code: $err"
[ -d "$work/here/-x/daten" ] || fail "BORVENDA_HOME=-x: no ./-x/daten"
[ "$(head -n 1 "$REPORT")" = "$work/here/-x" ] || fail "BORVENDA_HOME=-x: started in $(head -n 1 "$REPORT")"

# A read-only program folder whose links are right already: it starts.
ro=$work/home/Borvenda
if [ "$(id -u)" -eq 0 ]; then
  mount --bind "$ro" "$ro" && mount -o remount,ro,bind "$ro" || ro=
else
  chmod a-w "$ro"
fi
if [ -n "$ro" ]; then
  run HOME="$work/home" -- --version
  [ "$code" -eq 0 ] || fail "read-only folder: exit $code: $err"
  [ -e "$REPORT" ] || fail "read-only folder: the program did not run"
  if [ "$(id -u)" -eq 0 ]; then umount "$ro"; else chmod u+w "$ro"; fi
fi

# A file name that ends in a line break reaches the program whole, made absolute.
name=$'auftr\xc3\xa4ge.csv\n'
run HOME="$work/home" -- --pdf "$name" --batch "/abs/liste.csv"
[ "$code" -eq 0 ] || fail "line break: exit $code: $err"
args=()
while IFS= read -r -d '' a; do args+=("$a"); done < <(tail -n +2 "$REPORT")
[ "${args[1]}" = "$work/here/$name" ] || fail "line break: got [${args[1]}]"
[ "${args[3]}" = "/abs/liste.csv" ] || fail "absolute path changed: [${args[3]}]"

[ "$failures" -eq 0 ] && echo "launcher: all cases passed"
exit $((failures > 0))
