#pragma once
// Components under the hub that it initialises once at start-up.

namespace qmr {

class I_Init {
public:
    virtual ~I_Init() = default;
    virtual void init() = 0;
};

} // namespace qmr
