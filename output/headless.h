#pragma once
// Forms without a window:
//   borvenda --pdf OUT.pdf [--form N] [--entry FILE]
//   borvenda --png OUT.png [--form N] [--entry FILE] [--width PIXELS]
// The PDF is what printing puts on paper (one A4 page in the sheet's coordinates); the PNG is the
// preview as the window shows it. Both read "daten/data.ini" of the program folder.

#include <string>
#include <vector>

namespace output {

inline constexpr int kHeadlessBadInput = 2;

// Whether the arguments ask for headless output at all.
bool IsHeadlessRequest(const std::vector<std::string>& args);

// Needs a QGuiApplication. Returns 0 on success; on bad input or when the output cannot be
// written kHeadlessBadInput with a German message (UTF-8) in `message`, and no output file is
// left behind. Output that is written but not what the user expects (no sender, no form
// picture, an offset cut to the sheet) adds a German line (UTF-8) to `warnings`.
// What was written or sent (the pages of each paper kind, the print jobs) goes to `report`.
int RunHeadlessOutput(const std::vector<std::string>& args, std::string& message,
                      std::vector<std::string>* warnings = nullptr, std::vector<std::string>* report = nullptr);

// A message for a terminal: control characters (from file names or file contents) as \xNN.
std::string TerminalSafe(const std::string& utf8);

}  // namespace output

namespace output {
// The whole headless run of the executable: an offscreen QGuiApplication (no display needed),
// the output, the message on standard error. Returns the exit code.
int RunHeadlessProgram(int argc, char** argv, const std::vector<std::string>& args);
}  // namespace output
