#pragma once
// Waits and timed calls: when and how often a chain goes on. Every timer is a routine on the
// node's own object, so deactivating or destroying that object drops what is pending (disabling
// the component alone does not).
//
// Index
//   ActionWait ........... a wait that the newest call supersedes
//   ActionAutoCall ....... fires itself at a moment of its object's life; a list of delayed calls
//   ActionCallWait ....... a gate that opens on the counted call
//   ActionCallWaitLock ... a cooldown
#include "actions/ActionEvent.h"
#include "devtools/BalaceListDelay.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qmr {

/// The moment that fires an ActionAutoCall.
enum class CheckFun : int32_t {
    none = 0,
    awake = 1,    // creation
    start = 2,    // first frame
    enable = 3,   // each enabling
    disable = 4,  // each disabling: the list at once, no chain
    destroy = 5,  // fires nothing
    focus = 6,    // each application focus change, gained or lost
};

constexpr auto enumEntries(CheckFun) {
    using C = CheckFun;
    return std::to_array<engine::EnumEntry<CheckFun>>({{C::none, "none"},
                                                        {C::awake, "awake"},
                                                        {C::start, "start"},
                                                        {C::enable, "enable"},
                                                        {C::disable, "disable"},
                                                        {C::destroy, "destroy"},
                                                        {C::focus, "focus"}});
}

/// What ActionCallWait does with the calls that are not the counted one.
enum class WaitType : int32_t { False = 0, CallBlock = 1, FalseAndAction = 2 };

constexpr auto enumEntries(WaitType) {
    using W = WaitType;
    return std::to_array<engine::EnumEntry<WaitType>>(
        {{W::False, "False"}, {W::CallBlock, "CallBlock"}, {W::FalseAndAction, "FalseAndAction"}});
}

/// An action and the seconds before it runs.
struct ActionDelayCallSet {
    engine::Ref<ActionEvent> action;
    float delayTime = 0;

    static void describe(engine::Describer<ActionDelayCallSet>& d);
};

/// Chains `delayTime` scaled seconds after a call, unless a newer call or a stop came meanwhile.
class ActionWait : public ActionEvent {
public:
    bool isBlock = false;   // refuse every call
    float delayTime = 0;    // scaled seconds
    int32_t callCount = 0;  // calls and stops so far; a wait chains only if no other came after it

    using ActionEvent::action;
    void action() override;
    /// Drops the pending wait.
    void actionStop() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionWait>& d);

private:
    engine::Routine waitThenChain(int32_t call);
};

/// Runs its own action at the moment checkFun names; the action starts one timer per entry and
/// chains at once. A timer counts frame time from the frame after the call and fires at the end of
/// the first frame in which it passed the entry's delay (delay 0: at the end of the next frame).
class ActionAutoCall : public ActionEvent, public BalaceListDelay {
public:
    std::vector<ActionDelayCallSet> actionList;
    bool isRealTime = false;  // timers count unscaled time, so they run while time is stopped
    CheckFun checkFun = CheckFun::none;
    bool isQuit = false;      // the application is quitting: disabling fires nothing

    /// Creation (replaces the node's own creation step).
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

    using ActionEvent::action;
    void action() override;

    /// Entry `index`'s delay becomes `delay`; a negative index or delay is refused with a log line.
    void setBalanceDelay(int index, float delay) override;
    int getListCount() override;
    /// Entry `index`'s delay; -1, logged, for an index outside the list.
    float gatListValue(int index) override;

    static void describe(engine::Describer<ActionAutoCall>& d);

private:
    engine::Routine delayCall(engine::Ref<ActionEvent> target, float delay);
};

/// A gate: the call numbered waitCallCount chains; the others run falseAction as waitType says.
class ActionCallWait : public ActionEvent {
public:
    int32_t waitCallCount = 0;
    int32_t waitMaxCallCount = 0;  // 0 at creation becomes waitCallCount
    WaitType waitType = WaitType::False;
    bool callCountRESET = false;   // count again from 0 once waitMaxCallCount is reached
    engine::Ref<ActionEvent> falseAction;
    int32_t callCount = 0;

    /// Creation (replaces the node's own creation step).
    void awake() override;
    using ActionEvent::action;
    void action() override;
    /// Counts as a call that does nothing.
    void actionStop() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionCallWait>& d);
};

/// A cooldown: after a call that chains, calls are refused for delayTime scaled seconds.
class ActionCallWaitLock : public ActionEvent {
public:
    float delayTime = 0;
    bool isCallOn = true;  // open for the next call

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionCallWaitLock>& d);

private:
    engine::Routine reopen();
};

} // namespace qmr
