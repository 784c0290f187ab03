#pragma once
// Interface actions: nodes that make one request to the hub and go on with their chain, and two
// small fades of a widget. Without a hub a request is logged and skipped; the chain still runs.
//
// Index
//   panel switches ... ActionUIEnable
//   panels ........... ActionUIDialogueCall, ActionUIDialogueNext, ActionUINarrationCall,
//                      ActionUIStageStartCall, ActionUITutorialCall, ActionUIGimmickCall,
//                      ActionUIFadeCall, ActionUICollectionGet
//   hints, rewards ... ActionUIHintSet, ActionUIRewardCall
//   progress ......... ActionUISetStage, ActionUIAchievement
//   texts ............ ActionUIScriptSet
//   widget fades ..... ActionFadeImage, ActionFadeText
#include "actions/ActionEvent.h"
#include "frame/StageNum.h"
#include "frame/UIKind.h"
#include "frame/UISceneManager.h"
#include "interface/HubPanels.h"
#include "math/Color.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
}

namespace qmr {

class TextLocalizing;

/// The nodes a panel runs at the start and end of its fade in and of its fade out; the asking
/// node's own chain does not wait for them.
struct FadeCallbacks {
    engine::Ref<ActionEvent> callBackActionFadeInStart;
    engine::Ref<ActionEvent> callBackActionFadeInEnd;
    engine::Ref<ActionEvent> callBackActionFadeOutStart;
    engine::Ref<ActionEvent> callBackActionFadeOutEnd;

    template <class T> static void describeCallbacks(engine::Describer<T>& d) {
        d.field("callBackActionFadeInStart", &T::callBackActionFadeInStart);
        d.field("callBackActionFadeInEnd", &T::callBackActionFadeInEnd);
        d.field("callBackActionFadeOutStart", &T::callBackActionFadeOutStart);
        d.field("callBackActionFadeOutEnd", &T::callBackActionFadeOutEnd);
    }
};

/// Switches panel kinds on (enableList), then off (disableList), through the hub. NextScene in
/// either list releases a scene change waiting in the loader scene.
class ActionUIEnable : public ActionEvent {
public:
    std::vector<UIKind> enableList;
    std::vector<UIKind> disableList;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIEnable>& d);
};

/// Unlocks an achievement and reports the stage as cleared.
class ActionUIAchievement : public ActionEvent {
public:
    std::string global_ID;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIAchievement>& d);
};

/// A collection piece lying in the stage. Once its piece (or its whole photo) is found it is gone
/// for good: the object two levels above the node is deactivated when the scene loads.
class ActionUICollectionGet : public ActionEvent {
public:
    std::string photoTag;
    int pieceNum = 0;

    void awake() override;
    using ActionEvent::action;
    /// Records the piece, stops time in a stage and shows the pickup panel (closing it restarts
    /// time). Without the pickup panel registered time keeps running.
    void action() override;

    static void describe(engine::Describer<ActionUICollectionGet>& d);
};

/// Starts a dialogue; an empty Zuror speaker is the scene's player.
class ActionUIDialogueCall : public ActionEvent {
public:
    ScriptData scriptData;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIDialogueCall>& d);
};

class ActionUIDialogueNext : public ActionEvent {
public:
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIDialogueNext>& d);
};

/// A toggle: fades the screen in with its four callbacks, then, on the next use, out again.
class ActionUIFadeCall : public ActionEvent, public FadeCallbacks {
public:
    engine::Color color{0, 0, 0, 0};
    float time = 0;
    float alpha = 0;

    using ActionEvent::action;
    void action() override;
    /// A test run of the callbacks without a fade: each after 1 scaled second, in fade order.
    engine::Routine DebugFade();
    void startDebugFade();

    static void describe(engine::Describer<ActionUIFadeCall>& d);
};

/// Opens the gimmick viewer with the input locked (isUnBlock), or runs endAction at once. Without a
/// viewer registered the input is not locked (nothing would release it) and endAction runs at once.
class ActionUIGimmickCall : public ActionEvent {
public:
    int gimmickNum = 0;
    engine::Ref<ActionEvent> endAction;
    bool isUnBlock = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIGimmickCall>& d);
};

