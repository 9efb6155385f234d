/*
 * Reads a command line against a table of option specs into a ParsedOptions map, builds an aligned
 * help text from the same table, and parses bounded decimal numbers for option values.
 * ParseOptions stops at the first problem and leaves its German message. The argument right after
 * a value-taking option is consumed as its value, so that value is never looked up as an option
 * itself.
 */
#include "cli/borvenda/option_table.h"

#include <algorithm>

namespace cli {

bool ParseOptions(const std::vector<std::string>& args, std::span<const OptionSpec> table, ParsedOptions& out,
                  std::string& message) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionSpec* spec = nullptr;
    // Names are compared exactly, so "--pdf=x" is an unknown option; if two entries share a name,
    // the later one is used.
    for (const OptionSpec& s : table)
      if (s.name == arg) spec = &s;
    if (!spec) {
      message = "Unbekannte Option: " + arg + " (die Optionen nennt borvenda --help)";
      return false;
    }
    if (out.Has(arg)) {
      message = "Die Option " + arg + " ist mehrfach angegeben; bitte nur einmal.";
      return false;
    }
    if (!spec->takesValue) {
      out.Set(arg, {});
      continue;
    }
    if (i + 1 >= args.size()) {
      message = "Zur Option " + arg + " fehlt der Wert.";
      return false;
    }
    out.Set(arg, args[++i]);
  }
  return true;
}

std::string OptionHelp(std::span<const OptionSpec> table) {
  auto withValue = [](const OptionSpec& spec) {
    return std::string(spec.name) + (spec.value.empty() ? "" : " " + std::string(spec.value));
  };
  size_t column = 0;
  for (const OptionSpec& spec : table) column = std::max(column, withValue(spec).size());
  std::string out;
  for (const OptionSpec& spec : table) {
    std::string line = "  " + withValue(spec);
    // Pads every line to the widest option plus four, past the two-space indent: for a widest
    // "--pdf DATEI" (11 chars) each line becomes 15 chars, leaving two spaces before its help.
    line.resize(column + 4, ' ');
    out += line + std::string(spec.help) + "\n";
  }
  return out;
}

bool ParseBoundedNumber(const std::string& s, int low, int high, int& out) {
  // Six digits at most keep the value at or below 999999, so it cannot overflow an int; a sign
  // such as "-1" or "+5" is refused as a non-digit.
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace cli
