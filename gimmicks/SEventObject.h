#pragma once
// A selectable object ("SItem"): tapped to select, then operated through phases. Each phase runs
// the action the designer enabled for it in the phase table, told the phase's number; touch
// input goes to the table's input action and pad buttons to its button action.
//
// Index
//   phases ....... selectOn, selectCancle, selectOff, optionCall, startPhase ("start"), end, look,
//                  inputEnd, actionCallSEvent, OptionCheck
//   input ........ SetDestination, startPos, ingPos, endPos, focusOutRotate, inputJoyBtn, thisMovePos
//   other ........ shadowOn, shadowOff, getPlayerTrans, getActionChecker, getTargetActions, getTargetTran
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "gimmicks/GetPlayerTran.h"
#include "gimmicks/GimmickInterfaces.h"
#include "gimmicks/GimmickRecords.h"
#include "math/Vector.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qmr {

class ActionEvent;
class PlayerCtrl;

/// The phase number handed to a phase's action.
enum class ActionType : int32_t {
    ActiveOn = 0,
    ActiveOff = 1,
    SelectOn = 2,
    SelectCancle = 3,
    SelectOff = 4,
    Option = 5,
    Start = 6,
    End = 7,
    Look = 8,
    InputEnd = 9,
};

constexpr auto enumEntries(ActionType) {
    using A = ActionType;
    return std::to_array<engine::EnumEntry<ActionType>>({{A::ActiveOn, "ActiveOn"},
                                                          {A::ActiveOff, "ActiveOff"},
                                                          {A::SelectOn, "SelectOn"},
                                                          {A::SelectCancle, "SelectCancle"},
                                                          {A::SelectOff, "SelectOff"},
                                                          {A::Option, "Option"},
                                                          {A::Start, "Start"},
                                                          {A::End, "End"},
                                                          {A::Look, "Look"},
                                                          {A::InputEnd, "InputEnd"}});
}

/// How the input hub routes presses, drags and releases to a selected object.
enum class SObjectType : int32_t { None = 0, Move = 1, AniRotate = 2, MoveBox = 3 };

constexpr auto enumEntries(SObjectType) {
    using S = SObjectType;
    return std::to_array<engine::EnumEntry<SObjectType>>(
        {{S::None, "None"}, {S::Move, "Move"}, {S::AniRotate, "AniRotate"}, {S::MoveBox, "MoveBox"}});
}

class SEventObject : public GameObjectParent, public GetPlayerTran, public JoyPadInput {
public:
    /// The phase table: each phase's switch and the action it runs.
    struct IsActionCheck {
        bool isActiveOn = false;
        engine::Ref<ActionEvent> activeOnAction;
        bool isActiveOff = false;
        engine::Ref<ActionEvent> activeOffAction;
        bool isSelectOn = false;
        engine::Ref<ActionEvent> selectOnAction;
        bool isSelectCancle = false;
        engine::Ref<ActionEvent> selectCancleAction;
        bool isSelectOff = false;
        engine::Ref<ActionEvent> selectOffAction;
        bool isOption = false;
        engine::Ref<ActionEvent> option;
        bool isStartAction = false;
        engine::Ref<ActionEvent> startAction;
        bool isEndAction = false;
        engine::Ref<ActionEvent> endAction;
        bool isLookAction = false;
        engine::Ref<ActionEvent> lookAction;
        bool isBtnAction = false;
        engine::Ref<ActionEvent> btnAction;    // pad buttons
        bool isInputAction = false;
        engine::Ref<ActionEvent> inputAction;  // press, drag and release points, and the end of input

        void IsDebugSetting() {}
        static void describe(engine::Describer<IsActionCheck>& d);
    };

    std::vector<engine::Ref<engine::GameObject>> shadow;  // fake shadows
    SObjectType sType = SObjectType::None;
    engine::Ref<PlayerCtrl> playerCtrl;        // who selected it
    IsActionCheck isActionCheck;
    bool isFirst = false;                      // sMoveObj resolved
    std::vector<STargetAction> targetTrans;    // option targets
    engine::Ref<engine::Transform> targetTran; // last option target
    engine::Ref<GameObjectParent> sMoveObj;    // receives tapped points when it is an SMove
    engine::Ref<GameObjectParent> sMoveRef;    // sMoveObj as resolved on the first frame, when it is an SMove
    bool isDebug = false;                      // informational log lines

    /// First frame: resolves sMoveObj once (a later change of sMoveObj is not looked at), then
    /// the base's first-frame step.
    void start() override;

    // ---- phases ----
    void selectOn(PlayerCtrl* player);
    void selectCancle();
    void selectOff();
    void optionCall(engine::Transform* target);
    void optionCall();
    /// The "start" phase (named so in scene data).
    void startPhase();
    void end();
    void look();
    void inputEnd();
    void actionCallSEvent(ActionType type);
    /// Runs the first option entry whose target is `target`; false when none matches.
    bool OptionCheck(engine::Transform* target);

    // ---- input ----
    /// A tapped point: to the SMove receiver, else the player walks there.
    void SetDestination(engine::Vector3 point);
    /// Touch phases go to the input action while it is switched on; false when it is not.
    bool startPos(engine::Vector3 point);
    bool ingPos(engine::Vector3 point);
    bool endPos(engine::Vector3 point);
    /// The input action's end of input; true when there is no input action.
    bool focusOutRotate();
    JoyState inputJoyBtn(BtnType btn, JoyState nowJoyState) override;
    void thisMovePos();

    // ---- other ----
    void shadowOn();
    void shadowOff();
    /// The selecting player when asked with this object's own transform, else null.
    engine::Transform* getPlayerTrans(engine::Transform* trans) override;
    IsActionCheck& getActionChecker() { return isActionCheck; }
    std::vector<STargetAction>& getTargetActions() { return targetTrans; }
    engine::Transform* getTargetTran() { return targetTran.get(); }
    /// The receiver of tapped points resolved on the first frame; none before it, or when
    /// sMoveObj was unset or is not an SMove.
    SMove* sMove() const;

    virtual void selectOnAction();
    virtual void selectCancleAction();
    virtual void selectOffAction();
    virtual void optionAction();
    virtual void startAction();
    virtual void endAction();
    virtual void lookAction();
    virtual void inputEndAction();

    static void describe(engine::Describer<SEventObject>& d);

private:
    void runPhase(bool on, const engine::Ref<ActionEvent>& action, ActionType type, const char* field);
    void debugLog(const char* text) const;
};

/// One selected component, kept as a plain record.
struct SelectObj {
    engine::Ref<GameObjectParent> target;

    explicit SelectObj(GameObjectParent* target = nullptr) : target(target) {}
    static void describe(engine::Describer<SelectObj>& d);
};

} // namespace qmr
