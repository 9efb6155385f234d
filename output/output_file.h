#pragma once
// What every headless mode does with its output file. The file itself is
// written all or nothing (settings/output_file.h); here the modes check, before any work, that
// the output may be written at all: never over one of its own inputs, never into the data folder
// (the address file, its import marker, the settings), and never into a folder, FIFO or device.

#include <string>
#include <vector>

namespace output {

// False with a German message (UTF-8) when `target` is not a regular file or a new name, lies in
// the data folder, or is the same file as one of `inputs`.
bool CheckOutputFile(const std::string& target, const std::vector<std::string>& inputs, std::string& message);

}  // namespace output
