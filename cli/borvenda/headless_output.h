#pragma once
// One form without a window, as PDF or PNG (borvenda --pdf / --png).
// The PDF is what printing puts on paper (one A4 page in the sheet's coordinates); the PNG is the
// preview as the window shows it. Both read "daten/data.ini" of the program folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kHeadlessBadInput = 2;
// Output was made, but not all of it counts: a job the printer reports not printed (--warten), or
// bad rows of an order list left out (--skip-bad).
inline constexpr int kHeadlessPartly = 3;
// How a refusal of the sender's bank data is overruled on paper (ends its message).
inline constexpr std::string_view kPrintBankAnyway = "mit --bank-ungeprueft wird trotzdem gedruckt";

// One form, as the command line asks for it.
struct HeadlessRequest {
  bool pdf = true;  // else PNG
  std::string outPath;
  int form = 0;
  std::optional<std::string> entryPath;
  int width = 800;
  bool allowCut = false;       // a PDF whose text would be cut in its box is written anyway
  bool bankUnchecked = false;  // a PDF with an IBAN or BIC that fails its check is written anyway
};

// Needs a QGuiApplication. Returns 0 on success; on bad input or when the output cannot be
// written kHeadlessBadInput with a German message (UTF-8) in `message`, and no output file is
// left behind. Output that is written but not what the user expects (no sender, no form
// picture, an offset cut to the sheet) adds a German line (UTF-8) to `warnings`.
int RunHeadlessOutput(const HeadlessRequest& req, std::string& message, std::vector<std::string>* warnings = nullptr);

}  // namespace cli
