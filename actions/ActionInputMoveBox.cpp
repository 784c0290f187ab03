/*
 * Lets the player push a box across a grid and runs the action wired to the cell it ends on. Drag
 * positions move a separate goal object, snapped and limited in parentTran space, and the player's
 * NavAgent walks towards it with the box as its child. After each update, correction keeps the box
 * on its allowed axes and starts the glide once it is near the goal. action() lets go and must
 * hand the box back before the agent reference is dropped. A pending cell action is cancelled
 * through MovePoint's moveCheck.
 */
#include "actions/ActionInputMoveBox.h"

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "devtools/TestGizmo.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "nav/NavMeshObstacle.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"
#include "tween/TweenSystem.h"

#include <cmath>
#include <limits>

namespace qmr {

namespace {

void run(const engine::Ref<ActionEvent>& node) {
    if (ActionEvent* a = node.get()) a->action();
}

MovePoint* hub() { return MovePoint::instens.get(); }

} // namespace

// The cast truncates towards zero, so rounded values 2.0 and 2.5 share key 2, and -2.5 gives -2.
// NaN and values too large for an int give the same key as a missing cell.
int32_t ActionInputMoveBox::cellKey(float coordinate, float unit) {
    constexpr int32_t kNoCell = std::numeric_limits<int32_t>::max();
    const float rounded = vantleTooth::roundingOff(coordinate, unit);
    // Without a unit the rounding would have no grid: only the origin names a cell.
    if (!(unit > 0)) return rounded == 0 ? 0 : kNoCell;
    // Casting a float outside int range is undefined; saturate instead.
    if (std::isnan(rounded) || rounded >= 2147483648.0f) return kNoCell;
    // This bound is exactly representable as a float and equals the smallest int, so the cast
    // below stays in range.
    if (rounded <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

engine::Vector3 ActionInputMoveBox::toGrid(engine::Vector3 world) const {
    const engine::Transform* grid = parentTran.get();
    return grid ? grid->inverseTransformPoint(world) : world;
}

engine::Vector3 ActionInputMoveBox::fromGrid(engine::Vector3 local) const {
    const engine::Transform* grid = parentTran.get();
    return grid ? grid->transformPoint(local) : local;
}

engine::Vector3 ActionInputMoveBox::lockedWorld(engine::Vector3 world) const {
    // The lock works in grid space, so a rotated parent keeps its own axes. With only x moving and
    // a lock of (1, 0, 2), local (4.3, 0.2, 2.1) becomes (4.3, 0, 2).
    engine::Vector3 v = toGrid(world);
    if (!moveAxis.x) v.x = lockPosLocal.x;
    if (!moveAxis.y) v.y = lockPosLocal.y;
    if (!moveAxis.z) v.z = lockPosLocal.z;
    return fromGrid(v);
}

void ActionInputMoveBox::awake() {
    if (!boxTran) boxTran = &transform();
    engine::Transform& box = *boxTran;
    lockPosWorld = box.position();
    lockPosLocal = toGrid(lockPosWorld);
    // The goal sits under parentTran, not under the box, so its local position is a grid
    // coordinate and it stays put while the box moves.
    engine::GameObject& goal = gameObject().scene().createObject(name() + " goingPos", parentTran.get());
    goal.transform().setPosition(lockPosWorld);
    goal.addComponent<TestGizmo>().color = engine::Color::blue();
    goingPos = &goal.transform();
}

void ActionInputMoveBox::onDestroy() {
    // The goal is no child of this object, so it has to be destroyed separately.
    if (engine::Transform* goal = goingPos.get()) engine::destroy(goal->gameObject());
}

void ActionInputMoveBox::startPos(engine::Vector3 pos) { drag(pos); }
void ActionInputMoveBox::ingPos(engine::Vector3 pos) { drag(pos); }
// A release changes nothing: the box stays grabbed and keeps heading for its goal until action()
// is called.
void ActionInputMoveBox::endPos(engine::Vector3) {}

void ActionInputMoveBox::grab() {
    engine::Transform* player = GameManager::stagePlayer();
    // A navAgent that is already set is kept, and the player lookup with its gripOn is then
    // skipped.
    if (!navAgent && (!playerCtrl || &playerCtrl->transform() != player) && player) {
        if (PlayerCtrl* ctrl = player->gameObject().getComponent<PlayerCtrl>()) {
            playerCtrl = ctrl;
            ctrl->gripOn();
            navAgent = player->gameObject().getComponent<NavAgent>();
        }
    }
    // An earlier glide would go on pulling box and player towards the old goal.
    if (boxTween) boxTween.pause();
    if (navTween) navTween.pause();
    NavAgent* agent = navAgent.get();
    if (!agent) {
        engine::log::error("{}: ActionInputMoveBox finds no player's NavAgent to push the box with", name());
        return;
    }
    engine::Transform& box = *boxTran;
    if (box.parent() != &agent->transform()) box.setParent(&agent->transform(), true);
    if (engine::NavMeshObstacle* o = obs.get()) o->setEnabled(false);
    navDis = box.position() - agent->transform().position();
}

void ActionInputMoveBox::drag(engine::Vector3 pos) {
    if (!boxTran || !goingPos) return;
    if (!isFirstSet) {
        // Set before grab, so a grab that finds no agent is not repeated on every drag call.
        isFirstSet = true;
        grab();
    }
    if (!isSoundOn) {
        isSoundOn = true;
        run(soundMoveOn);
    }
    // A new drag call allows another glide, even if the goal turns out unchanged below.
    isCorrection = false;

    engine::Transform& goal = *goingPos;
    const engine::Vector3 before = goal.localPosition();
    goal.setPosition(pos);
    engine::Vector3 v = goal.localPosition();
    const bool ranged = !(rangeMax.x == 0 && rangeMax.y == 0);
    // A locked axis takes its value from creation. A moving one is rounded first and limited last,
    // so the range wins over the grid: with unit 2 and rangeMax (0, 5), a rounded 6 is brought
    // back into the range.
    auto place = [&](bool moves, float& c, float locked) {
        if (!moves) {
            c = locked;
            return;
        }
        if (unitM > 0) c = vantleTooth::roundingOff(c, unitM);
        if (ranged) c = vantleTooth::checkRange(c, rangeMax.x, rangeMax.y);
    };
    place(moveAxis.x, v.x, lockPosLocal.x);
    place(moveAxis.y, v.y, lockPosLocal.y);
    place(moveAxis.z, v.z, lockPosLocal.z);
    goal.setLocalPosition(v);

    // The snapped goal is compared, so small finger movements within one cell do not restart the
    // path.
    if (v == before) return;
    if (NavAgent* agent = navAgent.get()) {
        agent->ResetPath();
        // The player is sent to the goal less the grab offset: with the box at x = 5 and the
        // player at 4, navDis is 1, and a goal of 8 sends the player to 7.
        agent->SetDestination(goal.position() - navDis);
    }
}

void ActionInputMoveBox::lateUpdate() {
    if (isFirstSet) correction();
}

void ActionInputMoveBox::correction() {
    engine::Transform* box = boxTran.get();
    engine::Transform* goal = goingPos.get();
    if (!box || !goal) return;
    NavAgent* agent = navAgent.get();
    box->setPosition(lockedWorld(box->position()));
    // A release of a box never grabbed holds no agent: the box glides alone.
    if (agent) agent->nextPosReset(lockedWorld(agent->transform().position()));
    disRange = engine::distance(box->position(), goal->position());
    // One glide per drag call or release; a distance equal to checkRange does not start it yet.
    if (isCorrection || !(disRange < checkRange)) return;

    isCorrection = true;
    isSoundOn = false;
    run(soundMoveOff);
    // The player's glide is made first so that it steps first: the box rides on the player, and its
    // own glide, stepping after, then puts it exactly where it belongs each frame.
    if (agent) navTween = agent->DOMove(goal->position() - navDis, endTime);
    boxTween = engine::TweenSystem::current().move(*box, goal->position(), endTime);
    run(anyAction);

    const engine::Vector3 at = goal->localPosition();
    // The first moving axis in the order x, y, z names the cell. The goal is read because the box
    // is still gliding.
    const int32_t key = moveAxis.x   ? cellKey(at.x, unitM)
                        : moveAxis.y ? cellKey(at.y, unitM)
                        : moveAxis.z ? cellKey(at.z, unitM)
                                     : std::numeric_limits<int32_t>::max();
    if (!intAction.contains(key)) return;
    if (MovePoint* input = hub()) input->moveCheck.add(*this, &ActionInputMoveBox::checkMove);
    if (cellRoutine) stopRoutine(cellRoutine);
    cellRoutine = 0;
    const engine::RoutineId started = startRoutine(cellAction(key));
    // The routine may end inside startRoutine; storing its id then would mark a finished action as
    // pending.
    if (isRoutineRunning(started)) cellRoutine = started;
}

engine::Routine ActionInputMoveBox::cellAction(int32_t key) {
    co_await engine::seconds(endTime);
    // Cleared and delisted before the cell's action runs, so a moveCheck fired by that action does
    // not make checkMove stop this very routine.
    cellRoutine = 0;
    if (MovePoint* input = hub()) input->moveCheck.remove(*this, &ActionInputMoveBox::checkMove);
    if (const engine::Ref<ActionEvent>* entry = intAction.find(key)) run(*entry);
}

void ActionInputMoveBox::checkMove() {
    if (MovePoint* input = hub()) input->moveCheck.remove(*this, &ActionInputMoveBox::checkMove);
    if (cellRoutine) stopRoutine(cellRoutine);
    cellRoutine = 0;
}

void ActionInputMoveBox::action() {
    MovePoint* input = hub();
    if (input) input->inputLockOn();
    if (engine::Transform* box = boxTran.get()) {
        // The order matters: the box leaves the player, the goal moves to the box so that the
        // distance is about zero, and correction starts the last glide while navAgent is still
        // known. A glide already started is left to finish.
        box->setParent(parentTran.get(), true);
        if (engine::Transform* goal = goingPos.get()) goal->setPosition(box->position());
        isFirstSet = false;
        correction();
        navAgent.reset();
        playerCtrl.reset();
        box->setPosition(lockedWorld(box->position()));
    }
    if (input) {
        // Handing control back fires moveCheck; letting go is no new intent, so the box's own
        // cell keeps its pending action, and the player's next tap or drag still cancels it.
        input->moveCheck.remove(*this, &ActionInputMoveBox::checkMove);
        input->resetPlayer(-1.0f);
        if (cellRoutine) input->moveCheck.add(*this, &ActionInputMoveBox::checkMove);
        input->inputLockOff(1.0f);
    }
    if (engine::NavMeshObstacle* o = obs.get()) o->setEnabled(true);
}

void ActionInputMoveBox::trapCatchAction(GameOverType tag, engine::Transform*) {
    const engine::Ref<ActionEvent>* entry = trapTypeAction.find(tag);
    if (!entry) return;
    // Letting go comes first, so the trap's action runs with the box no longer attached to the
    // player. A kind with no entry leaves the box held.
    if (isFirstSet) action();
    run(*entry);
}

void ActionInputMoveBox::describe(engine::Describer<ActionInputMoveBox>& d) {
    d.base<ActionEvent>();
    d.field("moveAxis", &ActionInputMoveBox::moveAxis);
    d.field("boxTran", &ActionInputMoveBox::boxTran);
    d.field("unitM", &ActionInputMoveBox::unitM);
    d.field("checkRange", &ActionInputMoveBox::checkRange);
    d.field("endTime", &ActionInputMoveBox::endTime);
    d.field("navAgent", &ActionInputMoveBox::navAgent);
    d.field("parentTran", &ActionInputMoveBox::parentTran);
    d.field("rangeMax", &ActionInputMoveBox::rangeMax);
    d.field("obs", &ActionInputMoveBox::obs);
    d.field("soundMoveOn", &ActionInputMoveBox::soundMoveOn);
    d.field("soundMoveOff", &ActionInputMoveBox::soundMoveOff);
    d.field("trapTypeAction", &ActionInputMoveBox::trapTypeAction);
    d.field("anyAction", &ActionInputMoveBox::anyAction);
    d.field("intAction", &ActionInputMoveBox::intAction);
    d.state("isFirstSet", &ActionInputMoveBox::isFirstSet);
    d.state("lockPosLocal", &ActionInputMoveBox::lockPosLocal);
    d.state("lockPosWorld", &ActionInputMoveBox::lockPosWorld);
    d.state("goingPos", &ActionInputMoveBox::goingPos);
    d.state("disRange", &ActionInputMoveBox::disRange);
    d.field("isEndInput", &ActionInputMoveBox::isEndInput);
    d.state("isCorrection", &ActionInputMoveBox::isCorrection);
    d.state("boxTween", &ActionInputMoveBox::boxTween);
    d.state("navTween", &ActionInputMoveBox::navTween);
    d.state("navDis", &ActionInputMoveBox::navDis);
    d.state("cellRoutine", &ActionInputMoveBox::cellRoutine);
    d.state("playerCtrl", &ActionInputMoveBox::playerCtrl);
    d.state("isSoundOn", &ActionInputMoveBox::isSoundOn);
}
QMR_REGISTER(ActionInputMoveBox);

} // namespace qmr
