#pragma once
// The input hub of a stage scene, a component on the tap marker. Every frame it reads the pointer or
// the joypad, moves the marker to the world point that was hit and hands (target, drag) to the
// handler of the current PointState; it also holds what is under control (gimmicks, selectable
// objects, rides), the two input locks, the move-superseded callback and the running highlights.
//
// Index
//   records ........ InputTypeState, MoveMask, OutLineH
//   input paths .... inputMouseControl, inputJoypadControl, the marker's trigger
//   dispatch ....... checkMoveState and its eight handlers
//   hand-over ...... onGimmic, setGimmic, setVantleGimmick, setRide, onPlayer, removeSEventObject, resets
//   locks .......... inputLockOn/Off, joyMoveLockOn/Off, joyCheckState
//   highlight ...... setOutLine, outLineOff, OutlineVantle
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "frame/Multicast.h"
#include "gimmicks/GimmickInterfaces.h"
#include "math/Color.h"
#include "math/Ray.h"
#include "math/Vector.h"
#include "player/ControlTargets.h"
#include "player/MoveStates.h"
#include "time/Routine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Image;
class Renderer;
class Transform;
}

namespace qmr {

class PlayerCtrl;

enum class InputTypeState : int32_t { mouse = 0, joypad = 1 };

constexpr auto enumEntries(InputTypeState) {
    return std::to_array<engine::EnumEntry<InputTypeState>>(
        {{InputTypeState::mouse, "mouse"}, {InputTypeState::joypad, "joypad"}});
}

/// The layer mask that taps are cast against in one PointState. The class-wide table lives for the
/// whole run; a scene's records replace their states' entries.
struct MoveMask {
    PointState pointState = PointState::Player;
    uint32_t layer = 0xFFFFFFFFu;

    static std::map<PointState, uint32_t>& maskList();
    /// Replaces the entry of this record's state, or adds it.
    void setMoveMask() const;

    static void describe(engine::Describer<MoveMask>& d);
};

/// Holder of the object the joypad acts on in the Player and Mirror states; its operations do nothing.
class OutLineH : public engine::Behaviour {
public:
    engine::Ref<GameObjectParent> target;
    engine::Ref<engine::Collider> coll;

    void setRenderer(GameObjectParent* obj, engine::Collider* coll);
    void resetRenderer();

    static void describe(engine::Describer<OutLineH>& d);
};

class MovePoint : public GameObjectParent {
public:
    /// One highlighted renderer: its materials pulse between white and black until switched off.
    class OutlineVantle {
    public:
        struct matColorSet {
            /// The renderer whose own material instance this is.
            engine::Ref<engine::Renderer> rememberMat;
            /// Each material's emission colour as first seen in this scene visit.
            static std::map<const engine::Renderer*, engine::Color>& rememberColor();

            explicit matColorSet(engine::Renderer& mat);
            void resetMatColor() const;
        };

        std::vector<matColorSet> matList;
        bool isOutline = false;
        bool finished = false;  // the pulse has restored the colours and ended

        void outlineSet(engine::Renderer* renderer);
        void outlineOff();
        /// The pulse, one step at the end of each frame; restores the colours once switched off.
        engine::Routine outLiner();
    };

    // ---- scene values and state, in declared order ----
    InputTypeState inputType = InputTypeState::mouse;
    PointState pointState = PointState::Player;  // what taps control
    static engine::Ref<MovePoint> instens;
    engine::Ref<engine::Animator> aniPointer;    // the marker's animator
    engine::Ref<PlayerCtrl> ctrlPlayer;          // set by GameManager
    bool isInputLock = false;                     // while set no input is read
    engine::Ray pointRay;                         // the last camera ray
    engine::Vector3 pointHitPoint;                // where the last ray hit
    /// Told when the player's intent changes (a new tap, drag or stop); fired once, then emptied.
    Multicast<> moveCheck;
    engine::Ref<EventObject> ctrlGimmic;
    engine::Ref<SEventObject> ctrlVantleGimmic;
    engine::Ref<EventObjectRotateBox> rotateGimmic;
    engine::Ref<RideParent> rideObject;
    engine::Ref<I_PlayableSet> rideObjectNew;     // preferred over rideObject
    engine::Ref<MirrorAgent> mirrorAgent;
    std::vector<MoveMask> masks;                  // the layer mask of each state
    engine::Ref<OutLineH> outliner;
    bool isMovieREC = false;                      // recording: marker hidden, taps highlight nothing
    engine::Ref<engine::Collider> myColl;         // the marker's own trigger
    double dragTime = 0;                          // game time when a held press may be sampled again
    engine::Vector3 axisValue;                    // this frame's stick vector
    engine::Ref<engine::Transform> mainCamTran;
    float agoMoveRange = 0;                       // the stick's length in the previous frame
    bool isJoyCancle = false;                     // the stick has acted since it was last at rest
    std::vector<engine::Ref<engine::GameObject>> selectColliderIndex;  // objects highlighted inside the marker
    engine::Ref<engine::GameObject> indexGameObj;                       // where the last pad button went
    JoyState joyState = JoyState::Idle;           // what the stick drives
    bool isJoyMoveLock = false;                   // while set the stick moves nothing
    engine::Ref<engine::Image> cursor;            // aiming cursor of a throw
    float screenWidth = 0, screenWidthUnit = 0, screenHeight = 0, screenHeightUnit = 0;
    float cursorSpeed = 30;
    /// Every running highlight's switch-off; firing it ends them all.
    Multicast<> outLineCheck;
    static bool isGimmickSelect;                  // the last tap in Player picked something to use

