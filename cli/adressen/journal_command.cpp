/*
 * Runs the "journal" command. RunJournalCommand first refuses when no journal is kept, then sends
 * "bezahlt" and "zurueck" to SetStates and everything else to List. List parses the filters, reads
 * every row through store::journal::Read into one CSV string with running totals, and writes it
 * either to the output or, through a temporary OutputFile that replaces the target only on Commit,
 * to the export file. CheckJournalFile is the journal's share of "check" and reports only through
 * its `say` callback.
 */
#include "cli/adressen/journal_command.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "settings/file_io.h"
#include "settings/output_file.h"
#include "store/journal.h"
#include "store/journal_csv.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/terminal_text.h"
#include "time/date.h"
#include "time/local_time.h"

namespace cli {

const char* const kJournalCsvHeader = store::kJournalCsvHeader;

namespace {

using namespace text::literals;
using store::JournalRow;
using store::PaymentState;

void SayUtf8(std::ostream& stream, const std::string& utf8) { stream << text::TerminalSafe(utf8) << '\n'; }
void Say(std::ostream& stream, const std::string& cp1252) { SayUtf8(stream, text::ToUtf8(cp1252)); }
std::string Str(std::string_view cp1252) { return std::string(cp1252); }

constexpr std::string_view kUsage =
    "Aufruf: borvenda-adressen journal [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--offen] [--export DATEI], "
    "borvenda-adressen journal bezahlt NUMMER... oder borvenda-adressen journal zurueck NUMMER..."_cp;

// "d.m.yyyy", a day the month has; as YYYYMMDD.
bool ParseDay(const std::string& arg, int32_t& day) {
  CDate date;
  int d = 0, m = 0, y = 0;
  char tail = 0;
  // A character after the year makes sscanf return 4, so only exactly three fields pass; y < 1000
  // rejects years with fewer than four digits.
  if (std::sscanf(arg.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &tail) != 3 || y < 1000 || m < 1 || m > 12 || d < 1 ||
      d > CDate::DaysInMonth(m, y))
    return false;
  // As one integer the days order correctly: 5.3.2024 gives 2024*10000 + 3*100 + 5 = 20240305.
  day = y * 10000 + m * 100 + d;
  return true;
}

int List(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // These defaults bound every YYYYMMDD value, so without --von or --bis no row is filtered by
  // day.
  int32_t from = 0, to = 99999999;
  bool openOnly = false;
  const std::string* exportPath = nullptr;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last fails this test and falls through to the usage
    // message.
    const bool hasValue = i + 1 < args.size();
    if ((a == "--von" || a == "--bis") && hasValue) {
      int32_t& day = a == "--von" ? from : to;
      if (!ParseDay(args[++i], day)) {
        Say(err, Str("Ungültiges Datum: "_cp) + text::FromUtf8Lossy(args[i]) + " (TT.MM.JJJJ)");
        return 2;
      }
    } else if (a == "--offen") {
      openOnly = true;
    } else if (a == "--export" && hasValue && !exportPath) {
      exportPath = &args[++i];
    } else {
      Say(err, Str(kUsage));
      return 2;
    }
  }
  if (exportPath) {
    int error = 0;
    std::string clash;
    // The target is checked before the journal is read, so a bad path fails early; unlike the
    // address export, no input files are passed to guard against.
    const settings::OutputStatus check = settings::CheckOutputTarget(*exportPath, {}, &clash, &error);
    if (check != settings::OutputStatus::kOk) {
      SayUtf8(err, settings::OutputStatusText(check, *exportPath, error, clash) + " Es wurde nichts exportiert.");
      return check == settings::OutputStatus::kCannotCreate ? 1 : 2;
    }
  }
  // The whole CSV is built in memory before anything is written. Only the file export gets the
  // UTF-8 byte-order mark.
  std::string csv = exportPath ? "\xEF\xBB\xBF" : "";
  csv += std::string(kJournalCsvHeader) + "\n";
  size_t count = 0;
  int64_t sum = 0, open = 0;
  std::string message;
  const bool read = store::journal::Read(
      [&](const JournalRow& row) {
        const int32_t day = store::JournalLocalDay(row.time);
        // Both bounds are inclusive, and they are compared against the row's local day.
        if (day < from || day > to || (openOnly && row.state != PaymentState::kOpen)) return;
        csv += store::JournalCsvRow(row);
        ++count;
        // Rows without a payment state count as lines but add nothing to either sum; paid,
        // returned and open rows all add to `sum`.
        if (row.state != PaymentState::kNone) sum += row.amountCents;
        if (row.state == PaymentState::kOpen) open += row.amountCents;
      },
      message);
  if (!read) {
    Say(err, message);
    return 1;
  }
  const std::string totals = std::to_string(count) + (count == 1 ? " Zeile" : " Zeilen") + ", Nachnahmen " +
                             store::JournalMoney(sum) + " EUR, davon offen " + store::JournalMoney(open) + " EUR.";
  if (!exportPath) {
    // A terminal is never handed control characters from a text.
    if (&out == &std::cout && settings::file_io::IsTerminal(1)) {
      // Every control byte except the newline becomes '?', and only when the output is the real
      // standard output on a terminal.
      for (char& c : csv)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) c = '?';
    }
    out << csv;
    // The totals go to the error stream so the standard output stays pure CSV.
    SayUtf8(err, totals);
    return 0;
  }
  settings::OutputFile file;
  settings::OutputStatus status = file.Create(*exportPath);
  if (status == settings::OutputStatus::kOk) {
    file.Write(csv.data(), csv.size());
    status = file.Commit();
  }
  if (status != settings::OutputStatus::kOk) {
    SayUtf8(err, settings::OutputStatusText(status, *exportPath, file.Error()) + " Es wurde nichts exportiert.");
    return 1;
  }
  // The final '.' of the totals is dropped so the sentence can continue with the target path.
  SayUtf8(out, totals.substr(0, totals.size() - 1) + " nach " + *exportPath + " exportiert.");
  return 0;
}

