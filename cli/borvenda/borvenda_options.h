#pragma once
// The options of `borvenda` without a window, in one table:
//   borvenda --pdf OUT.pdf [--form N] [--entry FILE] [--allow-cut] [--bank-ungeprueft]
//   borvenda --png OUT.png [--form N] [--entry FILE] [--width PIXELS]
//   borvenda --pdf OUT.pdf --batch ORDERS.csv [--form N] [--allow-cut] [--bank-ungeprueft]
//   borvenda --print [--printer QUEUE] [--warten SEKUNDEN] (--batch ORDERS.csv | --entry FILE | --calibration)
//            [--form N] [--allow-cut] [--bank-ungeprueft]
//   borvenda --pdf OUT.pdf --calibration [--form N]
//   borvenda --help | --version
// Messages are German (UTF-8).

#include <string>
#include <variant>
#include <vector>

#include "cli/borvenda/batch_output.h"
#include "cli/borvenda/headless_output.h"

namespace cli {

// "--help" or "--version" among the arguments (not as the value of an option): true with the text
// to print, the help made from the table of options. "--help" wins.
bool AnswerInfoRequest(const std::vector<std::string>& args, std::string& text);

// Whether the arguments ask for output without a window at all.
bool IsHeadlessRequest(const std::vector<std::string>& args);

// One form as PDF or PNG, or the modes of order lists, printing and the calibration sheet.
using HeadlessCommand = std::variant<HeadlessRequest, BatchRequest>;

// False with the message of a bad command line.
bool ParseHeadlessCommand(const std::vector<std::string>& args, HeadlessCommand& command, std::string& message);

// Reads the command line and does the work (needs a QGuiApplication). 0 on success, else
// kHeadlessBadInput with the message.
int RunHeadlessCommand(const std::vector<std::string>& args, std::string& message,
                       std::vector<std::string>* warnings = nullptr, std::vector<std::string>* report = nullptr);

// The whole headless run of the executable: an offscreen QGuiApplication (no display needed), the
// work, the message or the warnings on standard error, the report on standard output. Returns the
// exit code.
int RunHeadlessProgram(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace cli
