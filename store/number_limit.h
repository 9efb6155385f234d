#pragma once
// Where the numbering of new addresses stops counting, the same for every store.

#include <cstdint>

namespace store {

// Numbers from here on do not raise the next Nummer (they are still never given out twice).
inline constexpr int32_t kNumberLimit = 30000000;

}  // namespace store
