#pragma once
// What every headless mode does with its output file and its number options: a temporary file
// beside the target, renamed at the end, so a failure leaves no file (and no half file) under the
// target's name.

#include <string>

namespace output {

std::string TempPathFor(const std::string& out);
// Renames the temporary file to the target; on failure removes it. False when the rename failed.
bool PublishOutput(const std::string& temp, const std::string& out);
// Removes the temporary file of a run that failed.
void DiscardOutput(const std::string& temp);

// Digits only, with an upper bound; atoi would take "1x" and "abc" silently.
bool ParseBoundedNumber(const std::string& s, int low, int high, int& out);

}  // namespace output