/// Chooses the stage's next hint, once for the node's life; later uses only chain.
class ActionUIHintSet : public ActionEvent {
public:
    StageHintCode hintStage = StageHintCode::Tutorial;
    int hintNum = 0;
    bool isTimeReset = false;
    float nextHintTime = 0;
    bool isSetCall = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIHintSet>& d);
};

class ActionUINarrationCall : public ActionEvent, public FadeCallbacks {
public:
    int scriptData = 0;  // the narration number

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUINarrationCall>& d);
};

/// Asks for a reward; the hub grants at once, so callBackAction runs before the chain.
class ActionUIRewardCall : public ActionEvent {
public:
    engine::Ref<ActionEvent> callBackAction;
    engine::Ref<ActionEvent> failAction;  // empty: a failure goes back to the menu scene
    AdType adtype = AdType::Front;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIRewardCall>& d);
};

/// Writes texts from the interface tables in the saved language, again on every language change
/// while it is enabled.
class ActionUIScriptSet : public ActionEvent {
public:
    enum class ScriptDataKind : int32_t { None = 0, Archievement = 1, GameStartUI = 2, InGameUI = 3 };

    struct TextSetLocalizing {
        ScriptDataKind dataKind = ScriptDataKind::None;
        int dataNum = 0;  // row position in the table; negative entries are skipped
        engine::Ref<qmr::TextLocalizing> TextLocalizing;

        static void describe(engine::Describer<TextSetLocalizing>& d);
    };

    ScriptDataKind dataKind = ScriptDataKind::None;
    int dataNum = 0;
    engine::Ref<qmr::TextLocalizing> TextLocalizing;
    std::vector<TextSetLocalizing> TextArr;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    using ActionEvent::action;
    void action() override;
    /// Writes the single text and the list.
    void setting();

    static void describe(engine::Describer<ActionUIScriptSet>& d);
};

constexpr auto enumEntries(ActionUIScriptSet::ScriptDataKind) {
    using K = ActionUIScriptSet::ScriptDataKind;
    return std::to_array<engine::EnumEntry<K>>(
        {{K::None, "None"}, {K::Archievement, "Archievement"}, {K::GameStartUI, "GameStartUI"}, {K::InGameUI, "InGameUI"}});
}

class ActionUISetStage : public ActionEvent {
public:
    StageNum setNextStage = StageNum::TEMPLE;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUISetStage>& d);
};

/// Shows the stage title card.
class ActionUIStageStartCall : public ActionEvent, public FadeCallbacks {
public:
    StageNum stage = StageNum::TEMPLE;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIStageStartCall>& d);
};

class ActionUITutorialCall : public ActionEvent {
public:
    int callNum = 0;
    engine::Ref<ActionEvent> InStart;
    engine::Ref<ActionEvent> InEnd;
    engine::Ref<ActionEvent> OutStart;
    engine::Ref<ActionEvent> OutEnd;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUITutorialCall>& d);
};

/// Tweens an image to an alpha (and, with isColorChange, a colour); chains after the fade unless
/// isNotWaitAction.
class ActionFadeImage : public ActionEvent {
public:
    float fadeValue = 0;
    float fadeTime = 0;
    engine::Ref<engine::Image> fadeImage;
    bool isColorChange = false;
    engine::Color changeColor = engine::Color::white();
    bool isNotWaitAction = false;

    using ActionEvent::action;
    void action() override;
    /// The delayed chain step.
    void nextActionCall();
    bool chainsAtOnce() const override { return isNotWaitAction; }

    static void describe(engine::Describer<ActionFadeImage>& d);
};

/// Tweens a text's alpha to endValue over delayTime scaled seconds and chains at once.
class ActionFadeText : public ActionEvent {
public:
    engine::Ref<engine::Text> fadeText;
    float endValue = 0;
    float delayTime = 0;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionFadeText>& d);
};

} // namespace qmr
