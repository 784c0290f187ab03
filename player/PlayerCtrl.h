#pragma once
// The playable character (the hero, each switchable body, each mirror twin). It walks its
// navigation agent's path through the walking body, keeps the walking speed, freezes for scripted
// moves, holds the carried item and its tagged actions, relays animator parameters, points its
// head and hands at things, climbs, slides, crouches, turns, plays its footsteps, and ends the run
// on a game over.
//
// Index
//   walk and speed ...... SetDestinationMove, reductionSpeedAdd, reductionSpeedRemove, playerSpeedChange, onGround
//   freeze and agent .... rotationLockOn/Off, rotationLockOnNav/OffNav, moveStart, changeNavAgent, resetNavAgent,
//                         aniMoveStop, aniMoveStart, playerReset
//   item, grip, body .... setIem, getItem, resetItem, gripOn, gripOff, getHipTran, getBodyTran
//   animator ............ resetAniCtrl, sendAnimationParameter
//   tagged actions ...... setAction, removeActionAll, removeAction, actionCall
//   game over ........... gameOver, trapCatchAction
//   focus IK ............ setFocus, getFocus, getFocusSetting, resetPlayer, findFocusIk, setIKCor, setIKTween
//   ladder .............. ladderSetting, LadderUP, LadderDOWN, ladderDOWNTurn, LadderEnd
//   turns, slide, crouch  rotating, rotateHalfLeft/Right, turn180, divingOn/Off, ceilingOn/Off, ceilingOnOff
//   footsteps, sounds ... changeGroundType, setFootParameter, RunSound, soundOff, soundCall, CollectionGrabSound
#include "core/Ref.h"
#include "core/Transform.h"
#include "frame/GameObjectParent.h"
#include "frame/SceneMaps.h"
#include "gimmicks/GimmickInterfaces.h"
#include "gimmicks/GimmickRecords.h"
#include "gimmicks/TrapCatch.h"
#include "math/Vector.h"
#include "reflect/Codec.h"
#include "time/Routine.h"
#include "time/Scheduler.h"
#include "tween/Tween.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
class AudioClip;
class AudioSource;
class Rigidbody;
// The IK package's components: a head look-at solver (one weight) and a full-body solver with
// left and right hand effectors.
class HeadLookAtIK;
class FullBodyIK;
struct IKEffector;
} // namespace engine

namespace qmr {

class ActionEvent;
class NavAgent;
class StudioEventEmitter;
class ThirdPersonCharacter;
class dispersePixels;
struct AniParameter;
struct FocusIK;
/// Body parts other components ask the player for.
enum class PlayerBody : int32_t {
    Head = 0,
    LeftHand = 1,
    RightHand = 2,
    Hip = 3,
    Spine = 4,
    PlayerPivot = 5,
};

constexpr auto enumEntries(PlayerBody) {
    using B = PlayerBody;
    return std::to_array<engine::EnumEntry<PlayerBody>>({{B::Head, "Head"},
                                                          {B::LeftHand, "LeftHand"},
                                                          {B::RightHand, "RightHand"},
                                                          {B::Hip, "Hip"},
                                                          {B::Spine, "Spine"},
                                                          {B::PlayerPivot, "PlayerPivot"}});
}

/// Footstep surfaces. 0 to 4 belong to an older scheme the footstep event does not use.
enum class GroundType : int32_t {
    None = 0,
    Asphalt = 1,
    Snowy = 2,
    Dirten = 3,
    Wooden = 4,
    ice = 5,
    snow = 6,
    stone = 7,
    grass = 8,
    sand = 9,
    dirt = 10,
    wood = 11,
    brick = 12,
    room = 13,
    water = 14,
};

constexpr auto enumEntries(GroundType) {
    using G = GroundType;
    return std::to_array<engine::EnumEntry<GroundType>>(
        {{G::None, "None"},   {G::Asphalt, "Asphalt"}, {G::Snowy, "Snowy"}, {G::Dirten, "Dirten"},
         {G::Wooden, "Wooden"}, {G::ice, "ice"},       {G::snow, "snow"},   {G::stone, "stone"},
         {G::grass, "grass"}, {G::sand, "sand"},       {G::dirt, "dirt"},   {G::wood, "wood"},
         {G::brick, "brick"}, {G::room, "room"},       {G::water, "water"}});
}

/// A slow-down: the fraction taken off the walking speed while the player lists it. Its owner (a
/// mover, a gimmick, a creature) keeps the record and adds and removes that same instance. A copy
/// is another record; a record that goes away is dropped from the player's list.
class SpeedReduction {
public:
    float reductionSpeed = 0;

    SpeedReduction() = default;
    SpeedReduction(const SpeedReduction& other) : reductionSpeed(other.reductionSpeed) {}
    SpeedReduction& operator=(const SpeedReduction& other) {
        reductionSpeed = other.reductionSpeed;
        return *this;
    }
    /// Expires when this record goes away.
    std::weak_ptr<const void> lifetime() const { return alive_; }

