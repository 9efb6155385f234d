#include "time/local_time.h"

// The C runtime's own thread-safe form; its arguments stand the other way round.
bool LocalTimeOf(std::time_t moment, std::tm& parts) { return localtime_s(&parts, &moment) == 0; }
