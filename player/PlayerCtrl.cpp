/*
 * Drives a playable character: walking, speed, freezing, focus IK, ladders, slides, footsteps and
 * game over. Each frame update turns the navigation agent's desired velocity, scaled by
 * playerSpeed, into a move of the walking body. Slow-downs and speed ramps do not move anything
 * themselves; they meet in reductionCalculation, which writes playerSpeed. Longer effects run as
 * routines or tweens whose handles are kept in members where a newer request has to replace an
 * older one. The freeze methods switch the rigidbody and the agent together, and scene wiring,
 * animation events and delayed calls reach many methods by their registered names.
 */
#include "player/PlayerCtrl.h"

#include "actions/ActionEvent.h"
#include "actions/ActionGameFlow.h"
#include "anim/Animator.h"
#include "anim/IKSolvers.h"
#include "audio/AudioSource.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "frame/GameManager.h"
#include "frame/StudioEventEmitter.h"
#include "frame/UISceneManager.h"
#include "gimmicks/dispersePixels.h"
#include "log/Log.h"
#include "physics/Rigidbody.h"
#include "player/AnimationRecords.h"
#include "player/FocusIK.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "player/ThirdPersonCharacter.h"
#include "nav/NavMeshAgent.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace engine {

// The slow-down list is filled at run time by the records' owners; a dump shows each listed value.
template <> struct Codec<qmr::PlayerCtrl::ListedReduction> {
    static void read(const nlohmann::json&, qmr::PlayerCtrl::ListedReduction&, ReadContext& c) {
        c.error("slow-downs are listed at run time by their owners and cannot be set in scene data");
    }
    static nlohmann::json write(const qmr::PlayerCtrl::ListedReduction& r, WriteContext&) {
        // Checked before the record is read: the list holds a plain pointer, and the record's
        // owner may already be gone.
        if (!r.live()) return nullptr;
        return {{"reductionSpeed", r.record->reductionSpeed}, {"fading", r.fade != 0}};
    }
};

} // namespace engine

