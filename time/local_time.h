#pragma once
// The calendar fields of a moment in the machine's local time zone. One implementation per
// system: local_time_posix.cpp, local_time_windows.cpp.

#include <ctime>

// False when the moment cannot be shown in local time.
bool LocalTimeOf(std::time_t moment, std::tm& parts);
