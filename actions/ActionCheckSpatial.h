#pragma once
// Condition checks that measure bearings and distances between transforms. An entry's true action
// means: its isEnable becomes its isMany, then its action runs. The range test is vantleTooth's
// float checkRange with the entry's checkType, range and rangeMin.
//
// Index
//   ActionCheckAngle ........ bearing of each entry's target from its key transform
//   ActionCheckAngleMulti ... the same with several entries per key
//   ActionCheckRange ........ one watcher per key until its distance test passes
//   ActionCheckRangeInOut ... in-range or out-of-range action per pair
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "time/Scheduler.h"

#include <vector>

namespace qmr {

/// Tests the bearing (degrees, 0 straight ahead, positive to the key's right) of each enabled
/// entry's target from its key. Chains when no entry passed, or always without isNextActionFalseCall.
/// An entry whose key or target is missing fails (actionFalse runs) and the node does not chain.
class ActionCheckAngle : public ActionEvent {
public:
    TransformDisCheckActionDictionary checkList;
    bool isNextActionFalseCall = false;
    std::vector<engine::Ref<engine::Transform>> keyList;  // the map's keys, taken at each run

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckAngle>& d);
};

/// ActionCheckAngle over several entries per key.
class ActionCheckAngleMulti : public ActionEvent {
public:
    TransformDisCheckActionListDictionary checkList;
    bool isNextActionFalseCall = false;
    std::vector<engine::Ref<engine::Transform>> keyList;  // the map's keys, taken at each run

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckAngleMulti>& d);
};

/// Starts one watcher per enabled key and chains at once. A watcher measures the distance from its
/// key to its entry's target at once and then at the end of every frame; while the test fails it
/// runs loopAction, and once it passes it runs the entry's true action and ends.
class ActionCheckRange : public ActionEvent {
public:
    engine::Ref<ActionEvent> loopAction;
    TransformDisCheckActionDictionary checkList;
    std::vector<engine::Ref<engine::Transform>> keyList;  // taken on the first frame
    engine::SerializedMap<engine::Ref<engine::Transform>, engine::RoutineId> watchers;  // running, by key

    /// First frame: takes the keys, then registers for stopping time.
    void start() override;
    using ActionEvent::action;
    void action() override;
    /// Stops every watcher, then the node's own reset.
    void reset() override;

    static void describe(engine::Describer<ActionCheckRange>& d);

private:
    engine::Routine watch(engine::Ref<engine::Transform> key);
    DisCheckAction* entryOf(const engine::Ref<engine::Transform>& key);
    bool watcherRuns(const engine::Ref<engine::Transform>& key) const;
    void forgetWatcher(const engine::Ref<engine::Transform>& key);
};

/// Runs every pair's in or out action, then chains.
class ActionCheckRangeInOut : public ActionEvent {
public:
    std::vector<RangeCheckInOut> list;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckRangeInOut>& d);
};

} // namespace qmr
