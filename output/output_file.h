#pragma once
// What every headless mode does with its output file. The file itself is
// written all or nothing (settings/output_file.h); here the modes check, before any work, that
// the output may be written at all: never over one of its own inputs, the address file or the
// settings, and never into a folder, FIFO or device.

#include <string>
#include <vector>

namespace output {

// The files of the data folder that no output may replace.
std::vector<std::string> ProgramDataFiles();

// False with a German message (UTF-8) when `target` is not a regular file or a new name, or is
// the same file as one of `inputs` or of ProgramDataFiles().
bool CheckOutputFile(const std::string& target, const std::vector<std::string>& inputs, std::string& message);

}  // namespace output
