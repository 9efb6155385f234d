#include "app/batch_print_command.h"

#include <filesystem>

#include "app/vimbrel_client.h"
#include "output/batch_output.h"
#include "output/print_job.h"
#include "platform/message_box.h"
#include "platform/widgets/file_dialog.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace app {
namespace {

constexpr unsigned kQuestionType = platform::mb::kOkCancel | platform::mb::kIconQuestion;

// A file name goes into markup, where "<" would open a tag and swallow the text after it.
std::string ShownFileName(const std::string& path) {
  std::string name = text::FromUtf8Lossy(std::filesystem::path(path).filename().string());
  for (char& c : name)
    if (c == '<') c = '(';
    else if (c == '>') c = ')';
  return name;
}

std::string KindName(int kind) {
  std::string name;
  for (const char* p = GetFormKindInfo(static_cast<FormKind>(kind)).menuText; *p; ++p)
    if (*p != '&') name += *p;
  return name;
}

void ShowError(const std::string& utf8) {
  platform::MessageBox(text::FromUtf8Lossy(utf8), platform::mb::kOk | platform::mb::kIconExclamation);
}

}  // namespace

std::string BatchPrintQuestion(const std::string& fileName, const OrderListCount& count) {
  std::string text = "<strong>Sammeldruck</strong><br>Die Auftragsliste ";
  text += fileName;
  text += " enthält "_cp;
  text += std::to_string(count.rows);
  text += count.rows == 1 ? std::string_view(" Auftrag.") : " Aufträge."_cp;
  text += "<br>";
  text += "Gedruckt werden " + std::to_string(count.forms) + (count.forms == 1 ? " Formular:" : " Formulare:");
  for (int kind = 0; kind < kFormKindCount; ++kind) {
    if (count.formsOfKind[kind] == 0) continue;
    text += "<br>" + std::to_string(count.formsOfKind[kind]) + " " + KindName(kind);
  }
  text += "<br>Sie kommen in der Reihenfolge der Liste, nach jedem Nachnahmepaket sein Inkassobeleg. "
          "Mit [OK] wählen Sie den Drucker."_cp;
  return text;
}

bool RunBatchPrintCommand(QWidget* parent, FormKind defaultKind) {
  const auto path = platform::GetOpenFileName(parent, "Auftragsliste öffnen"_cp, "Auftragslisten (*.csv)");
  if (!path) return false;

  OrderListCount count;
  std::string message;
  if (!output::CheckOrderListFile(*path, defaultKind, count, message)) {
    ShowError(message);
    return false;
  }
  if (MarkupMessageBox(BatchPrintQuestion(ShownFileName(*path), count), kQuestionType) != platform::kIdOk) {
    return false;
  }

  output::CPrintJob job;
  if (!job.BeginDocument("Formulare", 0)) return false;
  // A job left unfinished is dropped by the job itself: nothing half-checked reaches the paper.
  if (!output::WriteOrderListPages(*path, defaultKind, count.forms, job, message)) {
    ShowError(message);
    return false;
  }
  if (!job.Finish()) {
    ShowError("Der Druck ist fehlgeschlagen.");
    return false;
  }
  return true;
}

}  // namespace app
