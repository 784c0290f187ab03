#include "player/PlayerCtrl.h"

#include "actions/ActionEvent.h"
#include "actions/ActionGameFlow.h"
#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "frame/GameManager.h"
#include "frame/StudioEventEmitter.h"
#include "frame/UISceneManager.h"
#include "gimmicks/dispersePixels.h"
#include "log/Log.h"
#include "physics/Rigidbody.h"
#include "player/AnimationRecords.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "player/ThirdPersonCharacter.h"
#include "nav/NavMeshAgent.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cstddef>

namespace engine {

// The slow-down list is filled at run time by the records' owners; a dump shows each listed value.
template <> struct Codec<qmr::PlayerCtrl::ListedReduction> {
    static void read(const nlohmann::json&, qmr::PlayerCtrl::ListedReduction&, ReadContext& c) {
        c.error("slow-downs are listed at run time by their owners and cannot be set in scene data");
    }
    static nlohmann::json write(const qmr::PlayerCtrl::ListedReduction& r, WriteContext&) {
        if (!r.live()) return nullptr;
        return {{"reductionSpeed", r.record->reductionSpeed}, {"fading", r.fade != 0}};
    }
};

} // namespace engine

namespace qmr {

namespace {

float frameTime() { return engine::Engine::current().time().deltaTime(); }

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

void footSoundSet::describe(engine::Describer<footSoundSet>& d) { d.field("type", &footSoundSet::type); }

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
    componentSetting();
    const char* missing[4] = {};
    int count = 0;
    if (!agent) missing[count++] = "NavAgent";
    if (!thirdPersonChar) missing[count++] = "ThirdPersonCharacter";
    if (!rigid) missing[count++] = "Rigidbody";
    if (!animator) missing[count++] = "Animator";
    for (int i = 0; i < count; ++i)
        engine::log::warning("{}: PlayerCtrl finds no {} on its object; what needs it is skipped", name(), missing[i]);
}

void PlayerCtrl::componentSetting() {
    agent = getComponent<NavAgent>();
    rememberAgent = agent;
    thirdPersonChar = getComponent<ThirdPersonCharacter>();
    rigid = getComponent<engine::Rigidbody>();
    animator = getComponent<engine::Animator>();
    disperse = getComponent<dispersePixels>();
    originController = animator ? animator->runtimeAnimatorController.get() : nullptr;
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

PlayerCtrl::ListedReduction* PlayerCtrl::listed(const SpeedReduction& reduction) {
    for (ListedReduction& r : speedReductions)
        if (r.record == &reduction && r.live()) return &r;
    return nullptr;
}

void PlayerCtrl::pruneReductions() {
    std::erase_if(speedReductions, [](const ListedReduction& r) { return !r.live(); });
}

void PlayerCtrl::reductionCalculation() {
    pruneReductions();
    float x = 1;
    for (const ListedReduction& r : speedReductions) x -= r.record->reductionSpeed;
    playerSpeed = std::max(0.0f, x) * playerSpeedChanger;
}

void PlayerCtrl::reductionSpeedAdd(SpeedReduction& reduction) {
    if (!listed(reduction)) speedReductions.push_back({&reduction, reduction.lifetime()});
    reductionCalculation();
}

void PlayerCtrl::reductionSpeedRemove(SpeedReduction& reduction, float smooth) {
    ListedReduction* entry = listed(reduction);
    if (!entry) return;
    if (smooth > 0) {
        // One fade per record: a second request would take the faded value for the original.
        if (entry->fade != 0) return;
        entry->original = reduction.reductionSpeed;
        // The routine's first step recomputes (and may prune the list), so look the entry up again.
        const engine::RoutineId fade = startRoutine(reductionRemoveSmooth(&reduction, reduction.lifetime(), smooth));
        if (ListedReduction* again = listed(reduction)) again->fade = fade;
        return;
    }
    if (entry->fade != 0) {
        stopRoutine(entry->fade);
        reduction.reductionSpeed = entry->original;
    }
    std::erase_if(speedReductions, [&](const ListedReduction& r) { return r.record == &reduction; });
    reductionCalculation();
}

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
    if (alive.expired()) {
        reductionCalculation();
        co_return;
    }
    std::erase_if(speedReductions, [&](const ListedReduction& r) { return r.record == record; });
    record->reductionSpeed = v;
    reductionCalculation();
}

void PlayerCtrl::playerSpeedChange(float speed) { playerSpeed = speed; }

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
    navRotateLockOff = true;
    if (!rigid) componentSetting();
    if (MovePoint* hub = inputHub(*this, "rotationLockOn")) hub->followObjStop(true);
    if (engine::Rigidbody* body = rigid.get()) body->isKinematic = true;
    if (NavAgent* a = agent.get()) a->rotateLockOn();
}

void PlayerCtrl::rotationLockOff() {
    engine::log::info("회전 해제");
    if (ThirdPersonCharacter* body = thirdPersonChar.get(); body && !body->enabled()) body->setEnabled(true);
    if (engine::Rigidbody* body = rigid.get()) body->isKinematic = false;
    if (NavAgent* a = agent.get()) a->rotateLockOff();
    navRotateLockOff = false;
}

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

// ---- animator ----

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
        const std::string renamed = action.tag + std::to_string(i);
        engine::log::info("타겟이 중복값이 있습니다.{} 변경하겠습니다{}", action.tag, renamed);
        action.tag = renamed;
        i = static_cast<size_t>(-1);  // the new tag may meet an earlier entry: scan again
    }
    actionList.push_back(std::move(action));
}

void PlayerCtrl::removeActionAll() { actionList.clear(); }

void PlayerCtrl::removeAction(const STargetAction& action) {
    auto it = std::find_if(actionList.begin(), actionList.end(), [&](const STargetAction& e) {
        return e.target == action.target && e.action == action.action && e.tag == action.tag;
    });
    if (it != actionList.end()) actionList.erase(it);
}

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

void PlayerCtrl::setFocus(engine::Transform* target, const std::string& focusName, float) {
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
}

void PlayerCtrl::resetPlayer(const std::string& focuses) {
    if (focuses != "All") return setFocus(nullptr, focuses, 0);
    // Names first: a focus point may be destroyed while the list is walked.
    std::vector<std::string> names;
    for (const engine::Ref<engine::Transform>& t : focusIKs)
        if (t) names.push_back(t->gameObject().name());
    for (const std::string& n : names) setFocus(nullptr, n, 0);
}

// ---- footsteps ----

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
}
QMR_REGISTER(PlayerCtrl);

} // namespace qmr
