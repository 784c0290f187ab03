/*
 * Drives a ring of trap groups, a shaking floor and a receiver that explodes when caught. The ring
 * is a loop closed by animation events: trapSessionOn starts group 0, a piece's onTrapEnd leads to
 * a delayed offTrap, and offTrapStart of the group's last piece starts nextGroupOn. isSession
 * decides whether that last step continues. Catches take a separate path, from
 * TrapChild::onTriggerEnter through TrapParent::catchObj to the TrapCatch receiver.
 */
#include "gimmicks/Trap.h"

#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "gimmicks/EventTrigger.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/Fracture.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {

// ---- TrapChildren ----

void TrapChildren::onTrapChild() {
    // Each piece keeps the address of this group, so the parent's vector must not reallocate
    // during a session: trapChildOffStart would no longer find the group and the ring would stop.
    for (const engine::Ref<TrapChild>& piece : trapChildren)
        if (TrapChild* p = piece.get()) p->onTrap(*this);
}

void TrapChildren::offTrapChild() {
    for (const engine::Ref<TrapChild>& piece : trapChildren)
        if (TrapChild* p = piece.get()) p->offTrap();
}

void TrapChildren::describe(engine::Describer<TrapChildren>& d) { d.field("trapChildren", &TrapChildren::trapChildren); }

// ---- TrapParent ----

void TrapParent::start() {
    GameObjectParent::start();
    if (sceneStart) trapSessionOn();
}

void TrapParent::catchObj(TrapCatch* receiver) {
    // No force transform is passed, so a TrapFractured that lists Trap explodes from its own
    // position.
    if (receiver) receiver->trapCatchAction(GameOverType::Trap, nullptr);
}

// Guards the callers, above all front() in trapSessionOn, which is undefined on an empty vector.
bool TrapParent::noGroups() const {
    if (!trapChildren.empty()) return false;
    engine::log::error("{}: TrapParent.trapChildren is empty; the trap ring has nothing to switch", name());
    return true;
}

void TrapParent::trapSessionOn() {
    if (noGroups()) return;
    isSession = true;
    trapChildren.front().onTrapChild();
}

void TrapParent::trapSessionOff() {
    if (noGroups()) return;
    // Cleared before the pieces are switched off, so that the off-clips started below cannot set
    // off another round.
    isSession = false;
    stopAllRoutines();
    for (TrapChildren& group : trapChildren) {
        for (const engine::Ref<TrapChild>& piece : group.trapChildren)
            if (TrapChild* p = piece.get()) p->cancelInvoke("offTrap");
        group.offTrapChild();
    }
}

// The first match wins: a piece in groups 0 and 2 always gives 0. That is why trapChildOffStart
// compares group addresses instead of calling this.
int TrapParent::findChildNum(TrapChild* piece) {
    for (size_t i = 0; i < trapChildren.size(); ++i) {
        const auto& pieces = trapChildren[i].trapChildren;
        if (std::find(pieces.begin(), pieces.end(), piece) != pieces.end()) return static_cast<int>(i);
    }
    engine::log::info("트랩 모음 검색결과가 없음");
    return -1;
}

void TrapParent::trapChildOnStart(TrapChild*) {}

void TrapParent::trapChildOnEnd(TrapChild* piece) {
    if (piece) piece->invoke("offTrap", onDelayTime);
}

void TrapParent::trapChildOffStart(TrapChild* piece) {
    // trapNum is null until a group has switched the piece on, so an off-clip that plays earlier
    // advances nothing.
    if (!isSession || !piece || !piece->trapNum) return;
    // The group that switched the piece on, found by identity: a piece may sit in several groups.
    int index = -1;
    for (size_t i = 0; i < trapChildren.size(); ++i)
        if (&trapChildren[i] == piece->trapNum) index = static_cast<int>(i);
    if (index < 0) return;
    const auto& pieces = trapChildren[static_cast<size_t>(index)].trapChildren;
    // Only the last entry advances the ring, so a group of three starts one pause and not three.
    // That entry must be a live piece, because an empty one never matches.
    if (pieces.empty() || pieces.back().get() != piece) return;
    startRoutine(nextGroupOn(index));
}

