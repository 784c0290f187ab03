#pragma once
// Nodes that rewire the running game: they replace other nodes' successors, switch the action a
// gimmick phase runs, retag objects (which changes how taps are routed), re-aim nodes at other
// transforms, hand a transform or a vector on to other nodes, and ask creatures to re-arm entries.
// What they change stays changed through graph resets, until changed again or the scene reloads.
//
// Index
//   ActionChangeAction ....... replaces what other components run for a tag
//   ActionChangeTag .......... sets the scene tag of objects
//   ActionChangeStoryAction .. switches gimmick phase actions between a before and an after set
//   ActionChangeTarget ....... re-aims nodes and target changers at a target and a player
//   ActionSendTargetAction ... hands the transform it is run with to other nodes
//   ActionSendSetVector ...... hands a vector on to other nodes and runs them while enabled
//   ActionResetTargetAction .. sends tags to components that re-arm their entries
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "core/Ref.h"

#include <optional>
#include <vector>

namespace qmr {

class StoryManagerBase;

/// For every entry, target.changeAction(tag, action), in order; then chains.
class ActionChangeAction : public ActionEvent {
public:
    std::vector<ChangeActionSet> list;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeAction>& d);
};

/// Sets the scene tag of every entry's target object to the entry's tag, in order; then chains.
/// Without a list (absent or null in the scene) it logs and ends the chain; an empty list chains.
class ActionChangeTag : public ActionEvent {
public:
    std::optional<std::vector<ChangeActionSet>> list;  // only tag and target are used

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeTag>& d);
};

/// Switches the actions wired to gimmick phases of the relay on its own object: the after actions
/// while isUseCheck is clear, the before actions while it is set. Its own two-state switch: with
/// rotation or recall the uses alternate and all chain; otherwise they run after, before, then
/// after again until a reset, and only the first chains.
class ActionChangeStoryAction : public ActionEvent {
public:
    std::vector<ActionChange> changeActions;
    engine::Ref<StoryManagerBase> storyManager;  // the relay on the node's own object, taken at creation

    /// Replaces the node's creation step: takes the relay and nothing else.
    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionChangeStoryAction>& d);
};

/// Re-aims every entry's node (or, without one, the TargetChanger on its targetChanger object) at
/// targetTran and its player at playerTran, or the other way round with isChangeTran; then chains.
/// A transform not set becomes the player's when it runs, and stays so.
class ActionChangeTarget : public ActionEvent {
public:
    engine::Ref<engine::Transform> targetTran;
    engine::Ref<engine::Transform> playerTran;
    std::vector<TargetChangerSet> changeList;

    using ActionEvent::action;
    void action() override;
    /// This node can be re-aimed itself.
    void targetChange(engine::Transform* target) override;
    void playerChange(engine::Transform* target) override;

    static void describe(engine::Describer<ActionChangeTarget>& d);
};

/// actionTarget(t) hands t to every listed node in order, then chains; action() only chains.
class ActionSendTargetAction : public ActionEvent {
public:
    std::vector<engine::Ref<ActionEvent>> list;

    void actionTarget(engine::Transform* target) override;

    static void describe(engine::Describer<ActionSendTargetAction>& d);
};

/// setVector3(v) hands v to every entry's node and runs the entries that are enabled (each keeps
/// its enable flag only when isMany); it answers v and does not chain. action() only chains.
class ActionSendSetVector : public ActionEvent {
public:
    std::vector<ActionEvnetBasicSet> actionList;

    engine::Vector3 setVector3(engine::Vector3 value) override;

    static void describe(engine::Describer<ActionSendSetVector>& d);
};

/// Sends every entry's tag to the ResetActionTAG on the entry's component's object; then chains.
class ActionResetTargetAction : public ActionEvent {
public:
    std::vector<ComponentTAG> componentTag;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionResetTargetAction>& d);
};

} // namespace qmr
