// The debug layer: rows in automatic layout, presses taken at the next pass, the pass after
// lateUpdate, and clients that are switched off or destroyed.
#include "support/World.h"

#include "core/Transform.h"
#include "reflect/Describer.h"
#include "ui/DebugGui.h"

#include <string>
#include <vector>

namespace engine {

/// Draws `labels` as buttons (and one label line after them), recording each press it takes.
class GuiProbe : public Behaviour, public GuiClient {
public:
    std::vector<std::string> labels;
    std::vector<std::string> pressed;
    std::string late;  // set in lateUpdate, drawn as the label line
    // Incremented before it is printed, so the first frame's text is "late 1".
    int lateFrames = 0;

    // The probe is both a Behaviour and a GuiClient, so the same object is given for both
    // arguments.
    void start() override { DebugGui::current().add(*this, *this); }
    void lateUpdate() override { late = "late " + std::to_string(++lateFrames); }
    void onGUI(DebugGui& gui) override {
        // Equal labels still make one row each, and an entry is recorded for each row whose
        // button() returns true.
        for (const std::string& l : labels)
            if (gui.button(l)) pressed.push_back(l);
        gui.label(late);
    }
    static void describe(Describer<GuiProbe>& d) { d.field("labels", &GuiProbe::labels); }
};
QMR_REGISTER(GuiProbe);

namespace {

// "Start" appears twice in a on purpose: it lets the tests check which of two equal labels takes a
// press.
constexpr const char* kScene = R"({ "objects": [
    { "id": "a", "components": [ { "type": "GuiProbe", "fields": { "labels": ["Start", "Stop", "Start"] } } ] },
    { "id": "b", "components": [ { "type": "GuiProbe", "fields": { "labels": ["Chase"] } } ] } ] })";

TEST(DebugGui, RowsStackFromTheTopLeftAtAFixedHeightAfterLateUpdate) {
    qmr::test::World world;
    world.load(kScene);
    world.step();
    const std::vector<DebugGui::Item>& drawn = DebugGui::current().drawn();
    // Client a fills rows 0 to 3 with three buttons and its label, and b continues with rows 4 and
    // 5. Both labels read "late 1" because each probe keeps its own counter.
    const std::vector<std::string> texts{"Start", "Stop", "Start", "late 1", "Chase", "late 1"};
    // This must be an ASSERT: with a longer drawn list the loop below would read past the end of
    // texts.
    ASSERT_EQ(drawn.size(), texts.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].text, texts[i]) << "the label shows this frame's lateUpdate";
        EXPECT_EQ(drawn[i].rect.x, DebugGui::left);
        // The row index runs on across clients, so "Chase" is expected at top + 4 * rowHeight.
        EXPECT_EQ(drawn[i].rect.y, DebugGui::top + DebugGui::rowHeight * static_cast<float>(i));
        EXPECT_EQ(drawn[i].rect.height, DebugGui::rowHeight);
    }
    EXPECT_EQ(drawn[3].kind, DebugGui::Item::Kind::label);
}

TEST(DebugGui, APressIsTakenAtTheNextPassByTheFirstButtonOfThatLabel) {
    qmr::test::World world;
    world.load(kScene);
    world.step();
    GuiProbe& a = world.get<GuiProbe>("a");
    GuiProbe& b = world.get<GuiProbe>("b");
    DebugGui& gui = DebugGui::current();
    // Pressing only leaves a request; the probes learn of it when onGUI runs during the next step.
    gui.press("Start");
    gui.press("Chase");
    EXPECT_TRUE(a.pressed.empty()) << "nothing before the pass";
    world.step();
    EXPECT_EQ(a.pressed, std::vector<std::string>{"Start"});
    EXPECT_EQ(b.pressed, std::vector<std::string>{"Chase"});
    // Items 0 and 2 are the two "Start" rows, and one press marks only the first.
    EXPECT_TRUE(gui.drawn()[0].pressed);
    EXPECT_FALSE(gui.drawn()[2].pressed);
    // A second pass without a new press must leave the count at 1, which shows that the request
    // was used up.
    world.step();
    EXPECT_EQ(a.pressed.size(), 1u) << "a press counts once";

    gui.press("Nowhere");
    world.step();
    bool warned = false;
    // The whole text is compared, so a change to the warning's wording has to be made here too.
    for (const std::string& t : world.logTexts()) warned = warned || t == "DebugGui: no button \"Nowhere\" to press";
    EXPECT_TRUE(warned);
}

TEST(DebugGui, ClientsSwitchedOffDrawNothingAndDestroyedOnesAreDropped) {
    qmr::test::World world;
    world.load(kScene);
    world.step();
    DebugGui& gui = DebugGui::current();
    world.get<GuiProbe>("a").setEnabled(false);
    world.step();
    EXPECT_FALSE(gui.hasButton("Start"));
    EXPECT_TRUE(gui.hasButton("Chase"));
    // With a skipped, item 0 is b's "Chase", which moves up from row 4 to the top.
    EXPECT_EQ(gui.drawn()[0].rect.y, DebugGui::top) << "the layout starts again with the first client that draws";
    // Switching a back on brings "Start" back without a new add(), so being disabled does not end
    // its registration, whereas destroying b removes "Chase" for good.
    world.get<GuiProbe>("a").setEnabled(true);
    destroy(world.object("b"));
    world.step(2);
    EXPECT_TRUE(gui.hasButton("Start"));
    EXPECT_FALSE(gui.hasButton("Chase"));
}

TEST(DebugGui, DrawingOutsideThePassIsRefused) {
    qmr::test::World world;
    DebugGui& gui = DebugGui::current();
    // No pass is running yet, so the call returns false. The step then draws an empty list, as no
    // client exists and the refused button was not kept.
    EXPECT_FALSE(gui.button("Start"));
    world.step();
    EXPECT_TRUE(gui.drawn().empty());
}

} // namespace
} // namespace engine
