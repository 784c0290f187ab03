// Interface actions: each makes its request to the hub's registered panel and chains on; without
// the panel the request is logged and skipped and the chain still runs.
#include "ActionGraph.h"

#include "actions/ActionUI.h"
#include "frame/GameManager.h"
#include "frame/TextLocalizing.h"
#include "frame/UISceneManager.h"
#include "player/MovePoint.h"
#include "save/SaveStore.h"
#include "services/Attribution.h"
#include "services/GameServices.h"
#include "support/TestPanels.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace qmr::test {
namespace {

using Calls = std::vector<std::string>;

// The object exists in both variants and just loses its component when `registered` is false, so
// references to its id still resolve. It starts inactive, which lets a test read `activeSelf()` as
// "a request has shown this panel".
Json panel(const std::string& id, const char* type, bool registered) {
    Json o = {{"id", id}, {"name", id}, {"active", false}, {"components", Json::array()}};
    if (registered) o["components"].push_back({{"type", type}});
    return o;
}

/// The hub with every test panel under it (or their objects alone), and "after" to chain to.
std::vector<Json> hubObjects(bool registered) {
    // The fields point at panels by id, so those ids must match the children below. The hint and
    // narration panels have no field here and are present as children alone.
    Json h = nodeObject("hub", "UISceneManager",
                        {{"dialogue", ref("dialoguePanel")},
                         {"stageStart", ref("titlePanel")},
                         {"tutorial", ref("tutorialPanel")},
                         {"getGimmick", ref("gimmickPanel")},
                         {"collection", ref("collectionPanel")},
                         {"fadeImage", {{"ref", "fade"}, {"component", "Image"}}}});
    // The fade object carries an Image in both variants, because the hub's `fadeImage` refers to
    // that component. Leaving out `TestFade` then removes the panel without breaking the image
    // reference.
    Json fade = panel("fade", "TestFade", registered);
    fade["components"].push_back({{"type", "Image"}});
    h["children"] = {panel("hint", "TestHint", registered),
                     panel("dialoguePanel", "TestDialogue", registered),
                     panel("narrationPanel", "TestNarration", registered),
                     panel("titlePanel", "TestStageName", registered),
                     panel("tutorialPanel", "TestTutorial", registered),
                     panel("gimmickPanel", "TestGimmickViewer", registered),
                     panel("collectionPanel", "TestCollection", registered),
                     fade};
    // The hub must stay first: the achievement test adds a child through `objects[0]`. "cb" is the
    // junction the tests hand over as a callback, so its name turns up in recorded calls and in
    // the trace.
    return {h, junction("after"), junction("cb")};
}

// `TestPanels::calls` is static and outlives a World, so it is emptied on both sides of a test;
// calls left by one test would otherwise be compared in the next.
class InterfaceActions : public ::testing::Test {
protected:
    InterfaceActions() { TestPanels::calls.clear(); }
    ~InterfaceActions() override { TestPanels::calls.clear(); }
};

// Runs every row twice, once with the panel components and once without, and checks four things:
// the recorded request, the panel's visibility, the log line and the order in which the junctions
// ran.
TEST_F(InterfaceActions, EachNodeMakesItsRequestOrLogsWithoutItsPanel) {
    struct Case {
        const char* type;
        Json fields;
        // The exact text the test panel records. It is compared as a whole list, so a repeated or
        // additional call fails as well as a missing one.
        Calls request;
        const char* shows;        // panel object shown by the request, or null
        const char* missingLine;  // logged without the panel
        // The gimmick row overrides this with "cb" before "after": with no viewer to close, its
        // end action runs at once and the chain follows.
        Calls ranWithout = {"after"};  // what runs without the panel
    };
    // Taken from the enum so that the expected `setStage` text follows the enum's value if it is
    // renumbered.
    const int jungle = static_cast<int>(StageNum::JUNGLE);
    // In the expected texts a "-" is a callback left unset, and its position tells which one:
    // fade-in end fills the second place of four in "4 - cb - -", fade-out end the fourth in "- -
    // - cb". The tutorial panel writes "+" for a set callback instead of its name. For the hint,
    // stage Jungle and number 3 must arrive folded into the single number 2003.
    const Case cases[] = {
        {"ActionUIDialogueCall", {{"scriptData", {{"callNum", 7}}}}, {"setDialogueNum 7"}, "dialoguePanel",
         "no dialogue panel registered; setDialogueNum is skipped"},
        {"ActionUIDialogueNext", Json::object(), {"nextText"}, nullptr, "no dialogue panel registered; callDialogueNext"},
        {"ActionUINarrationCall", {{"scriptData", 4}, {"callBackActionFadeInEnd", ref("cb")}},
         {"setMessageNumber 4 - cb - -"}, "narrationPanel", "no narration panel registered"},
        {"ActionUIStageStartCall", {{"stage", "JUNGLE"}, {"callBackActionFadeOutEnd", ref("cb")}},
         {fmt::format("setStage {} - - - cb", jungle)}, "titlePanel", "no stage title panel registered"},
        {"ActionUITutorialCall", {{"callNum", 12}, {"InEnd", ref("cb")}}, {"setTutorialNum 12 -+--"}, "tutorialPanel",
         "no tutorial panel registered"},
        {"ActionUIGimmickCall", {{"gimmickNum", 5}, {"endAction", ref("cb")}, {"isUnBlock", true}},
         {"setGimmickNum 5 cb"}, "gimmickPanel", "no gimmick viewer registered", {"cb", "after"}},
        {"ActionUIFadeCall",
         {{"color", {1, 0, 0, 1}}, {"time", 2}, {"alpha", 1}, {"callBackActionFadeInStart", ref("cb")}},
         {"setFadeAction 1,0,0,1 2 1 cb - - -"}, "fade", "no fade panel registered"},
        {"ActionUICollectionGet", {{"photoTag", "Map"}, {"pieceNum", 2}}, {"setPhotoNum Map 2"}, "collectionPanel",
         "no collection panel registered"},
        {"ActionUIHintSet", {{"hintStage", "Jungle"}, {"hintNum", 3}, {"nextHintTime", -1}}, {"setTipNum 2003"}, nullptr,
         "no hint popup registered"},
    };
    for (const Case& c : cases) {
        for (bool registered : {true, false}) {
            SCOPED_TRACE(std::string(c.type) + (registered ? " with its panel" : " without its panel"));
            // The fixture clears the list once per test, but this loop makes many runs inside one
            // test, so it has to be cleared again before each.
            TestPanels::calls.clear();
            World world;
            std::vector<Json> objects = hubObjects(registered);
            // Copied because the same row serves both runs and is const; the chain target is added
            // to the copy.
            Json fields = c.fields;
            fields["nextAction"] = next({"after"});
            objects.push_back(nodeObject("node", c.type, fields));
            world.load(graph(objects));
            world.get<ActionEvent>("node").action();
            EXPECT_EQ(TestPanels::calls, registered ? c.request : Calls{});
            // Null for the dialogue-next and hint rows, whose panel visibility is not checked. For
            // the others the object must also stay hidden when its component is missing.
            if (c.shows) {
                EXPECT_EQ(world.object(c.shows).activeSelf(), registered) << c.shows;
            }
            if (!registered) {
                EXPECT_TRUE(world.log.containsPart(c.missingLine)) << c.missingLine;
            }
            // With the panel, "cb" does not appear even in rows that pass it: the test panel
            // records the callback and leaves it unrun, so the trace holds just the chain.
            EXPECT_EQ(trace(world), registered ? Calls{"after"} : c.ranWithout) << "the chain goes on";
        }
    }
}

// The scene has no hub object at all, unlike the runs above where the hub exists but its panels
// lack their component. The nodes are given nothing but `nextAction`, so they must also cope with
// their remaining fields unset.
TEST_F(InterfaceActions, WithoutAHubEveryRequestIsLoggedAndTheChainGoesOn) {
    for (const char* type : {"ActionUIEnable", "ActionUIDialogueCall", "ActionUIDialogueNext", "ActionUINarrationCall",
                             "ActionUIStageStartCall", "ActionUITutorialCall", "ActionUICollectionGet", "ActionUIHintSet",
                             "ActionUIRewardCall", "ActionUISetStage", "ActionUIFadeCall"}) {
        SCOPED_TRACE(type);
        World world;
        world.load(graph({nodeObject("node", type, {{"nextAction", next({"after"})}}), junction("after")}));
        world.get<ActionEvent>("node").action();
        EXPECT_EQ(trace(world), Calls{"after"});
    }
}

// `reset()` does not make the hint available again: two actions around a reset give one
// `setTipNum` but two passes through the chain.
TEST_F(InterfaceActions, AHintNodeAsksOnceForItsLife) {
    World world;
    std::vector<Json> objects = hubObjects(true);
    objects.push_back(nodeObject("node", "ActionUIHintSet",
                                 {{"hintStage", "Jungle"}, {"hintNum", 3}, {"nextAction", next({"after"})}}));
    world.load(graph(objects));
    ActionEvent& node = world.get<ActionEvent>("node");
    node.action();
    node.reset();
    node.action();
    EXPECT_EQ(TestPanels::calls, Calls{"setTipNum 2003"});
    EXPECT_EQ(trace(world), Calls({"after", "after"}));
}

// The node alternates: the first action requests the fade in, the second sends `offFadeOut` with
// the same time of 2, and a reset puts it back to fading in. Without the reset the third action
// would not show where the cycle restarts. The colour is left unset and arrives as 0,0,0,0.
TEST_F(InterfaceActions, AFadeNodeFadesInThenOutAndInAgainAfterAReset) {
    World world;
    std::vector<Json> objects = hubObjects(true);
    objects.push_back(nodeObject("node", "ActionUIFadeCall", {{"time", 2}, {"alpha", 1}, {"nextStyle", "rotation"},
                                                               {"nextAction", next({"after"})}}));
    world.load(graph(objects));
    ActionEvent& node = world.get<ActionEvent>("node");
    node.action();
    node.action();
    node.reset();
    node.action();
    EXPECT_EQ(TestPanels::calls,
              Calls({"setFadeAction 0,0,0,0 2 1 - - - -", "offFadeOut 2", "setFadeAction 0,0,0,0 2 1 - - - -"}));
}

TEST_F(InterfaceActions, ARewardRunsItsActionBeforeTheChain) {
    World world;
    std::vector<Json> objects = hubObjects(true);
    objects.push_back(junction("granted"));
    objects.push_back(nodeObject("node", "ActionUIRewardCall", {{"callBackAction", ref("granted")},
                                                                 {"nextAction", next({"after"})}}));
    objects.push_back(nodeObject("bare", "ActionUIRewardCall", {{"nextAction", next({"after"})}}));
    world.load(graph(objects));
    world.get<ActionEvent>("node").action();
    // The request for an advert is just logged here. The callback and the chain have both run by
    // the time `action()` returns, with no frame stepped.
    EXPECT_TRUE(world.log.contains("광고 보여주세요"));
    EXPECT_EQ(trace(world), Calls({"granted", "after"}));
    world.get<ActionEvent>("bare").action();
    EXPECT_TRUE(world.log.containsPart("callBackAction is not set"));
    // The trace keeps growing across actions in one World, so the first two entries belong to
    // "node" and the last "after" to "bare".
    EXPECT_EQ(trace(world), Calls({"granted", "after", "after"})) << "a reward without a node still chains";
}

// The Zuror entry is in the list both times; what differs is whether its value is null. A null
// value is replaced with the player's transform, while one already pointing at "other" must reach
// the panel untouched.
TEST_F(InterfaceActions, ADialogueFillsAnEmptyZurorWithThePlayerOnly) {
    for (bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "Zuror mapped already" : "Zuror empty");
        World world;
        std::vector<Json> objects = hubObjects(true);
        Json player = nodeObject("player", "PlayerCtrl");
        player["tag"] = "PLAYER";
        objects.push_back(nodeObject("gm", "GameManager"));
        objects.push_back(nodeObject("movePoint", "MovePoint"));
        objects.push_back(player);
        objects.push_back(junction("other"));
        const Json zuror = mapped ? ref("other") : Json(nullptr);
        objects.push_back(nodeObject("node", "ActionUIDialogueCall",
                                     {{"scriptData", {{"callNum", 1}, {"charList", {{{"key", "Zuror"}, {"value", zuror}}}}}}}));
        world.load(graph(objects));
        world.get<ActionEvent>("node").action();
        const ScriptData& given = world.get<TestDialogue>("dialoguePanel").last;
        // Must be an assertion that stops the test, since the next line dereferences the result of
        // the same lookup.
        ASSERT_NE(given.charList.find(characterKind::Zuror), nullptr);
        // Compares addresses, so it has to be that very object's transform and not an equal one.
        EXPECT_EQ(given.charList.find(characterKind::Zuror)->get(), &world.object(mapped ? "other" : "player").transform());
    }
}

