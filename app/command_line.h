#pragma once
// The program's command line: switches match in any letter case ("/VERSION", "/Import:"),
// values keep the letter case the user typed (file names here are case-sensitive).

#include <string>
#include <string_view>
#include <vector>

#include "borvenda_version.h"

namespace app {

// The arguments after the program name joined with blanks; an argument holding a blank is put in
// double quotes so that a value stays whole, whether or not the shell already split it off.
std::string JoinArguments(const std::vector<std::string>& args);

// Text after the first occurrence of `switchText`: blanks and double quotes right after it are
// skipped, then characters are copied up to the next double quote or the end of the line; one
// trailing backslash is removed. Empty when the switch is absent.
std::string GetCommandLineValue(std::string_view line, std::string_view switchText);

class CommandLine {
 public:
  explicit CommandLine(std::string line);
  // Whether the switch (lower case) occurs anywhere in the lower-cased copy.
  bool Has(std::string_view lowerSwitch) const;
  // The value of the switch, found in the lower-cased copy, taken from the line as typed.
  std::string Value(std::string_view lowerSwitch) const;
  const std::string& Line() const { return line_; }
  const std::string& LowerCopy() const { return lower_; }

 private:
  std::string line_;
  std::string lower_;
};

// Whether one argument is the switch "/version" itself, in any letter case. A path or value that
// merely contains it ("/import:/daten/Versionen/a.txt") is not the switch.
bool HasVersionSwitch(const std::vector<std::string>& args);

inline constexpr const char* kVersionString = borvenda_version::kNumber;
inline constexpr const char* kDefaultVersionPath = "d:/source/drukvel/release/version.htm";
inline constexpr const char* kVersionPathVariable = "BORVENDA_VERSION_PATH";

// Writes kVersionString to the developer path (the environment variable, else the default),
// then "Version " and it to `out`. When the file cannot be created nothing is written anywhere.
void WriteVersionOutput(std::string& out);

}  // namespace app