int SetStates(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // RunJournalCommand only calls this when args[1] is "bezahlt" or "zurueck".
  const bool paid = args[1] == "bezahlt";
  std::vector<uint32_t> rows;
  for (size_t i = 2; i < args.size(); ++i) {
    uint32_t lfd = 0;
    const char* end = args[i].data() + args[i].size();
    const auto parsed = std::from_chars(args[i].data(), end, lfd);
    // Every number is parsed before any row is changed, so one bad number changes nothing. A sign,
    // trailing text or 0 is rejected.
    if (args[i].empty() || parsed.ec != std::errc() || parsed.ptr != end || lfd == 0) {
      Say(err, Str("Ungültige Nummer: "_cp) + text::FromUtf8Lossy(args[i]) + Str(". Es wurde nichts geändert."_cp));
      return 2;
    }
    rows.push_back(lfd);
  }
  if (rows.empty()) {
    Say(err, Str(kUsage));
    return 2;
  }
  CDate today;
  today.SetToday();
  const int32_t day = today.Year() * 10000 + today.Month() * 100 + today.Day();
  const PaymentState state = paid ? PaymentState::kPaid : PaymentState::kReturned;
  int code = 0;
  // Each row is set on its own, and a failure does not stop the others: with rows 3 and 9, where 3
  // is missing, 9 is still set and the exit code is 1.
  for (const uint32_t lfd : rows) {
    std::string message;
    const std::string n = std::to_string(lfd);
    switch (store::journal::SetState(lfd, state, day, message)) {
      case store::journal::StateResult::kDone:
        SayUtf8(out, "Zeile " + n + ": " + store::PaymentStateText(state) + ".");
        break;
      case store::journal::StateResult::kNoSuchRow:
        Say(err, "Keine Zeile " + n + " im Journal.");
        code = 1;
        break;
      case store::journal::StateResult::kNoPayment:
        Say(err, "Zeile " + n + Str(" ist keine Nachnahme und hat keinen Zahlungsstand."_cp));
        code = 1;
        break;
      case store::journal::StateResult::kFailed:
        Say(err, message);
        code = 1;
        break;
    }
  }
  return code;
}

}  // namespace

int RunJournalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!store::journal::Kept()) {
    Say(err, store::journal::NotKeptText());
    return 2;
  }
  if (args.size() >= 2 && (args[1] == "bezahlt" || args[1] == "zurueck")) return SetStates(args, out, err);
  return List(args, out, err);
}

bool CheckJournalFile(bool repair, const std::function<void(bool isError, const std::string& line)>& say) {
  // With no journal kept there is nothing to check, and that counts as sound.
  if (!store::journal::Kept()) return true;
  store::journal::Check check;
  std::string message;
  if (!store::journal::CheckJournal(repair, check, message)) {
    say(true, message);
    return false;
  }
  // A missing journal file is reported by nothing further here and counts as sound.
  if (check.missing) return true;
  say(false, "Journal: " + std::to_string(check.rows) + (check.rows == 1 ? " Zeile." : " Zeilen."));
  for (const uint32_t lfd : check.damaged)
    say(true, Str("Journal: Zeile "_cp) + std::to_string(lfd) + Str(" ist beschädigt und wird nicht gelesen."_cp));
  if (check.tornBytes > 0) {
    say(!check.repaired, "Journal: " + std::to_string(check.tornBytes) +
                             Str(" Bytes einer unvollständigen letzten Zeile"_cp) +
                             (check.repaired ? " abgeschnitten." : Str(" (check --repair schneidet sie ab)."_cp)));
  }
  for (const std::string& fault : check.faults)
    say(!check.repaired, "Journal: " + fault + (check.repaired ? " Repariert." : " (check --repair behebt das)."));
  // Damaged rows always make the result false, even after repair; a torn tail and other faults
  // pass once they have been repaired.
  return check.damaged.empty() && (check.tornBytes == 0 || check.repaired) && (check.faults.empty() || check.repaired);
}

}  // namespace cli