// Only a viewer that is there to close releases the lock, so without one the input stays free.
TEST_F(InterfaceActions, TheGimmickViewerLocksTheInputOnlyWhenThereIsAViewerToReleaseIt) {
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "with the viewer" : "without the viewer");
        World world;
        std::vector<Json> objects = hubObjects(registered);
        objects.push_back(nodeObject("movePoint", "MovePoint"));
        objects.push_back(nodeObject("node", "ActionUIGimmickCall", {{"gimmickNum", 5}, {"endAction", ref("cb")}, {"isUnBlock", true}}));
        world.load(graph(objects));
        world.get<ActionEvent>("node").action();
        EXPECT_EQ(world.get<MovePoint>("movePoint").isInputLock, registered);
        // The node has no `nextAction`, so whatever is in the trace comes from `endAction`. With
        // the viewer present nothing closes it in this test, and the trace stays empty.
        EXPECT_EQ(trace(world), registered ? Calls{} : Calls{"cb"}) << "the end runs when the viewer closes";
    }
}

// Only the pickup panel's close starts time again, so without the panel time is never stopped.
TEST_F(InterfaceActions, APickupWithoutItsPanelLeavesTimeRunning) {
    World world;
    std::vector<Json> objects = hubObjects(false);
    objects.push_back(nodeObject("gm", "GameManager"));
    objects.push_back(nodeObject("node", "ActionUICollectionGet", {{"photoTag", "Map"}, {"pieceNum", 1}}));
    world.load(graph(objects));
    world.step();
    world.get<ActionEvent>("node").action();
    EXPECT_EQ(world.engine.time().timeScale(), 1);
}

