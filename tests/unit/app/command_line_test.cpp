/*
 * Checks how the command line is read: values after a switch, the case rules for switches, the
 * exact /version argument, odd or huge input, and the file and line that WriteVersionOutput
 * writes.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(GetCommandLineValue, Cases) {
  // A quoted value ends at its closing quote, and an unquoted one runs to the end of the line
  // after leading blanks. A trailing backslash is dropped, and a doubled one leaves one.
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"/import:\"c:/daten/auftrag.txt\"", "c:/daten/auftrag.txt"},
      {"/import:   c:/a b/c.txt /version", "c:/a b/c.txt /version"},
      {"/import:c:/ordner\\", "c:/ordner"},
      {"/import:c:/ordner\\\\", "c:/ordner\\"},
      {"x /import:", ""},
      {"/import: \"", ""},
      {"nothing here", ""},
      {"/import:a\"b", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::GetCommandLineValue(c.line, "/import:"), c.value) << c.line;
}

TEST(CommandLine, SwitchesIgnoreCaseValuesKeepIt) {
  // The switch matches despite its capitals, while the path it carries keeps its case.
  const app::CommandLine cl(app::JoinArguments({"/IMPORT:", "/home/Shop/Auftrag 1.txt"}));
  EXPECT_TRUE(cl.Has("/import:"));
  EXPECT_EQ(cl.Value("/import:"), "/home/Shop/Auftrag 1.txt");
  // The shell may hand the switch and a path with a blank over as one argument.
  const app::CommandLine one(app::JoinArguments({"/Import:/tmp/Mein Auftrag.txt"}));
  EXPECT_EQ(one.Value("/import:"), "/tmp/Mein Auftrag.txt");
  // Has finds the switch anywhere in the line, even inside other text, but not a shorter prefix of
  // it.
  EXPECT_TRUE(app::CommandLine("xx/VERSIONyy").Has("/version"));
  EXPECT_FALSE(app::CommandLine("/versio").Has("/version"));
}

// Only an argument that is the switch itself asks for the version; one that contains it is a
// path or a value.
TEST(CommandLine, OnlyTheSwitchItselfAsksForTheVersion) {
  EXPECT_TRUE(app::HasVersionSwitch({"/VERSION"}));
  EXPECT_TRUE(app::HasVersionSwitch({"/import:a.txt", "/Version"}));
  EXPECT_FALSE(app::HasVersionSwitch({"/import:/home/a/Versionen/a.txt"}));
  EXPECT_FALSE(app::HasVersionSwitch({"/import:x/version"}));
  EXPECT_FALSE(app::HasVersionSwitch({"/versionen"}));
  EXPECT_FALSE(app::HasVersionSwitch({}));
  EXPECT_EQ(app::CommandLine("").Value("/import:"), "");
}

TEST(CommandLine, HostileInputIsReadWithoutHarm) {
  std::string junk;
  // Since 131 is odd, i*131 mod 256 runs through every byte value, NUL and high bytes included.
  for (int i = 0; i < 100000; ++i) junk += static_cast<char>((i * 131) % 256);
  // The length 11 keeps the embedded NUL, and the value must keep the bytes after it.
  const std::string nul("/import:a\0b", 11);
  const struct {
    std::string line;
    std::string value;
  } cases[] = {
      {std::string(100000, 'x') + "/IMPORT:" + std::string(100000, 'y'), std::string(100000, 'y')},
      {nul, nul.substr(8)},
      {"/import:\\", ""},
      {"/import:\\\\", "\\"},
      {"\"/import:\"\"\"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(app::CommandLine(c.line).Value("/import:"), c.value);
  const app::CommandLine hostile(junk);
  // The huge mixed line must come back byte for byte, lowercasing must keep its length, and no
  // value may be longer than the line.
  EXPECT_EQ(hostile.Line(), junk);
  EXPECT_EQ(hostile.LowerCopy().size(), junk.size());
  EXPECT_LE(hostile.Value("/import:").size(), junk.size());
}

// Sets (or with an empty value removes) a variable of this process's environment.
void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  // With an empty value _putenv_s removes the variable, as unsetenv does below.
  _putenv_s(name, value.c_str());
#else
  if (value.empty())
    unsetenv(name);
  else
    setenv(name, value.c_str(), 1);
#endif
}

TEST(VersionOutput, WritesFileThenTheLineAndNothingWhenThePathFails) {
  const auto dir = std::filesystem::temp_directory_path() / "borvenda_version_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "version.htm";
  SetVariable(app::kVersionPathVariable, file.string());
  std::string out;
  app::WriteVersionOutput(out);
  EXPECT_EQ(out, std::string("Version ") + borvenda_version::kNumber);
  {
    // Closed again before the folder goes: Windows removes no open file.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), borvenda_version::kNumber);
  }

  // A file in a missing folder cannot be written, and then nothing is printed either.
  SetVariable(app::kVersionPathVariable, (dir / "missing" / "version.htm").string());
  out.clear();
  app::WriteVersionOutput(out);
  EXPECT_EQ(out, "");
  // Removing the variable keeps later tests from writing version files.
  SetVariable(app::kVersionPathVariable, "");
  std::filesystem::remove_all(dir);
}

}  // namespace
