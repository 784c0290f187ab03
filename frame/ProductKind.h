#pragma once
// Sponsor tiers of the downloaded sponsor list.
#include <cstdint>

namespace qmr {

enum class Product_Kind : int32_t {
    Bronze = 2,
    Silver = 3,
    Gold = 4,
};

} // namespace qmr
