#pragma once
// Counts the heap allocations this program makes, so a benchmark can show that a path makes none.
#include <cstddef>

namespace bench {

/// Allocations so far (through the address sanitizer's hooks in a sanitizer build).
size_t allocationCount();

} // namespace bench
