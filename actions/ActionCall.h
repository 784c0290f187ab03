#pragma once
// Calls into other components: nodes that hand a chain's turn to another component.
//
// Index
//   ActionCallSendFunction ........ a method by name on listed objects, at once or later
//   ActionCallSendTargetFunction .. a method by name on the caller's target, later
//   ActionCallSObjectCallAction ... a phase of a selectable object, later
//   ActionCallActionStory ......... one event of a gimmick's relay
//   ActionCallActionEvent ......... the relay's gimmickAction, later
//   ActionCallStoryActionRESET .... resets the relay's event graphs; never chains
//   ActionCallTimeLine ............ plays a timeline on a timeline player
//   ActionCallScriptReader ........ hands a reader pack to the script reader
//   ActionCallAIMoveStop .......... clears navigation paths
//   ActionSetInit ................. init on I_Init components
//   ActionSetVantleGimmick ........ gives input control to a selectable object
//
// Delayed calls by name are engine delayed calls on the node: they survive the node's object
// being deactivated and die with the node. The other delays are routines of the node's object.
#include "actions/ActionEvent.h"
#include "anim/TimelinePlayer.h"
#include "core/GameObject.h"
#include "gimmicks/GimmickRecords.h"
#include "gimmicks/SEventObject.h"
#include "interface/ScriptReaderManagerPrevious.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr {

class ActionPlayerTimelineSet;
class NavAgent;
class StoryManagerBase;

/// Calls the method `fuctionName` by name on the listed objects and on `gameObject`, at once or
/// after `delayTime` scaled seconds, then chains. Inactive objects are passed over.
class ActionCallSendFunction : public ActionEvent {
public:
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::Ref<engine::GameObject> gameObject;  // the scene data's name; the node's own object is Component::gameObject()
    std::string fuctionName;
    float delayTime = 0;  // scaled seconds

    using ActionEvent::action;
    void action() override;
    /// Calls the method on `target`'s object only, at once, then chains.
    void actionTarget(engine::Transform* target) override;
    bool chainsAtOnce() const override { return delayTime <= 0; }
    /// The delayed calls (reached as a delayed call of the engine).
    void sendDelayed();

    static void describe(engine::Describer<ActionCallSendFunction>& d);

private:
    void callAll(bool logMissing);
};

/// After `delayTime` scaled seconds calls `fuctionName` by name on the caller's target, then
/// chains. Its plain action only chains.
class ActionCallSendTargetFunction : public ActionEvent {
public:
    std::string fuctionName;
    float delayTime = 0;
    std::vector<engine::Ref<engine::Transform>> pendingTargets;  // play state: targets waiting for their call

    using ActionEvent::action;
    void actionTarget(engine::Transform* target) override;
    bool chainsAtOnce() const override { return false; }
    /// The oldest pending call (reached as a delayed call of the engine).
    void sendDelayed();

    static void describe(engine::Describer<ActionCallSendTargetFunction>& d);
};

/// After `delayTime` scaled seconds runs a phase of the selectable object `sObject`, then chains.
class ActionCallSObjectCallAction : public ActionEvent {
public:
    engine::Ref<SEventObject> sObject;
    engine::Ref<SEventObject> rememberSObj;  // sObject as the scene gave it
    ActionType actionType = ActionType::ActiveOn;
    float delayTime = 0;

    /// Creation: remembers sObject (in place of the base's creation step).
    void awake() override;
    using ActionEvent::action;
    void action() override;
    /// Re-aims at the selectable object on `target`, or back at the remembered one.
    void targetChange(engine::Transform* target) override;
    void playerChange(engine::Transform* target) override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionCallSObjectCallAction>& d);

private:
    engine::Routine callLater();
    void aimAt(engine::Transform* target);
};

/// Runs one event of a gimmick's relay (`storyManager`, or the one on its own object), then chains.
class ActionCallActionStory : public ActionEvent {
public:
    GimmickActionType callActionKind = GimmickActionType::none;
    engine::Ref<StoryManagerBase> storyManager;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallActionStory>& d);
};

/// After `delayTime` scaled seconds runs the relay's gimmickAction, then chains.
class ActionCallActionEvent : public ActionEvent {
public:
    float delayTime = 0;
    engine::Ref<StoryManagerBase> storyManager;

    /// Creation: a negative delay is logged and becomes 0 (in place of the base's creation step).
    void awake() override;
    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionCallActionEvent>& d);

private:
    engine::Routine callLater();
};

/// Resets the event graphs of the relay on its own object. It never chains.
class ActionCallStoryActionRESET : public ActionEvent {
public:
    /// Creation: logs that this kind runs no successors (in place of the base's creation step).
    void awake() override;
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallStoryActionRESET>& d);
};

/// Plays a timeline on `director` (switching `agoDirector` off first), then chains at once. On the
/// manual clock it steps the player itself at the end of each frame until the timeline's end.
class ActionCallTimeLine : public ActionEvent {
public:
    engine::Ref<engine::TimelinePlayer> director;
    engine::Ref<engine::Timeline> timelineAsset;
    float speed = 1;
    engine::TimelineWrapMode wrapMode = engine::TimelineWrapMode::Hold;
    engine::TimelineUpdateMode updateMethod = engine::TimelineUpdateMode::GameTime;
    engine::Ref<ActionPlayerTimelineSet> playerSet;  // hands the player to the timeline before it plays
    engine::Ref<engine::TimelinePlayer> agoDirector;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallTimeLine>& d);

private:
    engine::Routine stepManually();
};

/// How often an ActionCallScriptReader sends its pack.
enum class ScriptReaderType : int32_t {
    oneReader = 0,    // once until the next reset
    againReader = 1,  // on every run
};

constexpr auto enumEntries(ScriptReaderType) {
    using S = ScriptReaderType;
    return std::to_array<engine::EnumEntry<ScriptReaderType>>({{S::oneReader, "oneReader"}, {S::againReader, "againReader"}});
}

/// Hands `readerPack` to the scene's script reader, then chains at once. A reset restores the
/// requests the pack held on the first frame (the reader may change them while it reads).
class ActionCallScriptReader : public ActionEvent {
public:
    engine::Ref<ScriptReaderManagerPrevious> scriptManager;  // taken on the first frame
    ScriptReaderType readTyep = ScriptReaderType::oneReader;
    ReaderPack readerPack;
    ReaderPack rememberReaderPack;

    /// First frame: takes the scene's reader and remembers the pack's requests; then the base's step.
    void start() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionCallScriptReader>& d);
};

/// Clears the navigation path of the listed agents (and of the player's with isPlayer), then chains.
class ActionCallAIMoveStop : public ActionEvent {
public:
    std::vector<engine::Ref<NavAgent>> list;
    bool isPlayer = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallAIMoveStop>& d);
};

/// Calls init on the I_Init component of each target (with isChildInit, on every one of their
/// subtrees, parents before children), then chains.
class ActionSetInit : public ActionEvent {
public:
    std::vector<engine::Ref<engine::GameObject>> initTargets;
    bool isChildInit = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionSetInit>& d);
};

/// Gives input control to the selectable object `sItem`, shows the close button and the arrow
/// hints of its input action's drag axes, then chains.
class ActionSetVantleGimmick : public ActionEvent {
public:
    engine::Ref<SEventObject> sItem;
    bool isInputLockOff = false;
    bool isGimmickOffBtn = false;  // show the close button too, not only the hints
    bool isColliderOff = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionSetVantleGimmick>& d);
};

} // namespace qmr
