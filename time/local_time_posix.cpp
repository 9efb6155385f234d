/*
 * Fills the calendar fields through localtime_r, which writes into the caller's parts.
 */
#include "time/local_time.h"

bool LocalTimeOf(std::time_t moment, std::tm& parts) { return localtime_r(&moment, &parts) != nullptr; }
