#pragma once
// Child triggers that watch who comes and goes: the door (three channels with actions, a list of
// who is inside), the checker (the player entering, or hanging in the air inside), the goal spot
// (a pushed box taken onto its end point), and two kinds without behaviour. The channel rules live
// in TriggerChannels, which the callback sensor (TriggerEvent.h) uses too.
//
// Index
//   records ..... TriggerType, checkTriggerType, MoveEndPoint
//   channels .... TriggerChannels (admission, inTarget, count rule, one-shot flags, use rule)
//   kinds ....... EventTriggerDoor, EventTriggerChecker, EventTriggerMoveEnd,
//                 EventTriggerFireAttack, EventTriggerBase
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "gimmicks/EventTrigger.h"
#include "gimmicks/GetPlayerTran.h"
#include "gimmicks/GimmickInterfaces.h"
#include "time/Routine.h"
#include "tween/Ease.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qmr {

class PlayerCtrl;

/// `Count`: the enter channel fires only for the first one inside, the exit channel only when the
/// last one has left.
enum class TriggerType : int32_t { Basic = 0, Count = 1 };

constexpr auto enumEntries(TriggerType) {
    return std::to_array<engine::EnumEntry<TriggerType>>({{TriggerType::Basic, "Basic"}, {TriggerType::Count, "Count"}});
}

/// Which channels are live, whether each fires more than once, and what each runs.
struct checkTriggerType {
    bool enter = false;
    bool isManyEnter = false;
    engine::Ref<ActionEvent> actionEnter;
    bool stay = false;
    bool isManyStay = false;
    engine::Ref<ActionEvent> actionStay;
    bool exit = false;
    bool isManyExit = false;
    engine::Ref<ActionEvent> actionExit;

    static void describe(engine::Describer<checkTriggerType>& d);
};

/// A goal spot and the box that belongs on it.
struct MoveEndPoint {
    engine::Ref<engine::Transform> endPoint;
    engine::Ref<engine::Transform> endGimmick;

    static void describe(engine::Describer<MoveEndPoint>& d);
};

enum class TriggerChannel { enter = 0, stay = 1, exit = 2 };

/// The channel rules a door and a callback sensor share. For each entrant a channel checks that it
/// is live and the entrant admitted, keeps `inTarget` (who is inside now), applies the count rule,
/// runs the channel's action, then calls the callback when there is one; a channel that is not
/// many-use sets its one-shot flag, a many-use one on a single-use trigger turns the collider off.
class TriggerChannels {
public:
    using Callback = std::function<void(engine::Transform*)>;

    TriggerType triggerType = TriggerType::Basic;
    bool isTargetAction = false;
    std::vector<engine::Ref<engine::Transform>> targets;
    checkTriggerType checkType;
    bool isMany = false;
    bool autoPlayerTargetsAdd = false;
    std::vector<engine::Ref<engine::Transform>> inTarget;  // who is inside now
    XYZ checkEnable;                                       // one-shot flags: x enter, y stay, z exit
    bool isDebug = false;

    TriggerChannels();
    TriggerChannels(const TriggerChannels&) = delete;
    TriggerChannels& operator=(const TriggerChannels&) = delete;

    bool checkInTarget(engine::Transform* target) const;
    /// Whether the game's player is inside.
    bool checkInPlayer() const;
    const std::vector<engine::Ref<engine::Transform>>& getInTarget() const { return inTarget; }
    /// The first target when the player is admitted automatically, else null.
    engine::Transform* firstTargetForPlayer() const;
    /// `inTarget` itself for readers that must see who is inside at the time they run. It expires
    /// with the trigger; the readers never add to it.
    std::weak_ptr<const std::vector<engine::Ref<engine::Transform>>> sharedInTarget() const;

protected:
    /// Runs one channel for `entrant`. `self` is the trigger component (its collider is the one
    /// the use rule turns off); `callback` may be null or empty.
    void runChannel(TriggerChannel channel, engine::Component& self, engine::Transform& entrant, const Callback* callback);
    /// Whether the exit count rule needs an exit action to apply (the sensor's rule; a door's
    /// count rule always applies).
    bool exitCountNeedsAction = false;

    template <class T> static void describeChannels(engine::Describer<T>& d);

private:
    bool admitted(engine::Transform& entrant) const;
    /// The use rule for a channel that has just fired (or was held back by its one-shot flag).
    void useRule(TriggerChannel channel, engine::Component& self);
    bool& oneShot(TriggerChannel channel);
    std::shared_ptr<char> alive_;  // the lifetime of `inTarget` as the shared readers see it
};

template <class T> void TriggerChannels::describeChannels(engine::Describer<T>& d) {
    d.field("triggerType", &T::triggerType);
    d.field("isTargetAction", &T::isTargetAction);
    d.field("targets", &T::targets);
    d.field("checkType", &T::checkType);
    d.field("isMany", &T::isMany);
    d.field("autoPlayerTargetsAdd", &T::autoPlayerTargetsAdd);
    d.state("inTarget", &T::inTarget);
    d.field("checkEnable", &T::checkEnable);
    d.field("isDebug", &T::isDebug);
    d.method("checkInPlayer", &T::checkInPlayer);
}

/// A door volume with enter, stay and exit channels for listed targets (and the player when
/// `autoPlayerTargetsAdd`). Its one-shot flags are never cleared.
class EventTriggerDoor : public EventTrigger, public GetPlayerTran, public TriggerChannels {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void resetTrigger() override {}
    void closeTrigger() override {}
    /// The first target when the player is admitted automatically; the argument is not used.
    engine::Transform* getPlayerTrans(engine::Transform* trans) override;

    static void describe(engine::Describer<EventTriggerDoor>& d);
};

/// Runs actionEnter when the player enters (again only with isManyEnter) and actionStay on every
/// physics step the player stays inside off the ground. The exit fields are not used.
class EventTriggerChecker : public EventTrigger {
public:
    checkTriggerType checkTriggers;
    engine::Ref<PlayerCtrl> player;  // set by the first entry

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void resetTrigger() override {}
    void closeTrigger() override {}

    static void describe(engine::Describer<EventTriggerChecker>& d);
};

/// A goal spot for pushed boxes ("MOVEGIMMICK"): an entering box is taken onto the nearest end
/// point, and its gimmick runs when it is the box that belongs there. One routine per box.
class EventTriggerMoveEnd : public EventTrigger {
public:
    bool checkY = false;
    std::vector<MoveEndPoint> moveEndPos;
    float autoMoveRange = 0.2f;
    engine::Ease ease = engine::Ease::Unset;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void resetTrigger() override {}
    void closeTrigger() override {}
    /// The end point nearest to the gimmick's position; the earlier one on equal distances. Null
    /// when there is none.
    const MoveEndPoint* getMoveEndPoint(EventObject* gimmick) const;

    static void describe(engine::Describer<EventTriggerMoveEnd>& d);

private:
    engine::Routine arrive(engine::Ref<EventObject> box);
    float distance(engine::Vector3 a, engine::Vector3 b) const;
    std::vector<engine::Ref<EventObject>> arriving_;  // boxes whose routine runs
};

/// Fire volume without behaviour of its own.
class EventTriggerFireAttack : public EventTrigger {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void resetTrigger() override {}
    void closeTrigger() override {}

    static void describe(engine::Describer<EventTriggerFireAttack>& d);
};

/// A walk target without behaviour.
class EventTriggerBase : public EventTrigger {
public:
    void resetTrigger() override {}
    void closeTrigger() override {}

    static void describe(engine::Describer<EventTriggerBase>& d);
};

} // namespace qmr