    static void describe(engine::Describer<SpeedReduction>& d);

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

/// Engine-audio footstep clips for one surface.
struct footSoundSet {
    GroundType type = GroundType::None;
    std::vector<engine::Ref<engine::AudioClip>> footSounds;

    static void describe(engine::Describer<footSoundSet>& d);
};

/// Per focus slot (head, left hand, right hand): the running weight routine and weight tween.
struct isIKCheck {
    engine::RoutineId headCor = 0;
    engine::Tween headTween;
    engine::RoutineId leftHCor = 0;
    engine::Tween leftHTween;
    engine::RoutineId rightHCor = 0;
    engine::Tween rightHTween;

    static void describe(engine::Describer<isIKCheck>& d);
};

class PlayerCtrl : public GameObjectParent, public TrapCatch, public SMove {
public:
    /// A listed slow-down: the owner's record, while it lives, and its fade when one runs.
    struct ListedReduction {
        SpeedReduction* record = nullptr;
        std::weak_ptr<const void> alive;
        engine::RoutineId fade = 0;  // the running fade, 0 for none
        float original = 0;          // the record's value when its fade began
        bool live() const { return !alive.expired(); }
    };

    // ---- walk, speed, freeze, item, actions, game over ----
    engine::Ref<ThirdPersonCharacter> thirdPersonChar;  // the walking body on the same object
    float playerSpeed = 1;                              // factor on the agent's desired velocity
    float playerSpeedChanger = 1;                       // multiplier set by scripted speed changes
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<NavAgent> agent;          // the agent whose path is walked
    engine::Ref<NavAgent> rememberAgent;  // the character's own agent
    engine::Ref<engine::Animator> animator;
    std::vector<ListedReduction> speedReductions;  // active slow-downs
    engine::Ref<dispersePixels> disperse;          // enabled on a game over
    engine::Ref<PlayerCtrl> playerMirror;          // a twin whose animator also gets the triggers
    engine::Ref<engine::AnimatorController> originController;  // the animator's controller at creation
    engine::Ref<engine::Transform> hip;
    engine::Ref<Item> item;
    std::string itemTag;
    bool navRotateLockOff = false;  // frozen by rotationLockOn
    bool isGameOver = false;        // set once; the stage restarts
    std::vector<STargetAction> actionList;

    // ---- focus IK ----
    engine::Ref<engine::HeadLookAtIK> headLookAt;
    engine::Ref<engine::FullBodyIK> bodyIK;  // disabled at creation
    isIKCheck read_IsIK;
    /// Focus points: children named after the focus names ("HeadIK", "LeftHandIK", ...).
    std::vector<engine::Ref<engine::Transform>> focusIKs;
    /// Left hand, right hand, hip, head, spine.
    std::vector<engine::Ref<engine::Transform>> bodyTran;
    bool headFocusOn = false;  // the head follows a target by distance

    // ---- ladder, turns, slide, crouch, footsteps ----
    engine::Ref<engine::GameObject> ceilingObj;  // active while crouching
    engine::Tween rotateTween;
    float rotateSpeed = 0;  // degrees per second of the spin
    float ladderSpeedParcent = 1;
    float ladderSpeed = 0.425f;  // metres of one rung step at factor 1
    float tweenSpeed = 0.6f;     // seconds of one rung step at factor 1
    int32_t ladderCount = 3;
    int32_t ladderNowCount = 0;
    engine::Tween ladderTween;
    bool isLadder = false;
    engine::Ref<engine::AudioSource> source;  // added on first use
    std::vector<footSoundSet> footSet;
    GroundType groundType = GroundType::None;
    int32_t useFootSet = -1;  // index of the cached footSet entry for groundType; -1 for none
    engine::Ref<StudioEventEmitter> studio;  // the footstep event emitter
    bool FootSoundMute = true;               // mutes the engine-audio steps; the emitter plays regardless
    engine::Ref<ActionEvent> footAction;     // run on every step
    TagActionEventDictionary fmodSound;      // sound actions by tag

    // ---- life cycle ----
    /// Creation: componentSetting.
    void awake() override;
    /// First frame: registration for stopping time, the agent's first setting, the footstep surface.
    void start() override;
    /// The walk feed.
    void update() override;
    void timeStop() override;

    /// Takes the agent, IK, walking body, rigid body, animator and dispersal from the object.
    void componentSetting();