void TrapParent::trapChildOffEnd(TrapChild*) {}

engine::Routine TrapParent::nextGroupOn(int after) {
    co_await engine::seconds(nextTrapDelayTime);
    // Checked again because the session or the list may have changed during the wait; an empty
    // list would also make the modulo below divide by zero.
    if (!isSession || trapChildren.empty()) co_return;
    // Wraps around: with three groups, 0 leads to 1 and 2 leads to 3 % 3 = 0. A single group
    // follows itself.
    trapChildren[static_cast<size_t>(after + 1) % trapChildren.size()].onTrapChild();
}

void TrapParent::describe(engine::Describer<TrapParent>& d) {
    d.base<GameObjectParent>();
    d.field("sceneStart", &TrapParent::sceneStart);
    d.field("trapChildren", &TrapParent::trapChildren);
    d.field("onDelayTime", &TrapParent::onDelayTime);
    d.field("nextTrapDelayTime", &TrapParent::nextTrapDelayTime);
    d.state("isSession", &TrapParent::isSession);
    d.method("trapSessionOn", &TrapParent::trapSessionOn);
    d.method("trapSessionOff", &TrapParent::trapSessionOff);
}
QMR_REGISTER(TrapParent);

// ---- TrapChild ----

void TrapChild::awake() {
    // Without a parent a piece can still be switched by a group that lists it, but its animation
    // events and catches go nowhere.
    parentTrap = gameObject().getComponentInParent<TrapParent>();
    animator = getComponent<engine::Animator>();
    if (!parentTrap) engine::log::error("{}: TrapChild has no TrapParent on it or above it; it catches nothing", name());
}

void TrapChild::setOn(bool on) {
    if (engine::Animator* a = animator.get()) a->setBool("TrapOn", on);
    else engine::log::error("{}: TrapChild has no Animator to switch \"TrapOn\"", name());
}

void TrapChild::onTrap(const TrapChildren& group) {
    // Recorded before the animator is switched, so the group is known by the time the clips report
    // back.
    trapNum = &group;
    setOn(true);
}

// Leaves trapNum in place, since the off-clip reports its start afterwards and the parent still
// needs the group then.
void TrapChild::offTrap() { setOn(false); }

void TrapChild::onTrapStart() {
    if (TrapParent* p = parentTrap.get()) p->trapChildOnStart(this);
}
void TrapChild::onTrapEnd() {
    if (TrapParent* p = parentTrap.get()) p->trapChildOnEnd(this);
}
void TrapChild::offTrapStart() {
    if (TrapParent* p = parentTrap.get()) p->trapChildOffStart(this);
}
void TrapChild::offTrapEnd() {
    if (TrapParent* p = parentTrap.get()) p->trapChildOffEnd(this);
}

void TrapChild::onTriggerEnter(engine::Collider& other) {
    if (isTapMarker(other)) return;
    engine::GameObject& entrant = other.gameObject();
    engine::log::info("{}", entrant.tag());
    // Both tags go on to the catch below; any other tag ends here. Neither isSession nor the
    // piece's own state is consulted.
    if (entrant.compareTag("MOVEGIMMICK")) engine::log::info("기믹이 들어왔어 태우자!");
    else if (!entrant.compareTag("PLAYER")) return;
    TrapCatch* receiver = entrant.getComponent<TrapCatch>();
    if (!receiver) return;
    if (TrapParent* p = parentTrap.get()) p->catchObj(receiver);
}

