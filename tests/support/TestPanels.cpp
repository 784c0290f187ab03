#include "support/TestPanels.h"

#include "actions/ActionEvent.h"
#include "frame/UISceneManager.h"
#include "reflect/Describer.h"

#include <fmt/format.h>

namespace qmr::test {

// One static list rather than one per panel, so the order of calls across different panels can be
// checked. It lives as long as the process, not as long as a world.
std::vector<std::string> TestPanels::calls;

std::string TestPanels::nodeName(const ActionEvent* node) { return node ? node->name() : "-"; }

namespace {

void record(std::string text) { TestPanels::calls.push_back(std::move(text)); }
std::string names(ActionEvent* a, ActionEvent* b, ActionEvent* c, ActionEvent* d) {
    return fmt::format("{} {} {} {}", TestPanels::nodeName(a), TestPanels::nodeName(b), TestPanels::nodeName(c),
                       TestPanels::nodeName(d));
}

} // namespace

// Looks up with find, so asking for an unknown number does not add a row. With rows {3: 2.5},
// number 3 gives 2.5 and number 4 gives -1.
float TestHint::setTipNum(int callNum) {
    record(fmt::format("setTipNum {}", callNum));
    auto row = rows.find(callNum);
    return row == rows.end() ? -1.0f : row->second;
}

void TestHint::hintChange() {
    record("hintChange");
    if (UISceneManager* hub = UISceneManager::instens.get()) hub->resetHintTime();
}

// Adds to shownTimes and not to calls. A missing hub and a hub without a time both add "", so the
// list's length still equals the number of refreshes.
void TestHint::setButtonText() {
    UISceneManager* hub = UISceneManager::instens.get();
    shownTimes.push_back(hub ? hub->HintTime().value_or("") : "");
}

void TestPauseMenu::hintBtnOn() { record("hintBtnOn"); }
void TestPauseMenu::hintBtnOff() { record("hintBtnOff"); }

void TestDialogue::setDialogueNum(const ScriptData& scriptData) {
    last = scriptData;
    record(fmt::format("setDialogueNum {}", scriptData.callNum));
}
void TestDialogue::nextText() { record("nextText"); }

void TestNarration::setMessageNumber(int callNum, ActionEvent* a, ActionEvent* b, ActionEvent* c, ActionEvent* d) {
    record(fmt::format("setMessageNumber {} {}", callNum, names(a, b, c, d)));
}

void TestStageName::setStage(int callNum, ActionEvent* a, ActionEvent* b, ActionEvent* c, ActionEvent* d) {
    record(fmt::format("setStage {} {}", callNum, names(a, b, c, d)));
}

// The arguments are moved into given first, so the signs must be read from given and not from the
// emptied parameters. Message 7 with only inEnd and outEnd set is recorded as "setTutorialNum 7
// -+-+".
void TestTutorial::setTutorialNum(int messageNum, PanelCall inStart, PanelCall inEnd, PanelCall outStart, PanelCall outEnd) {
    given = {std::move(inStart), std::move(inEnd), std::move(outStart), std::move(outEnd)};
    std::string set;
    for (const PanelCall& c : given) set += c ? "+" : "-";
    record(fmt::format("setTutorialNum {} {}", messageNum, set));
}

void TestGimmickViewer::setGimmickNum(int nextgimmickNum, ActionEvent* endAction) {
    record(fmt::format("setGimmickNum {} {}", nextgimmickNum, TestPanels::nodeName(endAction)));
}

void TestCollection::setPhotoNum(const std::string& photoTag, int pieceNum) {
    record(fmt::format("setPhotoNum {} {}", photoTag, pieceNum));
}

// Drops the callbacks of an earlier fade, so fire does nothing after a fade that was given nodes.
void TestFade::setFadeAction(engine::Color color, float time, float alpha, ActionEvent* a, ActionEvent* b, ActionEvent* c,
                             ActionEvent* d) {
    given.clear();
    record(fmt::format("setFadeAction {},{},{},{} {} {} {}", color.r, color.g, color.b, color.a, time, alpha, names(a, b, c, d)));
}

// The entry ends in four signs instead of four node names, which shows the overload used: a fade
// with only the first and last callback ends in "+--+".
void TestFade::setFadeAction(engine::Color color, float time, float alpha, PanelCall a, PanelCall b, PanelCall c,
                             PanelCall d) {
    given = {std::move(a), std::move(b), std::move(c), std::move(d)};
    std::string set;
    for (const PanelCall& call : given) set += call ? "+" : "-";
    record(fmt::format("setFadeAction {},{},{},{} {} {} {}", color.r, color.g, color.b, color.a, time, alpha, set));
}

void TestFade::offFadeOut(float time) { record(fmt::format("offFadeOut {}", time)); }

// An index beyond the kept callbacks, or an empty one, is passed over. The callback is not
// removed, so firing the same index again runs it again.
void TestFade::fire(size_t index) {
    if (index < given.size() && given[index]) given[index]();
}

void TestButtons::dontInputOn() { record("dontInputOn"); }
void TestButtons::dontInputOff() { record("dontInputOff"); }

// The "screen" and "pager" prefixes keep the two resetStage calls apart in the shared list.
void TestStageScreen::init() { record("screen init"); }
void TestStageScreen::resetStage() { record("screen resetStage"); }
void TestStageScreen::optionCall() { record("screen optionCall"); }

void TestStagePager::resetStage() { record("pager resetStage"); }

QMR_REGISTER(TestHint);
QMR_REGISTER(TestPauseMenu);
QMR_REGISTER(TestDialogue);
QMR_REGISTER(TestNarration);
QMR_REGISTER(TestStageName);
QMR_REGISTER(TestTutorial);
QMR_REGISTER(TestGimmickViewer);
QMR_REGISTER(TestCollection);
QMR_REGISTER(TestFade);
QMR_REGISTER(TestButtons);
QMR_REGISTER(TestStageScreen);
QMR_REGISTER(TestStagePager);

} // namespace qmr::test