    // ---- walk and speed ----
    void SetDestinationMove(engine::Vector3 point) override;
    /// Lists the record unless it is listed, then recomputes the speed.
    void reductionSpeedAdd(SpeedReduction& reduction);
    /// Unlists the record; with `smooth` > 0 fades it out over `smooth` scaled seconds first.
    void reductionSpeedRemove(SpeedReduction& reduction, float smooth);
    /// Sets playerSpeed directly; it holds until the next recomputation.
    void playerSpeedChange(float speed);
    /// Sets playerSpeedChanger at once, or ramps it over `delay` scaled seconds when `smooth`.
    void playerSpeedChange(float endSpeed, bool smooth, float delay);
    bool onGround() const;
    /// playerSpeed = max(0, 1 - listed reductions) * playerSpeedChanger.
    void reductionCalculation();

    // ---- freeze and agent ----
    void rotationLockOn();
    void rotationLockOff();
    void rotationLockOnNav();
    void rotationLockOffNav();
    void moveStart();
    void changeNavAgent(NavAgent* newAgent);
    void resetNavAgent();
    void aniMoveStop();
    void aniMoveStart();
    void playerReset();

    // ---- item, grip, body ----
    void setIem(Item* setItem);
    Item* getItem() const;
    void resetItem();
    void gripOn();
    void gripOff();
    engine::Transform* getHipTran() const;
    /// The transform of `bodyName`; null for a value outside PlayerBody or a missing entry.
    engine::Transform* getBodyTran(PlayerBody bodyName);

    // ---- animator ----
    void resetAniCtrl();
    void sendAnimationParameter(const AniParameter& parameter);

    // ---- tagged actions ----
    /// Appends the entry; a tag already listed gets the new entry's index appended.
    void setAction(STargetAction action);
    void removeActionAll();
    void removeAction(const STargetAction& action);
    void removeAction(engine::Transform* target);
    void removeAction(const std::string& tag);
    void actionCall(const std::string& tag);

    // ---- game over ----
    void gameOver(GameOverType type);
    void trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) override;

    // ---- focus IK ----
    void setFocus(engine::Transform* target, const std::string& name, float range);
    float setFocus(const std::vector<FocusIK>& focus);
    void getFocus(const std::vector<FocusIK>& targets);
    void getFocusSetting(engine::Transform* target, const std::string& name);
    void resetPlayer(const std::string& focuses);
    void resetPlayer(const std::vector<std::string>& focuses, bool moveUnRock);
    engine::Transform* findFocusIk(const std::string& name) const;
    /// Holds `routine` in the slot of `name` (stopping the one held); enables and disables the
    /// full-body solver as the hand slots fill and empty.
    void setIKCor(const std::string& name, engine::RoutineId routine);
    /// Holds `tween` in the slot of `name`, pausing the one held.
    void setIKTween(const std::string& name, engine::Tween tween);

    // ---- ladder ----
    void ladderSetting(int32_t count, float type, float speed);
    void LadderUP();
    void LadderDOWN();
    void ladderDOWNTurn();
    void LadderEnd();

    // ---- turns, slide, crouch ----
    void rotating(float angle, float time);
    void rotateHalfLeft();
    void rotateHalfRight();
    void turn180();
    void divingOn();
    void divingOff();
    void ceilingOn();
    void ceilingOff();
    void ceilingOnOff(float delayTime);

    // ---- footsteps and sounds ----
    void changeGroundType(GroundType nextType);
    /// Sets the footstep event's parameter of surface `type` to `value`.
    void setFootParameter(GroundType type, float value);
    void RunSound();
    /// Mutes the engine-audio steps for `delay` scaled seconds.
    void soundOff(float delay);
    void soundCall(const std::string& tag);
    void CollectionGrabSound();

    static void describe(engine::Describer<PlayerCtrl>& d);

private:
    ListedReduction* listed(const SpeedReduction& reduction);
    void pruneReductions();
    engine::Routine reductionRemoveSmooth(SpeedReduction* record, std::weak_ptr<const void> alive, float smooth);
    engine::Routine speedChanger(float endSpeed, float delay);
    engine::Routine gameOverReset();
    void setAnimatorBool(const char* parameter, bool value);
    void setAnimatorFloat(const char* parameter, float value);
    /// A rung step: the height by `by` metres over `duration` seconds, out-back.
    engine::Tween heightTween(float by, float duration);
    /// Spins by `rotateValue` degrees about `direction` in the character's own space, at rotateSpeed.
    engine::Routine turnRotate(engine::Vector3 direction, float rotateValue);
    engine::Routine slide();
    engine::Routine slideEnd();
    engine::Routine soundMute(float delay);
    engine::IKEffector* handEffector(const std::string& slot) const;
    float headWeight() const;
    void setHeadWeight(float w);
    /// The focus point `point` goes back under the character, keeping where it is.
    void focusHome(const std::string& point);
    engine::Routine clingOn(std::string slot, float range);
    engine::Routine clingOff(std::string slot, float range);
    engine::Routine clingOnHead(float range);
    engine::Routine clingOffHead();
    engine::Routine focusing(float range);
    engine::RoutineId speedRamp = 0;  // the running speed ramp, 0 for none
};

} // namespace qmr
