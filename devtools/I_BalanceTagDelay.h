#pragma once
// Tunable components: named float values the balance panels read and write while the game runs.
#include <string>

namespace qmr {

class I_BalanceTagDelay {
public:
    virtual ~I_BalanceTagDelay() = default;
    /// Sets the value named `tag` (names compare exactly); a name the component does not have changes nothing.
    virtual void setBalanceTagDelay(const std::string& tag, float delay) = 0;
    /// The value named `tag`; -1 for a name the component does not have.
    virtual float getValue(const std::string& tag) = 0;
};

} // namespace qmr
