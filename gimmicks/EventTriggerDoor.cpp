/*
 * Watches who enters, stays in and leaves child triggers, and runs the actions wired to those
 * events. Door events go through runChannel, which filters the entrant, updates inTarget, applies
 * the count rule and then fires under the one-shot and use rules. The checker keeps its own
 * simpler path around a stored player. The goal spot starts one routine per pushed box, which
 * locks input, waits for the box to come close, moves it onto the end point and then decides
 * whether it was the right one.
 */
#include "gimmicks/EventTriggerDoor.h"

#include "frame/GameManager.h"
#include "gimmicks/EventObject.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

#include <algorithm>

namespace qmr {
namespace {

// Looked up afresh on each call, so a change of player is seen at once; null while there is no
// game manager.
engine::Transform* gamePlayer() {
    GameManager* manager = GameManager::instens.get();
    return manager ? manager->getPlayerTran() : nullptr;
}

// The null test matters: an unset or destroyed reference in the list also yields null, so a
// missing player would otherwise count as listed.
bool listed(const std::vector<engine::Ref<engine::Transform>>& list, const engine::Transform* t) {
    return t && std::any_of(list.begin(), list.end(), [t](const engine::Ref<engine::Transform>& r) { return r.get() == t; });
}

} // namespace

// ---- TriggerChannels ----

TriggerChannels::TriggerChannels() : alive_(std::make_shared<char>()) {}

bool TriggerChannels::checkInTarget(engine::Transform* target) const { return listed(inTarget, target); }

bool TriggerChannels::checkInPlayer() const { return listed(inTarget, gamePlayer()); }

// Null can also come from the first entry itself when that reference is unset; later entries are
// not tried.
engine::Transform* TriggerChannels::firstTargetForPlayer() const {
    if (!autoPlayerTargetsAdd || targets.empty()) return nullptr;
    return targets.front().get();
}

// The shared pointer counts references on alive_ but points at inTarget, so nothing is copied.
// Locking it extends the life of the token, not of the vector, so a reader should lock for one
// read and let go.
std::weak_ptr<const std::vector<engine::Ref<engine::Transform>>> TriggerChannels::sharedInTarget() const {
    // Shares the trigger's lifetime token: the readers' handles expire with the trigger.
    return std::shared_ptr<const std::vector<engine::Ref<engine::Transform>>>(alive_, &inTarget);
}

// The player may be admitted without being in targets, but then autoPlayerTargetsAdd must be on
// and the entrant must be the manager's player transform itself.
bool TriggerChannels::admitted(engine::Transform& entrant) const {
    if (listed(targets, &entrant)) return true;
    return autoPlayerTargetsAdd && gamePlayer() == &entrant;
}

// Returns a reference so that the same lookup serves both the test before firing and the marking
// in useRule.
bool& TriggerChannels::oneShot(TriggerChannel channel) {
    switch (channel) {
    case TriggerChannel::enter: return checkEnable.x;
    case TriggerChannel::stay: return checkEnable.y;
    case TriggerChannel::exit: break;
    }
    return checkEnable.z;
}

// Three outcomes: a channel that is not many-use marks its own flag and leaves the others alone; a
// many-use channel with isMany off disables the collider, which silences the whole trigger; a
// many-use channel with isMany on changes nothing and can fire again.
void TriggerChannels::useRule(TriggerChannel channel, engine::Component& self) {
    const bool many = channel == TriggerChannel::enter  ? checkType.isManyEnter
                      : channel == TriggerChannel::stay ? checkType.isManyStay
                                                        : checkType.isManyExit;
    if (!many) {
        oneShot(channel) = true;
    } else if (!isMany) {
        if (engine::Collider* own = self.getComponent<engine::Collider>()) own->setEnabled(false);
    }
}

void TriggerChannels::runChannel(TriggerChannel channel, engine::Component& self, engine::Transform& entrant,
                                 const Callback* callback) {
    const bool live = channel == TriggerChannel::enter  ? checkType.enter
                      : channel == TriggerChannel::stay ? checkType.stay
                                                        : checkType.exit;
    // A channel that is off does not maintain inTarget either: with exit off, those who leave stay
    // listed until they are destroyed.
    if (!live || !admitted(entrant)) return;

    // Destroyed entrants never report their exit; they leave the list on the next change.
    std::erase_if(inTarget, [](const engine::Ref<engine::Transform>& r) { return !r; });
    // The list is updated before the count rule and the one-shot test, so it stays current even
    // when nothing fires. Stay also adds its entrant, which covers someone whose entry was not
    // recorded.
    if (channel == TriggerChannel::exit) {
        std::erase_if(inTarget, [&entrant](const engine::Ref<engine::Transform>& r) { return r.get() == &entrant; });
    } else if (!listed(inTarget, &entrant)) {
        inTarget.emplace_back(&entrant);
    }

    // A copy: the action may rewire the record.
    const engine::Ref<ActionEvent> action = channel == TriggerChannel::enter  ? checkType.actionEnter
                                            : channel == TriggerChannel::stay ? checkType.actionStay
                                                                              : checkType.actionExit;
    // With two boxes, the first entry makes the size 1 and fires, the second makes it 2 and stops
    // here. When one leaves, the other remains and the exit stops; the last exit empties the list
    // and fires. With exitCountNeedsAction set and no exit action, an exit goes on even while
    // others are inside.
    if (triggerType == TriggerType::Count) {
        if (channel == TriggerChannel::enter && inTarget.size() > 1) return;
        if (channel == TriggerChannel::exit && !inTarget.empty() && (!exitCountNeedsAction || action)) return;
    }

    if (action) {
        if (channel == TriggerChannel::stay && isDebug) engine::log::info("접촉 지속 확인 액션 실행");
        if (!oneShot(channel)) {
            // The receiver on the action's object learns the entrant first, so the action can
            // already use it when it runs.
            if (TriggerSendInTarget* receiver = action->gameObject().getComponent<TriggerSendInTarget>()) {
                receiver->setInTarget(&entrant);
            }
            // Read through the reference again, so an action destroyed while the receiver ran is
            // skipped.
            if (ActionEvent* a = action.get()) {
                if (isTargetAction) a->actionTarget(&entrant);
                else a->action();
            }
        }
        useRule(channel, self);
    }

    if (callback && *callback) {
        if (!oneShot(channel)) {
            // A copy: the callback may replace the callbacks.
            const Callback call = *callback;
            call(&entrant);
        }
        useRule(channel, self);
    }
}

// ---- EventTriggerDoor ----

void EventTriggerDoor::onTriggerEnter(engine::Collider& other) {
    // A door passes no callback, so its channels run the wired actions alone.
    if (!isTapMarker(other)) runChannel(TriggerChannel::enter, *this, other.gameObject().transform(), nullptr);
}

void EventTriggerDoor::onTriggerStay(engine::Collider& other) {
    if (!isTapMarker(other)) runChannel(TriggerChannel::stay, *this, other.gameObject().transform(), nullptr);
}

void EventTriggerDoor::onTriggerExit(engine::Collider& other) {
    if (!isTapMarker(other)) runChannel(TriggerChannel::exit, *this, other.gameObject().transform(), nullptr);
}

engine::Transform* EventTriggerDoor::getPlayerTrans(engine::Transform*) { return firstTargetForPlayer(); }

// ---- EventTriggerChecker ----

void EventTriggerChecker::onTriggerEnter(engine::Collider& other) {
    if (isTapMarker(other) || !checkTriggers.enter || !other.gameObject().compareTag("PLAYER")) return;
    // The stored player doubles as the mark of a first entry. That entry fires whatever
    // isManyEnter says, and later ones need the flag. A tagged object without a PlayerCtrl is not
    // stored, so it does not use up the first entry.
    if (!player) {
        PlayerCtrl* entrant = other.gameObject().getComponent<PlayerCtrl>();
        if (!entrant) return;
        player = entrant;
    } else if (!checkTriggers.isManyEnter) {
        return;
    }
    if (ActionEvent* a = checkTriggers.actionEnter.get()) a->action();
}

void EventTriggerChecker::onTriggerStay(engine::Collider& other) {
    if (isTapMarker(other) || !checkTriggers.stay || !other.gameObject().compareTag("PLAYER")) return;
    // The player is stored by the enter handler, so this channel stays quiet until an entry has
    // been accepted with the enter channel on.
    PlayerCtrl* stored = player.get();
    if (!stored || stored->onGround()) return;
    if (ActionEvent* a = checkTriggers.actionStay.get()) a->action();
}

// ---- EventTriggerMoveEnd ----

void EventTriggerMoveEnd::awake() {
    EventTrigger::awake();
    // An empty list is merely reported here; onTriggerEnter then turns every box away.
    if (moveEndPos.empty()) engine::log::info("엔드포인트가 없습니다.");
}

float EventTriggerMoveEnd::distance(engine::Vector3 a, engine::Vector3 b) const {
    // Without checkY the box keeps its own height, so only the ground distance can close.
    if (!checkY) a.y = b.y;
    // With checkY off, points (1, 5, 0) and (1, 0, 0) are 0 apart; with it on they are 5 apart.
    // The parameters are copies, so the caller's positions keep their heights.
    return (a - b).magnitude();
}

// Ranks by full distance, height included, whatever checkY says, and passes over entries without a
// spot. The result points into moveEndPos, so it must not be kept across a change to that list.
const MoveEndPoint* EventTriggerMoveEnd::getMoveEndPoint(EventObject* gimmick) const {
    if (!gimmick) return nullptr;
    const engine::Vector3 at = gimmick->transform().position();
    const MoveEndPoint* best = nullptr;
    float bestDistance = 0;
    for (const MoveEndPoint& point : moveEndPos) {
        const engine::Transform* spot = point.endPoint.get();
        if (!spot) continue;
        const float d = (spot->position() - at).magnitude();
        if (!best || d < bestDistance) {
            best = &point;
            bestDistance = d;
        }
    }
    return best;
}

void EventTriggerMoveEnd::onTriggerEnter(engine::Collider& other) {
    if (isTapMarker(other) || !other.gameObject().compareTag("MOVEGIMMICK") || moveEndPos.empty()) return;
    EventObject* box = other.gameObject().getComponent<EventObject>();
    if (!box) return;
    std::erase_if(arriving_, [](const engine::Ref<EventObject>& r) { return !r; });
    // One routine per box: a second collider or a re-entry while it runs changes nothing.
    if (std::any_of(arriving_.begin(), arriving_.end(), [box](const engine::Ref<EventObject>& r) { return r.get() == box; }))
        return;
    engine::log::info("무브기믹 도착");
    // Listed before the routine starts, so that a routine ending early finds its entry to remove.
    arriving_.emplace_back(box);
    startRoutine(arrive(box));
}

// The box reference is taken by value because the coroutine outlives the call that started it;
// done refers to that copy. Each path that gives up must call done and release the input lock, or
// the box would be refused from then on and the player would stay locked.
engine::Routine EventTriggerMoveEnd::arrive(engine::Ref<EventObject> box) {
    auto done = [this, &box] {
        std::erase_if(arriving_, [&box](const engine::Ref<EventObject>& r) { return !r || r == box; });
    };
    if (MovePoint* hub = MovePoint::instens.get()) {
        hub->inputLockOn();
        hub->setMovingPoint(&transform());
    }
    const MoveEndPoint* picked = getMoveEndPoint(box.get());
    // Happens when no entry has a spot set, or when the box is already gone.
    if (!picked) {
        done();
        if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOff();
        co_return;
    }
    // A copy: the end point list may change while the box travels.
    const MoveEndPoint goal = *picked;
    while (true) {
        co_await engine::endOfFrame();
        // Both are fetched again after each wait, since either can be destroyed between frames; a
        // pointer kept from the previous frame could dangle.
        EventObject* b = box.get();
        engine::Transform* spot = goal.endPoint.get();
        if (!b || !spot) {
            // The box or its spot is gone: nothing can arrive, so control goes back.
            engine::log::info("{}: the box or its end point is gone; input is unlocked", name());
            done();
            if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOff();
            co_return;
        }
        // With the default range of 0.2, a box 0.3 away waits another frame and one 0.15 away goes
        // on.
        if (distance(spot->position(), b->transform().position()) <= autoMoveRange) break;
    }

    EventObject* b = box.get();
    b->selectCancle(true);
    engine::log::info("엔드포인트에 가까워졌어!");
    if (MovePoint* hub = MovePoint::instens.get()) hub->resetPlayer(-1.f);
    // Checked once more because the calls just above run other code, which may have removed the
    // box or its spot.
    if (engine::Transform* spot = goal.endPoint.get(); spot && box) {
        engine::Vector3 to = spot->position();
        // Keeps the box at its own height, so it slides level onto the spot, matching how distance
        // ignored the height.
        if (!checkY) to.y = box->transform().position().y;
        engine::TweenSystem::current().move(box->transform(), to, 1.f).setEase(ease);
    }
    // Longer than the 1 second given to the move, so the box has settled on the spot before it is
    // judged.
    co_await engine::seconds(2.f);

    // Taken off the list before the verdict, so the box can be accepted again if it enters later.
    done();
    EventObject* arrived = box.get();
    // The box must be the one named by the end point it was taken to. A match runs its gimmick
    // with the input lock from the start of this routine not released here; a mismatch releases
    // it.
    if (arrived && goal.endGimmick.get() == &arrived->transform()) {
        engine::log::info("정답 기믹!");
        arrived->gimmickAction();
    } else {
        engine::log::info("틀렸어....");
        if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOff();
    }
}

// ---- EventTriggerFireAttack ----

void EventTriggerFireAttack::onTriggerEnter(engine::Collider& other) {
    // The fire volume only recognises the player; it has nothing to do with it.
    (void)other.gameObject().compareTag("PLAYER");
}

// ---- descriptions ----

void checkTriggerType::describe(engine::Describer<checkTriggerType>& d) {
    d.field("enter", &checkTriggerType::enter);
    d.field("isManyEnter", &checkTriggerType::isManyEnter);
    d.field("actionEnter", &checkTriggerType::actionEnter);
    d.field("stay", &checkTriggerType::stay);
    d.field("isManyStay", &checkTriggerType::isManyStay);
    d.field("actionStay", &checkTriggerType::actionStay);
    d.field("exit", &checkTriggerType::exit);
    d.field("isManyExit", &checkTriggerType::isManyExit);
    d.field("actionExit", &checkTriggerType::actionExit);
}

void MoveEndPoint::describe(engine::Describer<MoveEndPoint>& d) {
    d.field("endPoint", &MoveEndPoint::endPoint);
    d.field("endGimmick", &MoveEndPoint::endGimmick);
}

void EventTriggerDoor::describe(engine::Describer<EventTriggerDoor>& d) {
    d.base<EventTrigger>();
    // The channel members come from TriggerChannels, which is not named as a base here, so the
    // shared template registers them on the door itself.
    describeChannels(d);
}
QMR_REGISTER(EventTriggerDoor);

void EventTriggerChecker::describe(engine::Describer<EventTriggerChecker>& d) {
    d.base<EventTrigger>();
    d.field("checkTriggers", &EventTriggerChecker::checkTriggers);
    d.state("player", &EventTriggerChecker::player);
}
QMR_REGISTER(EventTriggerChecker);

// The list of boxes under way is not described, as it merely mirrors the running routines.
void EventTriggerMoveEnd::describe(engine::Describer<EventTriggerMoveEnd>& d) {
    d.base<EventTrigger>();
    d.field("checkY", &EventTriggerMoveEnd::checkY);
    d.field("moveEndPos", &EventTriggerMoveEnd::moveEndPos);
    d.field("autoMoveRange", &EventTriggerMoveEnd::autoMoveRange);
    d.field("ease", &EventTriggerMoveEnd::ease);
}
QMR_REGISTER(EventTriggerMoveEnd);

void EventTriggerFireAttack::describe(engine::Describer<EventTriggerFireAttack>& d) { d.base<EventTrigger>(); }
QMR_REGISTER(EventTriggerFireAttack);

void EventTriggerBase::describe(engine::Describer<EventTriggerBase>& d) { d.base<EventTrigger>(); }
QMR_REGISTER(EventTriggerBase);

} // namespace qmr