namespace qmr {

namespace {

float frameTime() { return engine::Engine::current().time().deltaTime(); }

// True only at exactly 0; slow motion still counts as running time.
bool timeStopped() { return engine::Engine::current().time().timeScale() == 0; }

// Null when either the wrapper or its engine agent is missing, so callers need one test for both.
engine::NavMeshAgent* engineAgent(const engine::Ref<NavAgent>& agent) {
    NavAgent* a = agent.get();
    return a ? a->RealNavAgent() : nullptr;
}

MovePoint* inputHub(const PlayerCtrl& self, const char* step) {
    MovePoint* hub = MovePoint::instens.get();
    if (!hub) engine::log::error("{}: there is no MovePoint for PlayerCtrl.{}", self.name(), step);
    return hub;
}

GameManager* stageFrame(const PlayerCtrl& self, const char* step) {
    GameManager* manager = GameManager::instens.get();
    if (!manager) engine::log::error("{}: there is no GameManager for PlayerCtrl.{}", self.name(), step);
    return manager;
}

// The footstep event's parameter per surface; the older surfaces (0 to 4) have none.
const char* footParameter(GroundType type) {
    switch (type) {
    case GroundType::ice: return "ice";
    case GroundType::snow: return "snow";
    case GroundType::stone: return "stone";
    case GroundType::grass: return "grass";
    case GroundType::sand: return "sand";
    case GroundType::dirt: return "dirt";
    case GroundType::wood: return "wood";
    case GroundType::brick: return "brick";
    case GroundType::room: return "Room";
    case GroundType::water: return "water";
    default: return nullptr;
    }
}

} // namespace

void SpeedReduction::describe(engine::Describer<SpeedReduction>& d) {
    d.field("reductionSpeed", &SpeedReduction::reductionSpeed);
}

void footSoundSet::describe(engine::Describer<footSoundSet>& d) {
    d.field("type", &footSoundSet::type);
    d.field("footSounds", &footSoundSet::footSounds);
}

void isIKCheck::describe(engine::Describer<isIKCheck>& d) {
    d.state("headCor", &isIKCheck::headCor);
    d.state("headTween", &isIKCheck::headTween);
    d.state("leftHCor", &isIKCheck::leftHCor);
    d.state("leftHTween", &isIKCheck::leftHTween);
    d.state("rightHCor", &isIKCheck::rightHCor);
    d.state("rightHTween", &isIKCheck::rightHTween);
}

// ---- life cycle ----

void PlayerCtrl::awake() {
    // Has to come first, since it also finds the body solver that the next line switches off. That
    // solver stays off until setIKCor starts a routine.
    componentSetting();
    if (engine::FullBodyIK* body = bodyIK.get()) body->setEnabled(false);
    const char* missing[4] = {};
    int count = 0;
    if (!agent) missing[count++] = "NavAgent";
    if (!thirdPersonChar) missing[count++] = "ThirdPersonCharacter";
    if (!rigid) missing[count++] = "Rigidbody";
    if (!animator) missing[count++] = "Animator";
    for (int i = 0; i < count; ++i)
        engine::log::warning("{}: PlayerCtrl finds no {} on its object; what needs it is skipped", name(), missing[i]);
}

// Also called again by the lock methods when rigid is missing. A repeat puts agent back on the
// character's own wrapper and takes the animator's present controller as the original one. The IK
// references are searched for only when the scene has not set them.
void PlayerCtrl::componentSetting() {
    agent = getComponent<NavAgent>();
    rememberAgent = agent;
    thirdPersonChar = getComponent<ThirdPersonCharacter>();
    rigid = getComponent<engine::Rigidbody>();
    animator = getComponent<engine::Animator>();
    disperse = getComponent<dispersePixels>();
    originController = animator ? animator->runtimeAnimatorController.get() : nullptr;
    // The IK package sits on the model below the character.
    if (!headLookAt) headLookAt = gameObject().getComponentInChildren<engine::HeadLookAtIK>();
    if (!bodyIK) bodyIK = gameObject().getComponentInChildren<engine::FullBodyIK>();
}

void PlayerCtrl::start() {
    GameObjectParent::start();
    // The walking body turns the character; the agent only carries its position.
    if (NavAgent* a = agent.get()) a->dontMove(true, false);
    setFootParameter(groundType, 1);
}

void PlayerCtrl::update() {
    if (isTimeStop) return;
    ThirdPersonCharacter* body = thirdPersonChar.get();
    if (!body) return;
    NavAgent* a = agent.get();
    engine::NavMeshAgent* nav = a ? a->RealNavAgent() : nullptr;
    // The order of the tests matters: the remaining distance is asked only of an active agent that
    // stands on the mesh. On arrival, or with no usable agent, the body still gets a move each
    // frame, with zero velocity, so it comes to rest. With playerSpeed 0.5 a desired velocity of 4
    // becomes 2.
    if (nav && nav->isActiveAndEnabled() && nav->isOnNavMesh() && nav->remainingDistance() > nav->stoppingDistance)
        body->Move(nav->desiredVelocity() * playerSpeed, false, false);
    else
        body->Move(engine::Vector3::zero(), false, false);
}

void PlayerCtrl::timeStop() { GameObjectParent::timeStop(); }

// ---- walk and speed ----

void PlayerCtrl::SetDestinationMove(engine::Vector3 point) {
    if (NavAgent* a = agent.get()) a->SetDestination(point);
    else engine::log::error("{}: PlayerCtrl.agent is not set; the destination is dropped", name());
}

// The address alone is not enough: a new record can be created where a dead one stood, so the
// listed lifetime has to be alive as well.
PlayerCtrl::ListedReduction* PlayerCtrl::listed(const SpeedReduction& reduction) {
    for (ListedReduction& r : speedReductions)
        if (r.record == &reduction && r.live()) return &r;
    return nullptr;
}

void PlayerCtrl::pruneReductions() {
    std::erase_if(speedReductions, [](const ListedReduction& r) { return !r.live(); });
}

// Slow-downs add up and are taken from 1, then the result is scaled by playerSpeedChanger. With
// 0.3 and 0.2 listed and a changer of 1.5, playerSpeed is (1 - 0.5) * 1.5 = 0.75. A sum above 1
// gives 0, not a backward walk. Dead entries are pruned first because the loop reads through their
// pointers.
void PlayerCtrl::reductionCalculation() {
    pruneReductions();
    float x = 1;
    for (const ListedReduction& r : speedReductions) x -= r.record->reductionSpeed;
    playerSpeed = std::max(0.0f, x) * playerSpeedChanger;
}

// Listing a record twice does not count it twice. The sum is worked out either way, so a value
// changed by the owner takes effect when it is added again.
void PlayerCtrl::reductionSpeedAdd(SpeedReduction& reduction) {
    if (!listed(reduction)) speedReductions.push_back({&reduction, reduction.lifetime()});
    reductionCalculation();
}

// With smooth above 0 the record fades out over that many seconds and leaves the list at the end;
// otherwise it leaves at once. In both cases the record gets its own value back, so its owner can
// add it again later. A record that is not listed is ignored.
void PlayerCtrl::reductionSpeedRemove(SpeedReduction& reduction, float smooth) {
    ListedReduction* entry = listed(reduction);
    if (!entry) return;
    if (smooth > 0) {
        // One fade per record: a second request would take the faded value for the original.
        if (entry->fade != 0) return;
        // Kept because the fade overwrites the record's value; an immediate removal during the
        // fade restores it from here.
        entry->original = reduction.reductionSpeed;
        // The routine's first step recomputes (and may prune the list), so look the entry up again.
        const engine::RoutineId fade = startRoutine(reductionRemoveSmooth(&reduction, reduction.lifetime(), smooth));
        if (ListedReduction* again = listed(reduction)) again->fade = fade;
        return;
    }
    // An immediate removal overrides a running fade. The routine is stopped first, so it cannot
    // write a faded value over the restored one.
    if (entry->fade != 0) {
        stopRoutine(entry->fade);
        reduction.reductionSpeed = entry->original;
    }
    std::erase_if(speedReductions, [&](const ListedReduction& r) { return r.record == &reduction; });
    reductionCalculation();
}

// Scales the record's own value down and recomputes each frame. A slow-down of 0.4 fading over 2
// seconds stands at 0.4 * (1 - 0.5 / 2) = 0.3 after half a second. The record belongs to someone
// else, so its lifetime is tested after each wait, before the pointer is used.
engine::Routine PlayerCtrl::reductionRemoveSmooth(SpeedReduction* record, std::weak_ptr<const void> alive, float smooth) {
    const float v = record->reductionSpeed;
    float t = 0;
    while (t <= smooth) {
        if (alive.expired()) {
            reductionCalculation();
            co_return;
        }
        t += frameTime();
        record->reductionSpeed = v * std::max(0.0f, 1 - t / smooth);
        reductionCalculation();
        co_await engine::endOfFrame();
    }
    // The loop ends right after a wait, during which the owner may have gone, so the test inside
    // the loop does not cover the lines below.
    if (alive.expired()) {
        reductionCalculation();
        co_return;
    }
    // The entry goes before the value is restored and the sum recomputed; otherwise the full
    // slow-down would come back.
    std::erase_if(speedReductions, [&](const ListedReduction& r) { return r.record == record; });
    record->reductionSpeed = v;
    reductionCalculation();
}

// Writes the final speed directly. The value lasts only until the next reductionCalculation, which
// replaces it with the slow-downs and playerSpeedChanger.
void PlayerCtrl::playerSpeedChange(float speed) { playerSpeed = speed; }

// Changes the lasting factor instead, so slow-downs still apply on top of it. With smooth set,
// delay is the length of the ramp in seconds, not a wait before it.
void PlayerCtrl::playerSpeedChange(float endSpeed, bool smooth, float delay) {
    // A new change supersedes a ramp still running.
    if (speedRamp != 0) stopRoutine(speedRamp);
    speedRamp = 0;
    if (!smooth) {
        playerSpeedChanger = endSpeed;
        reductionCalculation();
        return;
    }
    speedRamp = startRoutine(speedChanger(endSpeed, delay));
}

// Moves playerSpeedChanger in a straight line from its present value. From 1 to 0.4 over 2 seconds
// it is 1 - 0.6 * 0.5 = 0.7 after one second. With a delay of 0 the loop is skipped and the end
// value is set at once.
engine::Routine PlayerCtrl::speedChanger(float endSpeed, float delay) {
    const float start = playerSpeedChanger;
    float t = 0;
    while (t < delay) {
        t += frameTime();
        // Capped at the end: a last step past `delay` must not overshoot (below 0 when ramping down).
        playerSpeedChanger = start + (endSpeed - start) * std::min(1.0f, t / delay);
        reductionCalculation();
        co_await engine::endOfFrame();
    }
    playerSpeedChanger = endSpeed;
    reductionCalculation();
    speedRamp = 0;
}

bool PlayerCtrl::onGround() const {
    const ThirdPersonCharacter* body = thirdPersonChar.get();
    return body && body->m_IsGrounded;
}

// ---- freeze and agent ----

void PlayerCtrl::rotationLockOn() {
    engine::log::info("회전 잠금");
    // While this flag is set, rotationLockOnNav and rotationLockOffNav do nothing, so the lighter
    // lock cannot undo this one. Only rotationLockOff clears it.
    navRotateLockOff = true;
    if (!rigid) componentSetting();
    if (MovePoint* hub = inputHub(*this, "rotationLockOn")) hub->followObjStop(true);
    if (engine::Rigidbody* body = rigid.get()) body->isKinematic = true;
    if (NavAgent* a = agent.get()) a->rotateLockOn();
}

// Undoes the freeze and also switches the walking body back on, which divingOn turns off and
// slideEnd leaves off. It does not release the hub's input lock; callers that need that do it
// themselves.
void PlayerCtrl::rotationLockOff() {
    engine::log::info("회전 해제");
    if (ThirdPersonCharacter* body = thirdPersonChar.get(); body && !body->enabled()) body->setEnabled(true);
    if (engine::Rigidbody* body = rigid.get()) body->isKinematic = false;
    if (NavAgent* a = agent.get()) a->rotateLockOff();
    navRotateLockOff = false;
}

// The lighter freeze: the same rigidbody and agent switches, but it leaves the hub alone and does
// not set navRotateLockOff.
void PlayerCtrl::rotationLockOnNav() {
    if (navRotateLockOff) return;
    if (!rigid) componentSetting();
    if (engine::Rigidbody* body = rigid.get()) body->isKinematic = true;
    if (NavAgent* a = agent.get()) a->rotateLockOn();
}

void PlayerCtrl::rotationLockOffNav() {
    if (navRotateLockOff) return;
    if (ThirdPersonCharacter* body = thirdPersonChar.get(); body && !body->enabled()) body->setEnabled(true);
    if (engine::Rigidbody* body = rigid.get()) body->isKinematic = false;
    if (NavAgent* a = agent.get()) a->rotateLockOff();
}

void PlayerCtrl::moveStart() {
    engine::log::info("일어서기 종료");
    rotationLockOff();
}

// Lets another agent lead: update and SetDestinationMove then use newAgent, while the character's
// own engine agent is switched off. rememberAgent keeps the own wrapper, so resetNavAgent can go
// back to it.
void PlayerCtrl::changeNavAgent(NavAgent* newAgent) {
    agent = newAgent;
    if (NavAgent* own = rememberAgent.get())
        if (engine::NavMeshAgent* nav = own->RealNavAgent()) nav->setEnabled(false);
}

void PlayerCtrl::resetNavAgent() {
    if (NavAgent* own = rememberAgent.get())
        if (engine::NavMeshAgent* nav = own->RealNavAgent()) nav->setEnabled(true);
    agent = rememberAgent;
}

// Holds the player still for an animation by stopping input and the follow object. Unlike
// rotationLockOn, it leaves the rigidbody and the agent as they are.
void PlayerCtrl::aniMoveStop() {
    if (MovePoint* hub = inputHub(*this, "aniMoveStop")) {
        hub->inputLockOn();
        hub->followObjStop(true);
    }
}

void PlayerCtrl::aniMoveStart() {
    if (MovePoint* hub = inputHub(*this, "aniMoveStart")) hub->inputLockOff();
}

void PlayerCtrl::playerReset() {
    if (MovePoint* hub = inputHub(*this, "playerReset")) hub->resetPlayer(true, false, 0, true);
}

// ---- item, grip, body ----

void PlayerCtrl::setIem(Item* setItem) {
    item = setItem;
    itemTag = setItem ? setItem->getTag() : std::string();
}

Item* PlayerCtrl::getItem() const { return item.get(); }

void PlayerCtrl::resetItem() {
    item.reset();
    itemTag.clear();
}

void PlayerCtrl::gripOn() {
    if (ThirdPersonCharacter* body = thirdPersonChar.get()) body->gripObjectIs = true;
}

void PlayerCtrl::gripOff() {
    if (ThirdPersonCharacter* body = thirdPersonChar.get()) body->gripObjectIs = false;
}

engine::Transform* PlayerCtrl::getHipTran() const { return hip.get(); }

// The entries of bodyTran have a fixed order: left hand, right hand, hip, head, spine. A list of
// three therefore has no head (entry 3), which is logged and gives null. PlayerPivot is the
// character itself and needs no entry.
engine::Transform* PlayerCtrl::getBodyTran(PlayerBody bodyName) {
    size_t index = 0;
    switch (bodyName) {
    case PlayerBody::LeftHand: index = 0; break;
    case PlayerBody::RightHand: index = 1; break;
    case PlayerBody::Hip: index = 2; break;
    case PlayerBody::Head: index = 3; break;
    case PlayerBody::Spine: index = 4; break;
    case PlayerBody::PlayerPivot: return &transform();
    default: return nullptr;
    }
    if (index >= bodyTran.size()) {
        engine::log::info("{}: PlayerCtrl.bodyTran has {} entries; body part {} is entry {}", name(), bodyTran.size(),
                          static_cast<int>(bodyName), index);
        return nullptr;
    }
    return bodyTran[index].get();
}

// ---- animator (parameters) ----

void PlayerCtrl::resetAniCtrl() {
    if (engine::Animator* a = animator.get()) a->setController(originController.get());
    else engine::log::error("{}: PlayerCtrl has no animator to put its controller back on", name());
}

void PlayerCtrl::sendAnimationParameter(const AniParameter& parameter) {
    if (parameter.name.empty()) engine::log::info("요청을 할거면 뭘할건지 말하란말이다잉!");
    if (!animator) animator = getComponent<engine::Animator>();
    engine::Animator* a = animator.get();
    if (!a) {
        engine::log::error("{}: PlayerCtrl has no animator for the parameter \"{}\"", name(), parameter.name);
        return;
    }
    switch (parameter.type) {
    case ParameterType::Bool: a->setBool(parameter.name, parameter.valueBool); break;
    case ParameterType::Float: a->setFloat(parameter.name, parameter.valueFloat); break;
    case ParameterType::Int: a->setInteger(parameter.name, parameter.valueInt); break;
    case ParameterType::Trigger:
        a->setTrigger(parameter.name);
        // Only triggers are passed on to the twin; bools, floats and ints stay here. The twin's
        // animator is set directly rather than through its own sendAnimationParameter, so two
        // characters that name each other do not call back and forth.
        if (PlayerCtrl* twin = playerMirror.get()) {
            if (engine::Animator* twinAnimator = twin->animator.get()) twinAnimator->setTrigger(parameter.name);
            else engine::log::error("{}: the twin {} has no animator for the trigger", name(), twin->name());
        }
        break;
    default: break;
    }
}

// ---- tagged actions ----

void PlayerCtrl::setAction(STargetAction action) {
    // The new entry takes the suffix, so wiring to the tag already listed keeps working.
    for (size_t i = 0; i < actionList.size(); ++i) {
        if (actionList[i].tag != action.tag) continue;
        // The suffix is the index where the clash was met. With \"a\" and \"a0\" listed, a new
        // \"a\" becomes \"a0\", clashes again at index 1 and ends as \"a01\". Each rename makes
        // the tag longer, so the scan comes to an end.
        const std::string renamed = action.tag + std::to_string(i);
        engine::log::info("타겟이 중복값이 있습니다.{} 변경하겠습니다{}", action.tag, renamed);
        action.tag = renamed;
        i = static_cast<size_t>(-1);  // the new tag may meet an earlier entry: scan again
    }
    actionList.push_back(std::move(action));
}

void PlayerCtrl::removeActionAll() { actionList.clear(); }

// Removes the first entry that matches in target, action and tag together. An entry that setAction
// renamed is found only under its new tag.
void PlayerCtrl::removeAction(const STargetAction& action) {
    auto it = std::find_if(actionList.begin(), actionList.end(), [&](const STargetAction& e) {
        return e.target == action.target && e.action == action.action && e.tag == action.tag;
    });
    if (it != actionList.end()) actionList.erase(it);
}

// Unlike the other two overloads, removes all entries of the target.
void PlayerCtrl::removeAction(engine::Transform* target) {
    std::erase_if(actionList, [&](const STargetAction& e) { return e.target == target; });
}

void PlayerCtrl::removeAction(const std::string& tag) {
    auto it = std::find_if(actionList.begin(), actionList.end(), [&](const STargetAction& e) { return e.tag == tag; });
    if (it != actionList.end()) actionList.erase(it);
}

void PlayerCtrl::actionCall(const std::string& tag) {
    auto it = std::find_if(actionList.begin(), actionList.end(), [&](const STargetAction& e) { return e.tag == tag; });
    if (it == actionList.end()) {
        engine::log::info("플레이어에게 요청하신 액션은 없습니다.{}", tag);
        return;
    }
    // Hold the node: the action may rewrite the list.
    engine::Ref<ActionEvent> node = it->action;
    if (node) node->action();
    else engine::log::error("{}: the tagged action \"{}\" has no action node", name(), tag);
}

// ---- game over ----

void PlayerCtrl::gameOver(GameOverType type) {
    if (isGameOver) {
        engine::log::info(" 이미 게임오버");
        return;
    }
    if (GameManager* manager = stageFrame(*this, "gameOver")) {
        manager->deadFMOD_Parameter = 1;
        manager->pauseOff();
    }
    isGameOver = true;
    if (type == GameOverType::None) {
        engine::log::info("테스트용 게임 오버");
        return;
    }
    rotationLockOn();
    if (dispersePixels* effect = disperse.get()) effect->setEnabled(true);
    else engine::log::error("{}: PlayerCtrl has no dispersePixels to break the body up", name());
    if (GameManager* manager = GameManager::instens.get()) manager->gimmickCloseOff();
    if (!ActionChangeTimeScale::GameOverCheck.empty()) ActionChangeTimeScale::GameOverCheck.invoke();
    startRoutine(gameOverReset());
}

// Starts the music change, gives the break-up effect half a second, then asks the scene hub for
// the restart. The hub is looked up after the wait because it may have changed by then.
engine::Routine PlayerCtrl::gameOverReset() {
    if (GameManager* manager = GameManager::instens.get()) manager->bgmSceneChangeOn();
    // Real time: the game-over action may have stopped time.
    co_await engine::realSeconds(0.5f);
    if (UISceneManager* hub = UISceneManager::instens.get()) hub->deathReStart();
    else engine::log::error("{}: there is no UISceneManager to restart the stage after the game over", name());
}

void PlayerCtrl::trapCatchAction(GameOverType tag, engine::Transform*) { gameOver(tag); }

// ---- focus IK ----

engine::Transform* PlayerCtrl::findFocusIk(const std::string& focusName) const {
    for (const engine::Ref<engine::Transform>& t : focusIKs)
        if (t && t->gameObject().name() == focusName) return t.get();
    return nullptr;
}

namespace {

// Names whose focus point moves but whose weights nothing here drives.
constexpr std::array<const char*, 7> pointOnlyNames = {"LeftChainIK",     "RightChainIK", "LeftShoulderIK",
                                                       "RightShoulderIK", "LeftFootIK",   "RightFootIK",
                                                       "EyeIK"};

bool isHandSlot(const std::string& n) { return n == "LeftHandIK" || n == "RightHandIK"; }

} // namespace

// Moves the named focus point onto target, or back to the character when target is null, then
// starts the weight routine for hands and head. The sign of range picks the mode. Below 0 it takes
// hold over that many seconds: -0.5 brings a hand to full weight in half a second. For a hand, 0
// or more lets go. For the head, 0 lets go and a positive value is the radius within which it
// looks at the point.
void PlayerCtrl::setFocus(engine::Transform* target, const std::string& focusName, float range) {
    engine::log::info("{}", focusName);
    engine::Transform* point = findFocusIk(focusName);
    if (!point) {
        engine::log::info("{}: PlayerCtrl has no focus point named \"{}\"", name(), focusName);
        return;
    }
    if (target) {
        point->setParent(target);
        point->setLocalPosition(engine::Vector3::zero());
    } else {
        point->setParent(&transform(), true);
    }
    if (std::find(pointOnlyNames.begin(), pointOnlyNames.end(), focusName) != pointOnlyNames.end()) return;
    engine::RoutineId routine = 0;
    if (isHandSlot(focusName)) {
        routine = range < 0 ? startRoutine(clingOn(focusName, range)) : startRoutine(clingOff(focusName, range));
    } else if (focusName == "HeadIK") {
        if (range < 0) {
            routine = startRoutine(clingOnHead(range));
        } else if (range == 0) {
            routine = startRoutine(clingOffHead());
        } else {
            // focusing runs only while this is set; clingOffHead clears it to end the watch.
            headFocusOn = true;
            routine = startRoutine(focusing(range));
        }
    } else {
        return;
    }
    // The new routine has already run its first step here. Storing it stops the slot's older
    // routine, so two never go on writing the same weight.
    setIKCor(focusName, routine);
}

// Returns how long the caller may wait: 80 percent of the longest grip. Ranges of -1, -2 and 5
// give a minimum of -2 and so 1.6 seconds. With no negative range the result is 0.8, and an empty
// list gives -1.
float PlayerCtrl::setFocus(const std::vector<FocusIK>& focus) {
    if (focus.empty()) {
        engine::log::info("포커스 요청이 비었어요");
        return -1;
    }
    float m = 0;
    for (const FocusIK& f : focus) {
        setFocus(f.focus.get(), engine::enumName(f.ik, ""), f.Range);
        m = std::min(m, f.Range);
    }
    return m == 0 ? 0.8f : std::abs(m * 0.8f);
}

// Only moves the focus points; no weight changes and no routine starts. An entry with no target
// leaves its point where it is.
void PlayerCtrl::getFocus(const std::vector<FocusIK>& targets) {
    if (targets.empty()) {
        engine::log::info("포커스 요청이 비어써요");
        return;
    }
    for (const FocusIK& f : targets) getFocusSetting(f.focus.get(), engine::enumName(f.ik, ""));
}

void PlayerCtrl::getFocusSetting(engine::Transform* target, const std::string& focusName) {
    if (!target) return;
    engine::Transform* point = findFocusIk(focusName);
    if (!point) {
        engine::log::info("{}: PlayerCtrl has no focus point named \"{}\"", name(), focusName);
        return;
    }
    point->setParent(target);
    point->setLocalPosition(engine::Vector3::zero());
}

// Lets go of one focus point, or of all with the name \"All\". The range of 0 makes a hand fade
// out over one second and the head fade at its fixed rate.
void PlayerCtrl::resetPlayer(const std::string& focuses) {
    if (focuses != "All") return setFocus(nullptr, focuses, 0);
    // Names first: a focus point may be destroyed while the list is walked.
    std::vector<std::string> names;
    for (const engine::Ref<engine::Transform>& t : focusIKs)
        if (t) names.push_back(t->gameObject().name());
    for (const std::string& n : names) setFocus(nullptr, n, 0);
}

// The movement freeze is released in any case; moveUnRock decides only whether the hub's input
// lock goes too.
void PlayerCtrl::resetPlayer(const std::vector<std::string>& focuses, bool moveUnRock) {
    for (const std::string& n : focuses) setFocus(nullptr, n, 0);
    rotationLockOff();
    if (moveUnRock)
        if (MovePoint* hub = inputHub(*this, "resetPlayer")) hub->inputLockOff();
}

// Stores a slot's routine and switches the body solver to match. The solver comes on before the
// first routine is stored and goes off once a slot is emptied and neither hand holds one. clingOn
// leaves its id in the slot when it finishes, so the solver stays on while the hand keeps its
// grip, until clingOff empties the slot.
void PlayerCtrl::setIKCor(const std::string& slot, engine::RoutineId routine) {
    const auto handsEmpty = [this] { return read_IsIK.leftHCor == 0 && read_IsIK.rightHCor == 0; };
    if (routine != 0 && handsEmpty()) {
        if (engine::FullBodyIK* body = bodyIK.get()) body->setEnabled(true);
    }
    engine::RoutineId* held = slot == "HeadIK"        ? &read_IsIK.headCor
                              : slot == "LeftHandIK"  ? &read_IsIK.leftHCor
                              : slot == "RightHandIK" ? &read_IsIK.rightHCor
                                                      : nullptr;
    if (held) {
        if (*held != 0 && *held != routine) stopRoutine(*held);
        *held = routine;
    }
    if (routine == 0 && handsEmpty()) {
        engine::log::info("IK 닫기 {} : {} , {}", slot, read_IsIK.leftHCor == 0, read_IsIK.rightHCor == 0);
        if (engine::FullBodyIK* body = bodyIK.get()) body->setEnabled(false);
    }
}

// The older tween is paused, not completed, so its value stops where it is. A routine still
// waiting on that value would not finish by itself; setFocus ends it through setIKCor.
void PlayerCtrl::setIKTween(const std::string& slot, engine::Tween tween) {
    engine::Tween* held = slot == "HeadIK"        ? &read_IsIK.headTween
                          : slot == "LeftHandIK"  ? &read_IsIK.leftHTween
                          : slot == "RightHandIK" ? &read_IsIK.rightHTween
                                                  : nullptr;
    if (!held) return;
    if (held->valid()) held->pause();
    *held = tween;
}

// Any name other than LeftHandIK gives the right hand, so callers have to pass a hand slot. The
// routines ask again each frame, since the solver may be destroyed between frames.
engine::IKEffector* PlayerCtrl::handEffector(const std::string& slot) const {
    engine::FullBodyIK* body = bodyIK.get();
    if (!body) return nullptr;
    return slot == "LeftHandIK" ? &body->leftHandEffector : &body->rightHandEffector;
}

// Reads 0 without a solver, which makes clingOffHead return at once.
float PlayerCtrl::headWeight() const {
    const engine::HeadLookAtIK* head = headLookAt.get();
    return head ? head->weight : 0;
}

void PlayerCtrl::setHeadWeight(float w) {
    if (engine::HeadLookAtIK* head = headLookAt.get()) head->weight = w;
}

void PlayerCtrl::focusHome(const std::string& point) {
    if (engine::Transform* p = findFocusIk(point)) p->setParent(&transform(), true);
}

// slot is taken by value because the routine outlives the caller's string. The tween starts at the
// present weight, so gripping again halfway through a release does not make the hand jump.
engine::Routine PlayerCtrl::clingOn(std::string slot, float range) {
    engine::IKEffector* effector = handEffector(slot);
    if (!effector) {
        engine::log::error("{}: PlayerCtrl has no FullBodyIK for {}; the grip moves no hand", name(), slot);
        co_return;
    }
    // Shared with the tween, which may outlive this routine.
    auto w = std::make_shared<float>(effector->positionWeight);
    engine::Tween tween =
        engine::TweenSystem::current().tweenFloat(*w, 1, std::abs(range), [w](float x) { *w = x; }).setLink(*this);
    tween.setEase(engine::Ease::InOutCubic);
    setIKTween(slot, tween);
    while (*w < 1) {
        co_await engine::endOfFrame();
        // While time is stopped the weight is not written, so the hand holds its pose.
        if (isTimeStop) continue;
        if (engine::IKEffector* e = handEffector(slot)) e->positionWeight = *w;
    }
    // The last sample may fall short of 1; the grip ends holding fully.
    if (engine::IKEffector* e = handEffector(slot)) e->positionWeight = 1;
}

// The reverse of clingOn, from the present weight down to 0; a range of 0 takes one second.
// Without a solver the weight starts at 0, the loop ends on its first pass and the slot is still
// emptied.
engine::Routine PlayerCtrl::clingOff(std::string slot, float range) {
    engine::IKEffector* effector = handEffector(slot);
    auto w = std::make_shared<float>(effector ? effector->positionWeight : 0);
    engine::Tween tween =
        engine::TweenSystem::current().tweenFloat(*w, 0, range == 0 ? 1 : range, [w](float x) { *w = x; }).setLink(*this);
    tween.setEase(engine::Ease::InOutCubic);
    setIKTween(slot, tween);
    for (;;) {
        co_await engine::endOfFrame();
        if (isTimeStop) {
            engine::log::info("시간정지중");
            continue;
        }
        if (*w <= 0) break;
        if (engine::IKEffector* e = handEffector(slot)) e->positionWeight = *w;
    }
    // Goes home only after the weight has run out; earlier, the hand would be pulled along with
    // the point.
    focusHome(slot);
    if (engine::IKEffector* e = handEffector(slot)) e->positionWeight = 0;
    co_await engine::endOfFrame();
    // This routine holds the slot: empty it here rather than have setIKCor stop it mid-step.
    (slot == "LeftHandIK" ? read_IsIK.leftHCor : read_IsIK.rightHCor) = 0;
    // Switches the body solver off, unless the other hand still holds a routine.
    setIKCor(slot, 0);
}

// Raises the weight evenly: with a range of -0.5 it is at 0.5 after a quarter of a second. A head
// that already has some weight is left as it is.
engine::Routine PlayerCtrl::clingOnHead(float range) {
    if (headWeight() > 0) co_return;
    const float d = std::abs(range);
    float t = 0;
    while (t <= d) {
        co_await engine::endOfFrame();
        if (isTimeStop) continue;
        t += frameTime();
        setHeadWeight(t / d);
    }
}

// Lowers the weight by 8 per second, so a full weight of 1 is gone in about an eighth of a second.
// The point returns to the character only when the count has fallen below 0.
engine::Routine PlayerCtrl::clingOffHead() {
    if (headWeight() <= 0) co_return;
    headFocusOn = false;
    float c = headWeight();
    for (;;) {
        co_await engine::endOfFrame();
        if (isTimeStop) continue;
        if (c < 0) {
            focusHome("HeadIK");
            setHeadWeight(0);
            co_return;
        }
        c -= 8 * frameTime();
        setHeadWeight(c);
    }
}

// Watches the distance between the head's focus point and the character. Nothing happens until the
// point first comes within range; from then on the weight follows the distance, and leaving the
// radius fades it out and ends the routine. A new setFocus is needed to watch again.
engine::Routine PlayerCtrl::focusing(float range) {
    bool lookOn = false;
    for (;;) {
        co_await engine::endOfFrame();
        if (!headFocusOn) co_return;
        while (isTimeStop) co_await engine::fixedStep();
        // Tested again because the watch may have been called off while time stood still.
        if (!headFocusOn) co_return;
        engine::Transform* point = findFocusIk("HeadIK");
        if (!point) co_return;
        const float d = engine::distance(point->position(), transform().position());
        if (d <= range) {
            lookOn = true;
            // Nearer means stronger. With a range of 10 the weight is 0.3 at the edge and 1 at a
            // distance of 3.
            setHeadWeight(1.3f - d / range);
            continue;
        }
        if (!lookOn) continue;
        // The target left the radius: let go and fade out.
        focusHome("HeadIK");
        float s = 0;
        for (;;) {
            // s keeps growing and is taken off anew each frame, so the fade speeds up: with steps
            // of 0.1 second the weight loses 0.1, then 0.2, then 0.3.
            s += frameTime();
            setHeadWeight(headWeight() - s);
            if (headWeight() <= 0 || s >= 1) break;
            co_await engine::endOfFrame();
        }
        setHeadWeight(0);
        if (engine::Transform* p = findFocusIk("HeadIK")) p->setPosition(engine::Vector3::zero());
        headFocusOn = false;
        co_return;
    }
}

// ---- animator ----

void PlayerCtrl::setAnimatorBool(const char* parameter, bool value) {
    if (engine::Animator* a = animator.get()) a->setBool(parameter, value);
    else engine::log::error("{}: PlayerCtrl has no animator for the bool \"{}\"", name(), parameter);
}

void PlayerCtrl::setAnimatorFloat(const char* parameter, float value) {
    if (engine::Animator* a = animator.get()) a->setFloat(parameter, value);
    else engine::log::error("{}: PlayerCtrl has no animator for the float \"{}\"", name(), parameter);
}

// ---- ladder ----

void PlayerCtrl::ladderSetting(int32_t count, float type, float speed) {
    if (isLadder) return;
    // An agent that is already off means the character is frozen by other means, so no second lock
    // is taken.
    if (engine::NavMeshAgent* nav = engineAgent(agent); nav && nav->enabled()) rotationLockOn();
    isLadder = true;
    ladderSpeedParcent = speed;
    ladderCount = count;
    ladderNowCount = 0;
    setAnimatorFloat("Ladder", type);
}

// Writes only the height and reads x and z anew on each update, so sideways movement from
// elsewhere is kept. The OutBack curve goes a little past the rung and settles back. The callback
// holds a reference to the transform, which is why the tween is linked to it.
engine::Tween PlayerCtrl::heightTween(float by, float duration) {
    engine::Transform& t = transform();
    const float from = t.position().y;
    engine::Tween tween = engine::TweenSystem::current().tweenFloat(from, from + by, duration, [&t](float y) {
        engine::Vector3 p = t.position();
        p.y = y;
        t.setPosition(p);
    });
    tween.setLink(t).setEase(engine::Ease::OutBack);
    return tween;
}

// Climbs one rung per call. With a count of 3, calls one to three climb and the fourth steps off
// the top. The running tween is paused first, so two never write the height together.
void PlayerCtrl::LadderUP() {
    if (!isLadder) {
        engine::log::info("올라가기 끝났어 저리가");
        return;
    }
    ladderTween.pause();
    if (ladderNowCount == ladderCount) {
        isLadder = false;
        engine::log::info("종료합니다");
        setAnimatorFloat("Ladder", 0);
        // Steps off forwards; the ladder gimmick gives control back.
        engine::Transform& t = transform();
        ladderTween = engine::TweenSystem::current().move(t, t.position() + t.forward(), 1);
        ladderTween.setEase(engine::Ease::InQuad);
        return;
    }
    ++ladderNowCount;
    engine::log::info(" 올라가요");
    // With ladderSpeed 0.5, ladderSpeedParcent 2 and tweenSpeed 0.4 a rung is 1 unit high and
    // takes 0.8 seconds.
    ladderTween = heightTween(ladderSpeed * ladderSpeedParcent, ladderSpeedParcent * tweenSpeed);
}

void PlayerCtrl::LadderDOWN() {
    if (!isLadder) {
        engine::log::info("내려가기 끝났어 저리가");
        return;
    }
    ladderTween.pause();
    // Down needs no step forward: the climb ends here, and the hub resets the player 0.2 seconds
    // later through LadderEnd.
    if (ladderNowCount >= ladderCount) {
        isLadder = false;
        setAnimatorFloat("Ladder", 0);
        invoke("LadderEnd", 0.2f);
        return;
    }
    ++ladderNowCount;
    engine::log::info(" 내려가요");
    // A rung down is as high as a rung up but takes 80 percent of the time: 0.64 seconds where up
    // takes 0.8.
    ladderTween = heightTween(-ladderSpeed * ladderSpeedParcent, ladderSpeedParcent * tweenSpeed * 0.8f);
}

// Moves one unit forward and half a unit down in 2 seconds while turning round in 1.3. The
// direction is read once, before the turn starts, so turning does not bend the path.
void PlayerCtrl::ladderDOWNTurn() {
    engine::Transform& t = transform();
    ladderTween = engine::TweenSystem::current().move(t, t.position() + t.forward() + engine::Vector3{0, -0.5f, 0}, 2);
    ladderTween.setEase(engine::Ease::InQuad);
    rotating(180, 1.3f);
}

void PlayerCtrl::LadderEnd() {
    if (MovePoint* hub = inputHub(*this, "LadderEnd")) hub->resetPlayer(true, true, 0, true);
}

// ---- turns ----

void PlayerCtrl::rotating(float angle, float time) {
    rotateTween.pause();
    engine::Transform& t = transform();
    rotateTween = engine::TweenSystem::current().rotate(t, t.eulerAngles() + engine::Vector3{0, angle, 0}, time);
    rotateTween.setEase(engine::Ease::OutQuart);
}

void PlayerCtrl::rotateHalfLeft() { rotating(-180, 1.3f); }

void PlayerCtrl::rotateHalfRight() { rotating(180, 1.3f); }

void PlayerCtrl::turn180() {
    engine::log::info("180 달라진 모습 보여줄께");
    // A spin at no speed would never end.
    if (!(rotateSpeed > 0)) {
        engine::log::error("{}: PlayerCtrl.rotateSpeed is {}; the spin needs a speed above 0 and is skipped", name(),
                           rotateSpeed);
        return;
    }
    // The two spins run side by side at the same speed and end separately: at 90 degrees per
    // second the turn takes 2 seconds and the tilt about 0.4.
    startRoutine(turnRotate(engine::Vector3::up(), 180));
    startRoutine(turnRotate(engine::Vector3::left(), 35));
}

engine::Routine PlayerCtrl::turnRotate(engine::Vector3 direction, float rotateValue) {
    float total = 0;
    while (total < rotateValue) {
        co_await engine::endOfFrame();
        // The last step stops at the spin's angle instead of passing it.
        const float step = std::min(frameTime() * rotateSpeed, rotateValue - total);
        total += step;
        engine::Transform& t = transform();
        // Multiplies onto the present rotation instead of setting an absolute one, so both spins
        // of turn180 can work on the same transform.
        t.setLocalRotation(t.localRotation() * engine::Quaternion::angleAxis(step, direction));
    }
    engine::log::info("다이빙 회전 종료");
}

// ---- slide ----

void PlayerCtrl::divingOn() {
    setAnimatorBool("Sliding", true);
    if (ThirdPersonCharacter* body = thirdPersonChar.get()) body->setEnabled(false);
    if (engine::NavMeshAgent* nav = engineAgent(agent)) nav->setEnabled(false);
    startRoutine(slide());
}

void PlayerCtrl::divingOff() { startRoutine(slideEnd()); }

// Lowers the drag from 5 by 2 per second until it falls below 0.4, about 2.3 seconds, so the slide
// is held back less and less. Stopped time holds the count.
engine::Routine PlayerCtrl::slide() {
    float v = 5;
    while (v >= 0.4f) {
        co_await engine::endOfFrame();
        while (timeStopped()) co_await engine::fixedStep();
        if (engine::Rigidbody* body = rigid.get()) body->drag = v;
        v -= 2 * frameTime();
    }
}

engine::Routine PlayerCtrl::slideEnd() {
    // Shared with the tween, which may outlive this routine when the object goes away.
    auto v = std::make_shared<float>(5.0f);
    setAnimatorBool("Sliding", false);
    engine::TweenSystem::current().tweenFloat(5, 0, 1, [v](float x) { *v = x; }).setLink(*this).setEase(
        engine::Ease::InOutBounce);
    engine::log::info("다이빙 오프중");
    // Ends at the first sampled value below 0.1. The bounce curve can touch its end value early,
    // so this may come before the tween's full second.
    while (*v >= 0.1f) {
        co_await engine::endOfFrame();
        while (timeStopped()) co_await engine::fixedStep();
        if (engine::Rigidbody* body = rigid.get()) body->drag = *v;
    }
    co_await engine::seconds(1);
    // The loop leaves the last drag it wrote on the body, so it is cleared here. The velocity is
    // zeroed before the agent comes back on, so no leftover slide works against it.
    if (engine::Rigidbody* body = rigid.get()) {
        body->drag = 0;
        body->velocity = engine::Vector3::zero();
    }
    // The walking body stays off until the next release of a lock turns it on.
    if (engine::NavMeshAgent* nav = engineAgent(agent)) nav->setEnabled(true);
}

// ---- crouch ----

void PlayerCtrl::ceilingOn() {
    if (engine::GameObject* o = ceilingObj.get()) o->setActive(true);
    else engine::log::error("{}: PlayerCtrl.ceilingObj is not set; only the crouch pose changes", name());
    setAnimatorBool("Crouch", true);
}

void PlayerCtrl::ceilingOff() {
    if (engine::GameObject* o = ceilingObj.get()) o->setActive(false);
    else engine::log::error("{}: PlayerCtrl.ceilingObj is not set; only the crouch pose changes", name());
    setAnimatorBool("Crouch", false);
}

void PlayerCtrl::ceilingOnOff(float delayTime) {
    ceilingOn();
    // Found by name, so ceilingOff has to stay registered in describe.
    invoke("ceilingOff", delayTime);
}

// ---- footsteps and sounds ----

void PlayerCtrl::changeGroundType(GroundType nextType) {
    setFootParameter(groundType, 0);
    groundType = nextType;
    setFootParameter(groundType, 1);
}

// Plays a step in up to three layers: the action node, the restarted emitter and a random clip for
// the surface. Without an emitter the clip is left out too. FootSoundMute silences only the clip.
void PlayerCtrl::RunSound() {
    if (ActionEvent* step = footAction.get()) step->action();
    StudioEventEmitter* emitter = studio.get();
    if (!emitter) return;
    emitter->Stop();
    emitter->Play();
    if (FootSoundMute || footSet.empty()) return;
    const auto cached = static_cast<size_t>(useFootSet);
    // The index found last time is used again only while it is in range and still fits the
    // surface; otherwise the list is searched. If two entries share a surface, the later one is
    // taken.
    if (useFootSet < 0 || cached >= footSet.size() || footSet[cached].type != groundType) {
        useFootSet = -1;
        for (size_t i = 0; i < footSet.size(); ++i)
            if (footSet[i].type == groundType) useFootSet = static_cast<int32_t>(i);
        if (useFootSet < 0) return;
    }
    const std::vector<engine::Ref<engine::AudioClip>>& clips = footSet[static_cast<size_t>(useFootSet)].footSounds;
    if (clips.empty()) {
        engine::log::warning("{}: PlayerCtrl.footSet has no clips for the surface {}; the step is silent", name(),
                             engine::enumName(groundType));
        return;
    }
    if (engine::AudioSource* s = source.get()) s->stop();
    else source = &gameObject().addComponent<engine::AudioSource>();
    // picked is used directly as an index, so three clips rely on a result of 0, 1 or 2.
    const int picked = engine::Engine::current().random().range(0, static_cast<int>(clips.size()));
    source->playOneShot(clips[static_cast<size_t>(picked)].get());
}

void PlayerCtrl::soundOff(float delay) { startRoutine(soundMute(delay)); }

// Mutes the surface clips of RunSound for delay seconds; the action node and the emitter go on.
engine::Routine PlayerCtrl::soundMute(float delay) {
    FootSoundMute = true;
    co_await engine::seconds(delay);
    FootSoundMute = false;
}

void PlayerCtrl::soundCall(const std::string& tag) {
    const engine::Ref<ActionEvent>* entry = fmodSound.find(tag);
    if (!entry) return;
    // Hold the node: the action may rewrite the table.
    engine::Ref<ActionEvent> node = *entry;
    if (node) node->action();
}

void PlayerCtrl::CollectionGrabSound() {
    if (UISceneManager* hub = UISceneManager::instens.get()) hub->collectionSoundCall();
}

// ---- footstep parameter ----

void PlayerCtrl::setFootParameter(GroundType type, float value) {
    StudioEventEmitter* emitter = studio.get();
    if (!emitter) {
        engine::log::warning("{}: PlayerCtrl.studio is not set; the character's footstep sounds are missing", name());
        return;
    }
    const auto n = static_cast<int32_t>(type);
    if (n >= 0 && n <= 4) {
        engine::log::info("구방식 발소리 사용하지 않음");
        return;
    }
    if (const char* parameter = footParameter(type)) emitter->SetParameter(parameter, value);
}

void PlayerCtrl::describe(engine::Describer<PlayerCtrl>& d) {
    d.base<GameObjectParent>();
    d.state("thirdPersonChar", &PlayerCtrl::thirdPersonChar);
    d.field("playerSpeed", &PlayerCtrl::playerSpeed);
    d.field("playerSpeedChanger", &PlayerCtrl::playerSpeedChanger);
    d.state("rigid", &PlayerCtrl::rigid);
    d.state("agent", &PlayerCtrl::agent);
    d.state("rememberAgent", &PlayerCtrl::rememberAgent);
    d.state("animator", &PlayerCtrl::animator);
    d.state("speedReductions", &PlayerCtrl::speedReductions);
    d.state("disperse", &PlayerCtrl::disperse);
    d.field("playerMirror", &PlayerCtrl::playerMirror);
    d.state("originController", &PlayerCtrl::originController);
    d.field("hip", &PlayerCtrl::hip);
    d.state("item", &PlayerCtrl::item);
    d.state("itemTag", &PlayerCtrl::itemTag);
    d.state("navRotateLockOff", &PlayerCtrl::navRotateLockOff);
    d.state("isGameOver", &PlayerCtrl::isGameOver);
    d.state("actionList", &PlayerCtrl::actionList);
    d.field("headLookAt", &PlayerCtrl::headLookAt);
    d.field("bodyIK", &PlayerCtrl::bodyIK);
    d.state("read_IsIK", &PlayerCtrl::read_IsIK);
    d.field("focusIKs", &PlayerCtrl::focusIKs);
    d.field("bodyTran", &PlayerCtrl::bodyTran);
    d.state("headFocusOn", &PlayerCtrl::headFocusOn);
    d.field("ceilingObj", &PlayerCtrl::ceilingObj);
    d.state("rotateTween", &PlayerCtrl::rotateTween);
    d.field("rotateSpeed", &PlayerCtrl::rotateSpeed);
    d.field("ladderSpeedParcent", &PlayerCtrl::ladderSpeedParcent);
    d.field("ladderSpeed", &PlayerCtrl::ladderSpeed);
    d.field("tweenSpeed", &PlayerCtrl::tweenSpeed);
    d.field("ladderCount", &PlayerCtrl::ladderCount);
    d.state("ladderNowCount", &PlayerCtrl::ladderNowCount);
    d.state("ladderTween", &PlayerCtrl::ladderTween);
    d.state("isLadder", &PlayerCtrl::isLadder);
    d.state("source", &PlayerCtrl::source);
    d.field("footSet", &PlayerCtrl::footSet);
    d.field("groundType", &PlayerCtrl::groundType);
    d.state("useFootSet", &PlayerCtrl::useFootSet);
    d.field("studio", &PlayerCtrl::studio);
    d.field("FootSoundMute", &PlayerCtrl::FootSoundMute);
    d.field("footAction", &PlayerCtrl::footAction);
    d.field("fmodSound", &PlayerCtrl::fmodSound);
    d.state("speedRamp", &PlayerCtrl::speedRamp);
    d.method("aniMoveStop", &PlayerCtrl::aniMoveStop);
    d.method("aniMoveStart", &PlayerCtrl::aniMoveStart);
    d.method("moveStart", &PlayerCtrl::moveStart);
    d.method("playerReset", &PlayerCtrl::playerReset);
    d.method("actionCall", &PlayerCtrl::actionCall);
    // Only the one-argument overload can be reached by name; the smooth change has to be called
    // from code.
    d.method("playerSpeedChange", static_cast<void (PlayerCtrl::*)(float)>(&PlayerCtrl::playerSpeedChange));
    d.method("changeNavAgent", &PlayerCtrl::changeNavAgent);
    d.method("removeAction", static_cast<void (PlayerCtrl::*)(engine::Transform*)>(&PlayerCtrl::removeAction));
    d.method("removeAction", static_cast<void (PlayerCtrl::*)(const std::string&)>(&PlayerCtrl::removeAction));
    d.method("resetItem", &PlayerCtrl::resetItem);
    d.method("rotationLockOn", &PlayerCtrl::rotationLockOn);
    d.method("rotationLockOff", &PlayerCtrl::rotationLockOff);
    d.method("gripOn", &PlayerCtrl::gripOn);
    d.method("gripOff", &PlayerCtrl::gripOff);
    d.method("resetAniCtrl", &PlayerCtrl::resetAniCtrl);
    d.method("removeActionAll", &PlayerCtrl::removeActionAll);
    d.method("resetNavAgent", &PlayerCtrl::resetNavAgent);
    d.method("resetPlayer", static_cast<void (PlayerCtrl::*)(const std::string&)>(&PlayerCtrl::resetPlayer));
    // Animation events of the character's clips and delayed calls reach these by name.
    d.method("LadderUP", &PlayerCtrl::LadderUP);
    d.method("LadderDOWN", &PlayerCtrl::LadderDOWN);
    d.method("ladderDOWNTurn", &PlayerCtrl::ladderDOWNTurn);
    // LadderDOWN asks for this one by name through invoke.
    d.method("LadderEnd", &PlayerCtrl::LadderEnd);
    d.method("rotateHalfLeft", &PlayerCtrl::rotateHalfLeft);
    d.method("rotateHalfRight", &PlayerCtrl::rotateHalfRight);
    d.method("turn180", &PlayerCtrl::turn180);
    d.method("ceilingOff", &PlayerCtrl::ceilingOff);
    d.method("divingOn", &PlayerCtrl::divingOn);
    d.method("divingOff", &PlayerCtrl::divingOff);
    d.method("RunSound", &PlayerCtrl::RunSound);
    d.method("soundOff", &PlayerCtrl::soundOff);
    d.method("soundCall", &PlayerCtrl::soundCall);
    d.method("CollectionGrabSound", &PlayerCtrl::CollectionGrabSound);
}
QMR_REGISTER(PlayerCtrl);

} // namespace qmr
