#pragma once
// Components with an index-addressed list of delays that the list balance panel edits.
namespace qmr {

class BalaceListDelay {
public:
    virtual ~BalaceListDelay() = default;
    virtual void setBalanceDelay(int index, float delay) = 0;
    /// How many indexed values there are.
    virtual int getListCount() = 0;
    virtual float gatListValue(int index) = 0;
};

} // namespace qmr
