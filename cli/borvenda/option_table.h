#pragma once
// A command line read against one table of options: each option once, with or without a value.
// Messages are German (UTF-8).

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct OptionSpec {
  std::string_view name;  // "--pdf"
  bool takesValue;
  std::string_view value;  // what the value is, for the help ("DATEI"); empty without a value
  std::string_view help;   // one line
};

class ParsedOptions {
 public:
  bool Has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
  // The value of an option given with one; nullptr when absent.
  const std::string* Value(std::string_view name) const {
    const auto it = values_.find(std::string(name));
    return it == values_.end() ? nullptr : &it->second;
  }
  void Set(std::string_view name, std::string value) { values_[std::string(name)] = std::move(value); }

 private:
  std::map<std::string, std::string> values_;
};

// False with a message for an option not in the table, an option without its value, and an
// option given twice (which would silently take the last).
bool ParseOptions(const std::vector<std::string>& args, std::span<const OptionSpec> table, ParsedOptions& out,
                  std::string& message);

// One line per option for a help text: the option with its value, its line in a column after it.
std::string OptionHelp(std::span<const OptionSpec> table);

// Digits only, with bounds; atoi would take "1x" and "abc" silently.
bool ParseBoundedNumber(const std::string& s, int low, int high, int& out);

}  // namespace cli