void TrapChild::describe(engine::Describer<TrapChild>& d) {
    d.base<GameObjectParent>();
    d.state("parentTrap", &TrapChild::parentTrap);
    d.state("animator", &TrapChild::animator);
    // The name matches the string that trapChildOnEnd passes to invoke and trapSessionOff to
    // cancelInvoke; keep all three the same.
    d.method("offTrap", &TrapChild::offTrap);
    d.method("onTrapStart", &TrapChild::onTrapStart);
    d.method("onTrapEnd", &TrapChild::onTrapEnd);
    d.method("offTrapStart", &TrapChild::offTrapStart);
    d.method("offTrapEnd", &TrapChild::offTrapEnd);
}
QMR_REGISTER(TrapChild);

// ---- TrapBlock ----

void TrapBlock::awake() {
    // Both lists are rebuilt together and filled in pairs, because jitter() matches blocks[i] with
    // blocksPos[i].
    blocks.clear();
    blocksPos.clear();
    for (engine::Transform* t : gameObject().getComponentsInChildren<engine::Transform>()) {
        blocks.push_back(t);
        blocksPos.push_back(t->localPosition());
    }
}

void TrapBlock::onTriggerEnter(engine::Collider& other) {
    if (isTapMarker(other) || !other.gameObject().compareTag("PLAYER")) return;
    // Must be set before the routine starts, since jitter() tests it first and would otherwise end
    // at once.
    isCollapse = true;
    playerCtrl = other.gameObject().getComponent<PlayerCtrl>();
    // On a repeated entry the running routine is kept; a second one would write the same
    // positions.
    if (!isRoutineRunning(jitterRoutine)) jitterRoutine = startRoutine(jitter());
    engine::log::info("플레이어가 들어왔습니다 붕괴 시작");
}

void TrapBlock::onTriggerExit(engine::Collider& other) {
    if (isTapMarker(other) || !other.gameObject().compareTag("PLAYER")) return;
    // Leaving only forgets the player; isCollapse stays set and the shaking goes on.
    playerCtrl.reset();
    engine::log::info("플레이어가 나가버렸네 데헷");
}

engine::Routine TrapBlock::jitter() {
    engine::Random& random = engine::Engine::current().random();
    while (isCollapse) {
        // Yields once per pass; without it the loop would never hand control back.
        co_await engine::endOfFrame();
        for (size_t i = 0; i < blocks.size(); ++i) {
            engine::Transform* t = blocks[i].get();
            if (!t) continue;
            const float x = random.range(-maxRange, maxRange);
            const float z = random.range(-maxRange, maxRange);
            // The offset is added to the rest position, not the current one, so blocks never
            // drift: rest x 2 with maxRange 0.5 stays within 1.5 to 2.5. The height stays at rest.
            t->setLocalPosition(blocksPos[i] + engine::Vector3{x, 0, z});
        }
    }
}

void TrapBlock::describe(engine::Describer<TrapBlock>& d) {
    d.base<GameObjectParent>();
    d.field("maxRange", &TrapBlock::maxRange);
    d.state("playerCtrl", &TrapBlock::playerCtrl);
    d.state("isCollapse", &TrapBlock::isCollapse);
    d.state("blocks", &TrapBlock::blocks);
    d.state("blocksPos", &TrapBlock::blocksPos);
}
QMR_REGISTER(TrapBlock);

// ---- TrapFractured ----

void TrapFractured::trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) {
    // Kinds that are not listed are ignored, so an empty trapType answers nothing.
    if (std::find(trapType.begin(), trapType.end(), tag) == trapType.end()) return;
    engine::Transform& from = dirForceTran ? *dirForceTran : transform();
    if (engine::FracturedObject* f = fractured.get()) f->explode(from.position(), 100);
    // Runs even when no fractured object is set.
    if (ActionEvent* a = Action.get()) a->action();
}

void TrapFractured::describe(engine::Describer<TrapFractured>& d) {
    d.field("fractured", &TrapFractured::fractured);
    d.field("Action", &TrapFractured::Action);
    d.field("trapType", &TrapFractured::trapType);
}
QMR_REGISTER(TrapFractured);

} // namespace qmr
