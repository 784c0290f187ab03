#pragma once
// Calls that decide how a chain goes on: counted conditions, a random pick, delayed destruction,
// delayed stop requests and a callback set by code.
//
// Index
//   ActionCallCountAction ... a call counter with count conditions
//   ActionCallRandom ........ runs one entry picked at random
//   ActionCallDestroy ....... destroys objects after a delay
//   ActionCallStop .......... asks other nodes to stop, each after its own delay
//   ActionCallBack .......... runs a callback that code set
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "actions/ActionWait.h"

#include <functional>
#include <vector>

namespace qmr {

/// Counts its calls; every enabled entry whose count test passes runs. Chains only when none ran.
class ActionCallCountAction : public ActionEvent {
public:
    int32_t maxCount = 0;  // above 0: the count starts over once it reaches this
    std::vector<CountActionCall> callList;
    int32_t callCount = 0;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallCountAction>& d);
};

/// Runs one entry chosen uniformly from the engine's random source, then chains.
class ActionCallRandom : public ActionEvent {
public:
    std::vector<engine::Ref<ActionEvent>> list;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallRandom>& d);
};

/// Destroys every listed object after delayTime scaled seconds. Chains at once, unless its own object is listed.
class ActionCallDestroy : public ActionEvent {
public:
    std::vector<engine::Ref<engine::GameObject>> list;
    float delayTime = 0;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallDestroy>& d);
};

/// Calls actionStop of every entry, after the entry's delay in scaled seconds when above 0, then chains at once.
class ActionCallStop : public ActionEvent {
public:
    std::vector<ActionDelayCallSet> list;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallStop>& d);

private:
    engine::Routine stopLater(engine::Ref<ActionEvent> target, float delay);
};

/// Runs the callback code gave it, then chains.
class ActionCallBack : public ActionEvent {
public:
    std::function<void()> callBack;  // set by code, not by scene data

    void setCallBack(std::function<void()> c);
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallBack>& d);
};

} // namespace qmr