    // ---- life ----
    void awake() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // ---- input paths ----
    void checkInputTypeInit();
    bool IsPointerOverUIObject() const;
    void inputMouseControl();
    void inputJoypadControl();
    engine::GameObject* getTargetCollider() const;
    void joyCheckState(engine::Transform* target);
    void setJoyState(JoyState state) { joyState = state; }
    JoyState getJoyState() const { return joyState; }
    bool isOutlineObj() const;
    void outLineActionCall();
    void moveCollOn();
    void moveCollOff();

    // ---- dispatch ----
    void checkMoveState(engine::Transform* target, bool drag);

    // ---- hand-over ----
    void onGimmic(engine::Transform* gimmickTran, const std::string& tag);
    bool onGimmic(engine::Transform* gimmickTran, PointState pState, JoyState jState);
    template <class T> void setGimmic(int kind, T* obj, JoyState joyType, bool joyLock);
    void setVantleGimmick(SEventObject* sItem);
    void setRide(RideParent* rideCtrl);
    void setRideNew(I_PlayableSet* rideCtrlNew);
    void onPlayer(engine::Transform* gimmickTran);
    void removeSEventObject(engine::Transform* sGimmick);
    /// Control back to the player: held objects dropped, the player's focus, agent, grip and
    /// (with `rotateUnLock`) freeze released, input unlocked 0.3 real seconds later with `moveUnLock`.
    void resetPlayer(bool moveUnLock, bool rotateUnLock, float outLineOff, bool isResetIK);
    /// The full reset with focus release, then the input lock cleared `moveLockOffDelay` real seconds later.
    void resetPlayer(float moveLockOffDelay);
    /// Control back to the player after a character switch; no path is stopped and no lock released.
    void resetMovePoint();
    void checkMoveStateSandPlayer();
    engine::Transform* getPlayer() const;
    RideParent* getRide() const { return rideObject.get(); }
    PointState getPointState() const { return pointState; }

    // ---- moving the marker from code ----
    void setMovingPoint(engine::Transform* targetTran);
    void setMovingPointEnforcement(engine::Transform* targetTran);
    void goMovePoint();
    /// Highlights off; stops the controlled body's path (none in Mirror); with `moveCheckReset`
    /// fires and empties moveCheck.
    void followObjStop(bool moveCheckReset);

    // ---- locks ----
    void inputLockOn();
    /// Clears the input lock at once.
    void inputLockOff();
    /// Clears the input lock after `time` real seconds (stopped time does not hold it). Pending
    /// unlocks are never cancelled.
    void inputLockOff(float time);
    bool getMoveLockCheck() const { return isInputLock; }
    void joyMoveLockOn() { isJoyMoveLock = true; }
    void joyMoveLockOff() { isJoyMoveLock = false; }

    // ---- marker and highlight ----
    void pointerAni();
    void playerOutLineClear() {}
    void setOutLine(const std::vector<engine::Ref<engine::Renderer>>& outlineObjs);
    void setOutLine(GameObjectParent*, engine::Collider*) {}
    void outLineOff();
    void outLineOff(const std::vector<engine::Ref<engine::Renderer>>&) { outLineOff(); }

    static void describe(engine::Describer<MovePoint>& d);

private:
    void playerCtrl(engine::Transform* target, bool drag);
    void moveGimmicCtrl(engine::Transform* target, bool drag);
    void buttonGimmicCtrl(engine::Transform* target, bool drag);
    void rotateGimmicCtrl(engine::Transform* target, bool drag);
    void itemGimmicCtrl(engine::Transform* target, bool drag);
    void rideGimmicCtrl(engine::Transform* target, bool drag);
    void sItemCtrl(engine::Transform* target, bool drag);
    void mirrorCtrl(engine::Transform* target, bool drag);

    void dropHeld();
    /// The gimmick or selectable object on `tran` is the one held.
    bool holds(engine::Transform* tran) const;
    void reenterMarker();
    /// The character taps walk: in Mirror the stage frame's player, else ctrlPlayer.
    PlayerCtrl* movedPlayer() const;
    void walkToMarker();
    void fireMoveCheck();
    void highlightsOff();
    void moveMarker(engine::Vector3 point);
    /// The ray cast against the current state's mask; false on no hit.
    bool castPointer(engine::Vector2 screenPixel, engine::Transform*& hitBody, engine::Transform*& hitCollider);
    void highlightOn(engine::GameObject& object);
    engine::Routine delayedUnlock(float time);

    std::vector<std::unique_ptr<OutlineVantle>> outlines_;  // running highlights, owned by the hub
};

template <class T> void MovePoint::setGimmic(int kind, T* obj, JoyState joyType, bool joyLock) {
    if (kind != 1) return;
    rotateGimmic = dynamic_cast<EventObjectRotateBox*>(obj);
    joyState = joyType;
    pointState = PointState::RotateGimmick;
    isJoyMoveLock = joyLock;
}

} // namespace qmr
