#pragma once
// Small concrete panels for the hub's registry. Placed under the hub, each registers itself at
// start-up through its init, as the game's panels do, and writes every call it gets into
// TestPanels::calls ("name" or "name args"), in order. Naming a kind in a test links it in.
#include "interface/HubPanels.h"

#include <map>
#include <string>
#include <vector>

namespace qmr::test {

struct TestPanels {
    static std::vector<std::string> calls;
    /// "name" of a node, or "-" for none.
    static std::string nodeName(const ActionEvent* node);
};

/// Answers setTipNum from `rows` (number -> wait), -1 for other numbers; hintChange restarts the
/// hub's timer as the real button does; setButtonText also records the hub's HintTime.
class TestHint : public Hint_Confirm {
public:
    std::map<int, float> rows;
    std::vector<std::string> shownTimes;  // HintTime at each refresh, "" for nothing
    float setTipNum(int callNum) override;
    void hintChange() override;
    void setButtonText() override;
    static void describe(engine::Describer<TestHint>& d) { d.base<Hint_Confirm>(); }
};

class TestPauseMenu : public PauseMenu {
public:
    void hintBtnOn() override;
    void hintBtnOff() override;
    static void describe(engine::Describer<TestPauseMenu>& d) { d.base<PauseMenu>(); }
};

class TestDialogue : public DialogueMessage {
public:
    ScriptData last;
    void setDialogueNum(const ScriptData& scriptData) override;
    void nextText() override;
    static void describe(engine::Describer<TestDialogue>& d) { d.base<DialogueMessage>(); }
};

class TestNarration : public NarrationMessage {
public:
    void setMessageNumber(int callNum, ActionEvent* a, ActionEvent* b, ActionEvent* c, ActionEvent* d) override;
    static void describe(engine::Describer<TestNarration>& d) { d.base<NarrationMessage>(); }
};

class TestStageName : public StageName {
public:
    void setStage(int callNum, ActionEvent* a, ActionEvent* b, ActionEvent* c, ActionEvent* d) override;
    static void describe(engine::Describer<TestStageName>& d) { d.base<StageName>(); }
};

/// Keeps the four callbacks it was given.
class TestTutorial : public TutorialControl {
public:
    std::vector<PanelCall> given;
    void setTutorialNum(int messageNum, PanelCall inStart, PanelCall inEnd, PanelCall outStart, PanelCall outEnd) override;
    static void describe(engine::Describer<TestTutorial>& d) { d.base<TutorialControl>(); }
};

class TestGimmickViewer : public GimmickGetViewer {
public:
    void setGimmickNum(int nextgimmickNum, ActionEvent* endAction) override;
    static void describe(engine::Describer<TestGimmickViewer>& d) { d.base<GimmickGetViewer>(); }
};

class TestCollection : public CollectionGet {
public:
    void setPhotoNum(const std::string& photoTag, int pieceNum) override;
    static void describe(engine::Describer<TestCollection>& d) { d.base<CollectionGet>(); }
};

/// Keeps the callbacks of its last setFadeAction, in fade order (in start, in end, out start, out end).
class TestFade : public FadeManager {
public:
    std::vector<PanelCall> given;
    void setFadeAction(engine::Color color, float time, float alpha, ActionEvent* a, ActionEvent* b, ActionEvent* c,
                       ActionEvent* d) override;
    void setFadeAction(engine::Color color, float time, float alpha, PanelCall a, PanelCall b, PanelCall c,
                       PanelCall d) override;
    void offFadeOut(float time) override;
    /// Runs given callback `index` when there is one.
    void fire(size_t index);
    static void describe(engine::Describer<TestFade>& d) { d.base<FadeManager>(); }
};

class TestButtons : public InGame_ButtonManager {
public:
    void dontInputOn() override;
    void dontInputOff() override;
    static void describe(engine::Describer<TestButtons>& d) { d.base<InGame_ButtonManager>(); }
};

class TestStageScreen : public StageSelect_Vantle {
public:
    void init() override;
    void resetStage() override;
    void optionCall() override;
    static void describe(engine::Describer<TestStageScreen>& d) { d.base<StageSelect_Vantle>(); }
};

class TestStagePager : public StageSelectManagerParent {
public:
    void resetStage() override;
    static void describe(engine::Describer<TestStagePager>& d) { d.base<StageSelectManagerParent>(); }
};

} // namespace qmr::test
