#pragma once
// Why output/ refused or failed, as a value: German text in code page 1252 like the rest of the
// model, with the file it names kept apart as the file system spells it. Each front-end takes it
// in its own encoding once; a name with letters beyond code page 1252 is not lost on the way to a
// UTF-8 terminal.

#include <string>
#include <utility>

namespace output {

struct FailureMessage {
  FailureMessage() = default;
  FailureMessage(std::string before, std::string fileName = {}, std::string after = {})
      : text(std::move(before)), file(std::move(fileName)), tail(std::move(after)) {}

  std::string text;  // code page 1252; the file name, if any, goes between text and tail
  std::string file;  // as the file system spells it (UTF-8 on Linux); empty when none is named
  std::string tail;  // code page 1252

  bool empty() const { return text.empty() && file.empty() && tail.empty(); }
  // For the window (code page 1252; letters of the name beyond it become "?").
  std::string Cp1252() const;
  // For the command line.
  std::string Utf8() const;
};

}  // namespace output