// Follows the pause through its whole cycle: the pickup sets the time scale to 0 and shows the
// panel, then `offCollection()` on the hub restores 1 and hides it.
TEST_F(InterfaceActions, APickupStopsTimeAndItsPanelsCloseRestartsIt) {
    World world;
    std::vector<Json> objects = hubObjects(true);
    objects.push_back(nodeObject("gm", "GameManager"));
    objects.push_back(nodeObject("node", "ActionUICollectionGet", {{"photoTag", "Map"}, {"pieceNum", 1}}));
    world.load(graph(objects));
    world.step();
    world.get<ActionEvent>("node").action();
    EXPECT_EQ(world.engine.time().timeScale(), 0);
    EXPECT_TRUE(world.object("collectionPanel").activeSelf());
    UISceneManager::instens->offCollection();
    EXPECT_EQ(world.engine.time().timeScale(), 1);
    EXPECT_FALSE(world.object("collectionPanel").activeSelf());
}

// Nothing here calls `action()`: loading the scene is enough for the node to read the save, switch
// off the object two levels up and write its own flags.
TEST_F(InterfaceActions, AFoundPieceIsPutAwayWhenTheSceneLoadsAndRecordedAsShown) {
    // Piece 2 gives "PhotoCollection?tag=Map_2_IsGet". Piece 0 stands for the whole photo, so its
    // flag counts as found for piece 2 too.
    auto key = [](int piece, const char* what) { return fmt::format("PhotoCollection?tag=Map_{}_{}", piece, what); };
    struct Case {
        const char* name;
        std::vector<int> foundPieces;  // saved IsGet before the load
        bool opened;                   // piece 2 saved IsOpen before the load
        bool withGrandparent;
        bool putAway;
        // Expected for both flags of piece 2 after the load. In the whole-photo row just piece 0
        // was saved, so piece 2's IsGet must have been written by the node. In the last row the
        // flags are recorded although there is nothing to put away.
        bool recordedOpen;
    };
    const Case cases[] = {
        {"nothing found: the pickup stays", {}, false, true, false, false},
        {"its piece found", {2}, false, true, true, true},
        {"the whole photo found", {0}, false, true, true, true},
        {"found and shown already", {2}, true, true, true, true},
        {"no object two levels up: nothing is put away", {2}, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        engine::SaveStore& store = engine::SaveStore::current();
        // The saves have to come before `world.load`, because the node looks at them while the
        // scene loads.
        for (int piece : c.foundPieces) store.save(key(piece, "IsGet"), true);
        if (c.opened) store.save(key(2, "IsOpen"), true);
        Json node = nodeObject("node", "ActionUICollectionGet", {{"photoTag", "Map"}, {"pieceNum", 2}});
        // The chain is node, holder, pickup, so "two levels up" from the node is the pickup.
        // Without the pickup the holder is the root and the node finds nothing at that level.
        Json holder = {{"id", "holder"}, {"name", "holder"}, {"children", {node}}};
        Json root = holder;
        if (c.withGrandparent) root = {{"id", "pickup"}, {"name", "pickup"}, {"children", {holder}}};
        world.load(graph({root}));
        if (c.withGrandparent) {
            EXPECT_EQ(world.object("pickup").activeSelf(), !c.putAway);
        }
        // The holder's own flag stays on in every row, which shows that the node switches off the
        // grandparent and not its direct parent.
        EXPECT_TRUE(world.object("holder").activeSelf());
        EXPECT_EQ(store.load<bool>(key(2, "IsOpen"), false), c.recordedOpen);
        EXPECT_EQ(store.load<bool>(key(2, "IsGet"), false), c.recordedOpen);
        if (!c.withGrandparent) {
            EXPECT_TRUE(world.log.containsPart("no object two levels up"));
        }
    }
}

TEST_F(InterfaceActions, AnAchievementUnlocksAndReportsTheStageCleared) {
    World world;
    std::vector<Json> objects = hubObjects(true);
    // Added under the hub, which is the first element of the list, so the glue is part of the
    // hub's hierarchy.
    objects[0]["children"].push_back(nodeObject("glue", "GameServicesVantle"));
    objects.push_back(nodeObject("node", "ActionUIAchievement", {{"global_ID", "CLEAR_TEMPLE"}, {"nextAction", next({"after"})}}));
    world.load(graph(objects));
    // Set after the load because `instens` refers to the hub that the load creates. The reported
    // text follows this stage and not the `global_ID`: CLEAR_TEMPLE still reports JUNGLE.
    UISceneManager::instens->thisStage = StageNum::JUNGLE;
    world.get<ActionEvent>("node").action();
    // The cast is to a reference, so it throws if the current attribution service is not the
    // desktop one that keeps its events.
    const auto& events = dynamic_cast<engine::DesktopAttribution&>(engine::Attribution::current()).events();
    EXPECT_EQ(events, Calls{"Clear Stage : JUNGLE"});
    EXPECT_TRUE(world.log.contains("로그인되어있지 않아 업적을 등록할수 없습니다.")) << "the glue was asked";
    EXPECT_EQ(trace(world), Calls{"after"});
}

TEST_F(InterfaceActions, ScriptSetWritesRowsInTheSavedLanguageAndFollowsLanguageChangesWhileEnabled) {
    World world;
    // The rows come from the real content tables, so the test stops here if they cannot be
    // installed.
    ASSERT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
    auto label = [](const std::string& id) {
        return Json{{"id", id}, {"name", id}, {"components", {{{"type", "Text"}}, {{"type", "TextLocalizing"}}}}};
    };
    Json textRef = {{"ref", "single"}, {"component", "TextLocalizing"}};
    // The three entries cover a valid row, a negative one and one beyond the end. The last two
    // must leave their labels empty without stopping the others or the chain.
    Json listed = Json::array({{{"dataKind", "InGameUI"}, {"dataNum", 0}, {"TextLocalizing", {{"ref", "a"}, {"component", "TextLocalizing"}}}},
                               {{"dataKind", "GameStartUI"}, {"dataNum", -1}, {"TextLocalizing", {{"ref", "b"}, {"component", "TextLocalizing"}}}},
                               {{"dataKind", "GameStartUI"}, {"dataNum", 999}, {"TextLocalizing", {{"ref", "c"}, {"component", "TextLocalizing"}}}}});
    world.load(graph({label("single"), label("a"), label("b"), label("c"), junction("after"),
                      nodeObject("node", "ActionUIScriptSet", {{"dataKind", "GameStartUI"}, {"dataNum", 0},
                                                               {"TextLocalizing", textRef}, {"TextArr", listed},
                                                               {"nextAction", next({"after"})}})}));
    world.get<ActionEvent>("node").action();
    auto shown = [&](const char* id) { return world.get<engine::Text>(id).text; };
    // The expected text for label "a" is read from the table itself, so editing that row's wording
    // does not break the test.
    const InGameUIData* firstUI = UISceneManager::DataInGameUI()->row(0);
    ASSERT_NE(firstUI, nullptr);
    EXPECT_EQ(shown("single"), "Start");
    EXPECT_EQ(shown("a"), firstUI->eng);
    EXPECT_EQ(shown("b"), "") << "a negative row is skipped";
    EXPECT_EQ(shown("c"), "") << "a row past the table writes nothing";
    EXPECT_TRUE(world.log.containsPart("GameStartUI"));
    EXPECT_EQ(trace(world), Calls{"after"});

    // Overwritten by hand first; otherwise "Start" would still be there from the action and the
    // check would pass without any rewrite.
    world.get<engine::Text>("single").text = "stale";
    UISceneManager::languageChanger.invoke();
    EXPECT_EQ(shown("single"), "Start") << "rewritten on a language change";

    world.get<ActionUIScriptSet>("node").setEnabled(false);
    world.get<engine::Text>("single").text = "stale";
    UISceneManager::languageChanger.invoke();
    EXPECT_EQ(shown("single"), "stale") << "a disabled node no longer listens";
    // Enabled again before the destroy so that the node is back on the list. Left disabled, it
    // would already be off it and the empty check would prove nothing about destruction.
    world.get<ActionUIScriptSet>("node").setEnabled(true);
    // Destroyed immediately, so the list can be checked without stepping a frame.
    engine::destroyImmediate(world.object("node"));
    EXPECT_TRUE(UISceneManager::languageChanger.empty()) << "a destroyed node leaves the list";
}

// The first node keeps the image's red and moves just the alpha towards `fadeValue`. The second
// replaces the colour as well, and its zero fade time makes it land at once.
TEST_F(InterfaceActions, AnImageFadeTakesItsOwnColourAndChainsAfterTheFade) {
    World world;
    Json image = {{"id", "pic"}, {"name", "pic"}, {"active", false},
                  {"components", {{{"type", "Image"}, {"fields", {{"color", {1, 0, 0, 1}}}}}}}};
    world.load(graph({image, junction("after"),
                      nodeObject("node", "ActionFadeImage", {{"fadeValue", 0}, {"fadeTime", 1},
                                                             {"fadeImage", {{"ref", "pic"}, {"component", "Image"}}},
                                                             {"nextAction", next({"after"})}}),
                      nodeObject("tint", "ActionFadeImage", {{"fadeValue", 0.5}, {"fadeTime", 0}, {"isColorChange", true},
                                                             {"changeColor", {0, 0, 1, 1}}, {"isNotWaitAction", true},
                                                             {"fadeImage", {{"ref", "pic"}, {"component", "Image"}}}})}));
    auto& node = world.get<ActionFadeImage>("node");
    node.action();
    EXPECT_TRUE(world.object("pic").activeSelf());
    // `action()` stores its target in `changeColor`: the image's 1,0,0 with the alpha taken from
    // `fadeValue` 0.
    EXPECT_EQ(node.changeColor, (engine::Color{1, 0, 0, 0}));
    world.stepSeconds(0.5f);
    EXPECT_TRUE(trace(world).empty()) << "the chain waits for the fade";
    // Together with the 0.5 above this makes 1.1 seconds, a little past the fade time of 1, so the
    // result does not hang on the exact frame where the fade ends.
    world.stepSeconds(0.6f);
    EXPECT_EQ(world.get<engine::Image>("pic").color, (engine::Color{1, 0, 0, 0})) << "transparent red";
    EXPECT_EQ(trace(world), Calls{"after"});

    world.get<ActionEvent>("tint").action();
    world.step();
    // The alpha is `fadeValue` 0.5 and not the 1 given in `changeColor`, which supplies the blue
    // alone.
    EXPECT_EQ(world.get<engine::Image>("pic").color, (engine::Color{0, 0, 1, 0.5f}));
}

TEST_F(InterfaceActions, ATextFadeTweensTheAlphaOnScaledTimeAndChainsAtOnce) {
    World world;
    Json label = {{"id", "label"}, {"name", "label"}, {"components", {{{"type", "Text"}, {"fields", {{"color", {1, 1, 0, 1}}}}}}}};
    world.load(graph({label, junction("after"),
                      nodeObject("node", "ActionFadeText", {{"fadeText", {{"ref", "label"}, {"component", "Text"}}},
                                                            {"endValue", 0.25}, {"delayTime", 1},
                                                            {"nextAction", next({"after"})}})}));
    world.get<ActionEvent>("node").action();
    // Checked before any frame is stepped: unlike the waiting image fade, the text fade does not
    // hold the chain back.
    EXPECT_EQ(trace(world), Calls{"after"});
    world.engine.time().setTimeScale(0);
    // Two seconds would be more than enough for the fade of 1, so an unchanged alpha shows that
    // the tween obeys the time scale.
    world.stepSeconds(2);
    EXPECT_EQ(world.get<engine::Text>("label").color.a, 1) << "frozen while time is stopped";
    world.engine.time().setTimeScale(1);
    world.stepSeconds(1.1f);
    // The frozen seconds do not count: the fade still needs its full second after time restarts.
    // Red, green and blue keep their values while the alpha reaches 0.25.
    EXPECT_EQ(world.get<engine::Text>("label").color, (engine::Color{1, 1, 0, 0.25f}));
}

} // namespace
} // namespace qmr::test
