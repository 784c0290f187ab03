#pragma once
// Base of every gimmick the player walks to and uses. A tap turns its pivot toward the player and
// walks the player to its child trigger; on arrival the gimmick takes control of the input hub,
// points the player's IK at its focus points and runs its kind's step; every phase goes to the
// event relay on the same object, which runs the designer's graphs.
//
// Index
//   tap and walk ........ movePointClick, setPlayerCtrl, eventTriggerSettingON
//   use ................. lookAtMe, lookOn, nextGimmickReady, endGimmicAction, gimmickAction
//   release ............. focusOut, selectCancle
//   players ............. getPlayerCtrl, getPlayerTrans, setPlayer
//   pad ................. inputJoyBtn, inputJoyBtnA, inputJoyBtnB, thisMovePos
//   kinds' hooks ........ eventTriggerAction, lookOnChild, nextGimmickReadyChild, resetGimmic,
//                         resetPlayerIK, endGimmickActionChild, selectCancleChild
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "gimmicks/GetPlayerTran.h"
#include "gimmicks/GimmickInterfaces.h"
#include "player/FocusIK.h"
#include "player/MoveStates.h"
#include "time/Routine.h"

#include <optional>
#include <string>
#include <vector>

namespace qmr {

class ActionEvent;
class ActionMoving;
class EventTrigger;
class PlayerCtrl;
class StoryManagerBase;

class EventObject : public GameObjectParent, public GetPlayerTran, public CamRotate, public JoyPadInput {
public:
    engine::Ref<PlayerCtrl> playerCtrl;         // the player using this gimmick
    bool gimmickSelect = false;                  // the relay got gimmickSelectOn and not yet gimmickSelectOff
    bool manyUse = false;                        // may be used again (read by kinds)
    PointState pointState = PointState::Player;  // the hub's state on arrival, handed over by name
    bool lookMovePointLock = false;              // keep the input lock after the turn to face
    engine::Ref<EventObject> nextGimmick;        // handed over to when the turn to face ends
    bool nextGimmickEndAction = false;           // ending runs nextGimmick's end hook instead of ours
    engine::Ref<engine::GameObject> onNav;       // only logged
    std::vector<engine::Ref<engine::Transform>> focusPoint;  // IK points, found by object name ("Head")
    bool headFocusOff = false;                   // no head look-at on tap
    float hFocusRange = 4.5f;                    // range of the head look-at on tap
    std::vector<FocusIK> focusIns;               // IK targets set on arrival
    engine::Ref<engine::Transform> ik_Pivot;     // yawed to face the player on tap
    engine::Ref<StoryManagerBase> storyManager;  // the relay on the same object
    engine::Ref<EventTrigger> trigger;           // where the player stands; the first child trigger
    engine::Ref<ActionMoving> mover;             // walks the player to the trigger

    /// Creation step: finds the relay and the trigger, and adds the mover. Kinds with a creation
    /// step of their own call this one inside it.
    void awake() override;

    // ---- interfaces (kinds do not replace them) ----
    /// The player when `trans` is this gimmick's own transform, else nextGimmick's; else null.
    engine::Transform* getPlayerTrans(engine::Transform* trans) final;
    void camRotateBefore() final;
    void camRotateAfter(bool notEndAction) final;
    void setPlayer(engine::Transform* playerTran) final;

    // ---- tap and walk ----
    /// A tap on this gimmick; `playerTran` is the player's navigation agent.
    void movePointClick(engine::Transform* playerTran);
    /// Takes a player (tag "PLAYER" only) and points its head at the "Head" focus point.
    void setPlayerCtrl(engine::Transform* tran);
    /// The walker reached the trigger: control passes to this gimmick.
    void eventTriggerSettingON();

    // ---- use ----
    void nextGimmickReady(EventObject* eventObject);
    void endGimmicAction();
    void endGimmicAction(EventObject* eventObject);
    virtual void camRotation();
    virtual void gimmickAction();

    // ---- release ----
    /// Control left the gimmick: closes its trigger, the kind lets go, the selection closes.
    void focusOut();
    /// Cancels the selection without the select-off phase; with `resetAction` resets the relay's actions.
    void selectCancle(bool resetAction);
    virtual void resetGimmic() = 0;
    virtual void resetPlayerIK() = 0;

    // ---- players and points ----
    /// The player, when asked by this gimmick or by its nextGimmick; else null with a log line.
    PlayerCtrl* getPlayerCtrl(EventObject* eventObject);
    engine::Transform* findFocusPoint(const std::string& name) const;
    /// The pad marker goes to this gimmick.
    void thisMovePos();

    // ---- pad ----
    JoyState inputJoyBtn(BtnType btn, JoyState nowJoyState) override;
    virtual JoyState inputJoyBtnA(JoyState nowJoyState);
    virtual JoyState inputJoyBtnB(JoyState nowJoyState);

    static void describe(engine::Describer<EventObject>& d);

protected:
    EventObject() = default;

    virtual void eventTriggerAction() = 0;
    virtual void lookOnChild() = 0;
    virtual void nextGimmickReadyChild(EventObject* eventObject) = 0;
    /// True asks the base to release the player's rotation and the input lock.
    virtual bool endGimmickActionChild() = 0;
    virtual bool endGimmickActionChild(EventObject* eventObject) = 0;
    virtual void selectCancleChild() = 0;

    /// Turn to face: locks input, turns `targetTran` to face this gimmick in 0.5 s, waits 1 s of
    /// scaled time, releases input unless lookMovePointLock, then lookOn and the hand-over to
    /// nextGimmick. Abandoned during the wait (object off or destroyed), it releases the lock it
    /// took, unless lookMovePointLock, so the player is never left locked out.
    engine::Routine lookAtMe(engine::Ref<engine::Transform> targetTran);
    /// Starts lookAtMe as a routine of this gimmick.
    void startLookAtMe(engine::Transform* targetTran);
    void lookOn();
    void focusIn(const std::string& point, const std::string& focusIK, float range);
    /// The ik names of focusIns in order; nothing (not an empty list) when there are none.
    std::optional<std::vector<std::string>> playerIKName() const;
    void nextNavOn();

    /// Adds the walk-to-trigger mover to this object and aims it at `target` (arrival checked,
    /// destination forced, no slow-down), with this gimmick as the one it hands over to.
    void addMover(EventTrigger& target);
    /// Cancels the mover's walk (its arrival watch and slow-down).
    void stopMover();

private:
    void endUse(bool child, EventObject* eventObject);
    EventTrigger* walkTarget();
};

} // namespace qmr
