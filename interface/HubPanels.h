#pragma once
// The panels of the hub's subtree, as the hub sees them: what it hands each one and calls on it.
// Each panel registers itself with the hub from its init (the hub initialises its subtree at
// start-up), so the hub reaches a panel only once it is there; the concrete panels derive from
// these and supply the operations.
#include "core/Component.h"
#include "core/Ref.h"
#include "frame/I_Init.h"
#include "math/Color.h"
#include "reflect/Codec.h"
#include "reflect/SerializedMap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Transform;
}

namespace qmr {

class ActionEvent;

/// A speaker of a dialogue line; the dialogue rows name them as text.
enum class characterKind : int32_t {
    Zuror = 0,
    Crow = 1,
    Mom = 2,
    Dad = 3,
    Grm = 4,
    Cam1 = 5,
    Cam2 = 6,
    Cam3 = 7,
    Cam4 = 8,
    Car = 9,
    None = 10,
};

constexpr auto enumEntries(characterKind) {
    using K = characterKind;
    return std::to_array<engine::EnumEntry<characterKind>>({{K::Zuror, "Zuror"}, {K::Crow, "Crow"}, {K::Mom, "Mom"},
                                                            {K::Dad, "Dad"}, {K::Grm, "Grm"}, {K::Cam1, "Cam1"},
                                                            {K::Cam2, "Cam2"}, {K::Cam3, "Cam3"}, {K::Cam4, "Cam4"},
                                                            {K::Car, "Car"}, {K::None, "None"}});
}

using CharacterTransformDictionary = engine::SerializedMap<characterKind, engine::Ref<engine::Transform>>;

/// One dialogue request: which dialogue, who speaks, and what runs at its start and end.
struct ScriptData {
    int callNum = 0;  // dialogue number in the InGameDialogue table
    CharacterTransformDictionary charList;
    engine::Ref<ActionEvent> callBackStart;
    engine::Ref<ActionEvent> callBackEnd;

    static void describe(engine::Describer<ScriptData>& d);
};

/// A callback without arguments handed to a panel; empty for none.
using PanelCall = std::function<void()>;

/// Panels are I_Init components: init makes them known to the hub.
class HubPanel : public engine::Behaviour, public I_Init {
public:
    static void describe(engine::Describer<HubPanel>&) {}
};

/// The hint button and its popup.
class Hint_Confirm : public HubPanel {
public:
    void init() override;
    /// Selects the hint row numbered `callNum`; its next-hint wait in seconds, -1 for none.
    virtual float setTipNum(int callNum) = 0;
    /// Takes the selected hint: shows it and restarts the hub's hint timer.
    virtual void hintChange() = 0;
    /// Shows the countdown while one runs, else the hint-ready look.
    virtual void setButtonText() = 0;
    static void describe(engine::Describer<Hint_Confirm>& d) { d.base<HubPanel>(); }
};

class PauseMenu : public HubPanel {
public:
    void init() override;
    virtual void hintBtnOn() = 0;
    virtual void hintBtnOff() = 0;
    static void describe(engine::Describer<PauseMenu>& d) { d.base<HubPanel>(); }
};

class DialogueMessage : public HubPanel {
public:
    void init() override;
    virtual void setDialogueNum(const ScriptData& scriptData) = 0;
    virtual void nextText() = 0;
    static void describe(engine::Describer<DialogueMessage>& d) { d.base<HubPanel>(); }
};

class NarrationMessage : public HubPanel {
public:
    void init() override;
    virtual void setMessageNumber(int callNum, ActionEvent* cbFadeInStart, ActionEvent* cbFadeInEnd,
                                  ActionEvent* cbFadeOutStart, ActionEvent* cbFadeOutEnd) = 0;
    static void describe(engine::Describer<NarrationMessage>& d) { d.base<HubPanel>(); }
};

/// The stage title card.
class StageName : public HubPanel {
public:
    void init() override;
    virtual void setStage(int callNum, ActionEvent* cbFadeInStart, ActionEvent* cbFadeInEnd,
                          ActionEvent* cbFadeOutStart, ActionEvent* cbFadeOutEnd) = 0;
    static void describe(engine::Describer<StageName>& d) { d.base<HubPanel>(); }
};

class TutorialControl : public HubPanel {
public:
    /// Sets the hub's tutorialManager directly.
    void init() override;
    virtual void setTutorialNum(int messageNum, PanelCall inStart, PanelCall inEnd, PanelCall outStart,
                                PanelCall outEnd) = 0;
    static void describe(engine::Describer<TutorialControl>& d) { d.base<HubPanel>(); }
};

/// The gimmick viewer; `endAction` runs when it closes.
class GimmickGetViewer : public HubPanel {
public:
    void init() override;
    virtual void setGimmickNum(int nextgimmickNum, ActionEvent* endAction) = 0;
    static void describe(engine::Describer<GimmickGetViewer>& d) { d.base<HubPanel>(); }
};

/// The collection pickup panel; it records the found piece.
class CollectionGet : public HubPanel {
public:
    void init() override;
    virtual void setPhotoNum(const std::string& photoTag, int pieceNum) = 0;
    static void describe(engine::Describer<CollectionGet>& d) { d.base<HubPanel>(); }
};

/// The full-screen colour fade.
class FadeManager : public HubPanel {
public:
    void init() override;
    virtual void setFadeAction(engine::Color color, float time, float alpha, ActionEvent* fadeInStart,
                               ActionEvent* fadeInEnd, ActionEvent* fadeOutStart, ActionEvent* fadeOutEnd) = 0;
    virtual void setFadeAction(engine::Color color, float time, float alpha, PanelCall fadeInStart,
                               PanelCall fadeInEnd, PanelCall fadeOutStart, PanelCall fadeOutEnd) = 0;
    /// Fades back out over `time` seconds.
    virtual void offFadeOut(float time) = 0;
    static void describe(engine::Describer<FadeManager>& d) { d.base<HubPanel>(); }
};

/// Blocks and unblocks the older interface's in-game buttons.
class InGame_ButtonManager : public HubPanel {
public:
    void init() override;
    virtual void dontInputOn() = 0;
    virtual void dontInputOff() = 0;
    static void describe(engine::Describer<InGame_ButtonManager>& d) { d.base<HubPanel>(); }
};

/// The stage-select screen of the current interface; it registers on its first frame.
class StageSelect_Vantle : public engine::Behaviour {
public:
    void start() override;
    virtual void init() = 0;
    virtual void resetStage() = 0;
    virtual void optionCall() = 0;
    static void describe(engine::Describer<StageSelect_Vantle>&) {}
};

/// The older stage selection's pager, on the hub's stage-selection object.
class StageSelectManagerParent : public engine::Behaviour {
public:
    virtual void resetStage() = 0;
    static void describe(engine::Describer<StageSelectManagerParent>&) {}
};

} // namespace qmr
