// GameManager's player and camera queries, character and navigation switches, the older menu,
// the music parameters and the gimmick close button.
#include "StageScene.h"

#include "interface/GimmickCloseBtn.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"
#include "ui/Image.h"

namespace qmr::test {

// Registration lets scene data name MoveProbe as a component, as the move-listener test below
// does.
QMR_REGISTER(MoveProbe);

namespace {

class GameManagerTest : public StageTest {
protected:
    // Each stage gets a GameManager on "gm" and a MovePoint on "hub". Tests add their own objects
    // through extra and set the manager's fields, including references to those objects, through
    // managerFields.
    void loadStage(std::vector<Json> extra = {}, Json managerFields = Json::object()) {
        std::vector<Json> objects = {object("gm", {component("GameManager", std::move(managerFields))}),
                                     object("hub", {component("MovePoint")})};
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(scene(objects));
        // Gives the loaded components one frame before the test calls them.
        world.step();
    }
};

TEST(ChangePlayer, SwitchesThePlayerAsAsked) {
    // The two request flags are passed straight to changePlayer, and the last two members are the
    // expected outcome. The rows show that hiding the old player and handing over the hub are
    // independent of each other.
    struct Case {
        const char* name;
        bool agoPlayerUnActive;
        bool resetMovePoint;
        bool oldActiveAfter;
        bool hubHasNewPlayer;
    };
    const Case cases[] = {
        {"nothing asked: both players active and the hub keeps the old one", false, false, true, false},
        {"the old player can be hidden", true, false, false, false},
        {"the input hub can take the new player and start over", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Json p2 = object("p2", {component("PlayerCtrl")});
        // Starts inactive, so the activeSelf() check below proves that changePlayer switches the
        // new player on, whatever the flags say.
        p2["active"] = false;
        // The hub starts away from its reset state in all three fields (SItem, MoveBox, locked),
        // so both a reset and its absence can be seen.
        world.load(scene({object("gm", {component("GameManager")}),
                          object("hub", {component("MovePoint", {{"pointState", "SItem"}, {"joyState", "MoveBox"},
                                                                 {"isJoyMoveLock", true}})}),
                          object("p1", {component("PlayerCtrl")}, "PLAYER"), p2}));
        world.step();
        MovePoint& hub = world.get<MovePoint>("hub");
        PlayerCtrl& next = *world.object("p2").getComponent<PlayerCtrl>();
        GameManager::instens->changePlayer(&next, c.agoPlayerUnActive, c.resetMovePoint, false);
        EXPECT_EQ(GameManager::instens->playerTran.get(), &next.transform());
        EXPECT_TRUE(world.object("p2").activeSelf());
        EXPECT_EQ(world.object("p1").activeSelf(), c.oldActiveAfter);
        // Compares two bools, so the rows that expect false also check that the hub was not handed
        // the new player.
        EXPECT_EQ(hub.ctrlPlayer.get() == &next, c.hubHasNewPlayer);
        // With resetMovePoint the hub must be at Player, Idle and unlocked all at once. Without
        // it, at least one of the three must still differ.
        EXPECT_EQ(hub.pointState == PointState::Player && hub.joyState == JoyState::Idle && !hub.isJoyMoveLock,
                  c.resetMovePoint);
    }
}

TEST_F(GameManagerTest, ChangingToNoPlayerLogsAndChangesNothing) {
    loadStage({object("p1", {component("PlayerCtrl")}, "PLAYER")});
    // All flags are true, so every side effect is asked for and none may happen: hiding the old
    // player before noticing the null would leave the stage without one.
    manager().changePlayer(nullptr, true, true, true);
    EXPECT_EQ(manager().playerTran.get(), &world.object("p1").transform());
    EXPECT_TRUE(world.object("p1").activeSelf());
    EXPECT_TRUE(world.log.containsPart("changePlayer was given no player"));
}

TEST_F(GameManagerTest, ChangingToTheCurrentPlayerNeverHidesIt) {
    loadStage({object("p1", {component("PlayerCtrl")}, "PLAYER")});
    // Old and new player are the same object here. Hiding the old one as asked would switch off
    // the player that was just chosen.
    manager().changePlayer(&world.get<PlayerCtrl>("p1"), true, false, false);
    EXPECT_TRUE(world.object("p1").activeSelf());
}

TEST_F(GameManagerTest, ChangeNavTakesOnlyNavigationObjects) {
    // The third argument of object() is the tag. nav2 carries NAVIGATION and stray carries none,
    // which is the only difference that matters to changeNav.
    Json second = object("nav2", {}, "NAVIGATION");
    second["active"] = false;
    Json stray = object("stray", {});
    stray["active"] = false;
    loadStage({object("nav1", {}, "NAVIGATION"), second, stray}, {{"useNavMesh", ref("nav1")}});
    engine::GameObject& nav1 = world.object("nav1");
    engine::GameObject& nav2 = world.object("nav2");

    // Scene data reaches it by name, with the object as the argument.
    world.object("gm").sendMessage("changeNav", engine::Value{static_cast<engine::Object*>(&nav2)});
    // The switch is a handover: the old navigation object goes off, the new one comes on, and
    // useNavMesh follows.
    EXPECT_FALSE(nav1.activeSelf());
    EXPECT_TRUE(nav2.activeSelf());
    EXPECT_EQ(manager().useNavMesh.get(), &nav2);

    // A refused object must not cost the current one: nav2 stays active and stays in useNavMesh
    // after both calls.
    manager().changeNav(&world.object("stray"));
    manager().changeNav(nullptr);
    EXPECT_FALSE(world.object("stray").activeSelf());
    EXPECT_TRUE(nav2.activeSelf());
    EXPECT_EQ(manager().useNavMesh.get(), &nav2);
}

TEST_F(GameManagerTest, PlayerQueriesFollowThePlayerAndItsBody) {
    // The order of bodyTran matters, since body parts are looked up by position: RightHand finds
    // the second entry and Head the fourth.
    Json player = object("p1", {component("PlayerCtrl", {{"hip", ref("hip")},
                                                        {"bodyTran", {ref("lh"), ref("rh"), ref("hip"), ref("head")}}})},
                         "PLAYER");
    loadStage({player, object("hip", {}), object("lh", {}), object("rh", {}), object("head", {})});
    EXPECT_EQ(manager().getPlayerHipTran(), &world.object("hip").transform());
    EXPECT_EQ(manager().getPlayerIKTranModel(PlayerBody::Head), &world.object("head").transform());
    EXPECT_EQ(manager().getPlayerIKTranModel(PlayerBody::RightHand), &world.object("rh").transform());
    // The pivot is the player's own transform and does not come from bodyTran, which has no entry
    // for p1.
    EXPECT_EQ(manager().getPlayerIKTranModel(PlayerBody::PlayerPivot), &world.object("p1").transform());
    // A number past the end of the list gives nullptr instead of a read beyond its four entries.
    EXPECT_EQ(manager().getPlayerIKTranModel(static_cast<PlayerBody>(9)), nullptr);
    EXPECT_EQ(manager().getPlayerIKTranModel(PlayerBody::Spine), nullptr) << "the list holds only four entries";
    EXPECT_TRUE(world.log.containsPart("PlayerCtrl.bodyTran has 4 entries"));
    // This query gives nullptr even for Head, which getPlayerIKTranModel has just found, and logs
    // a line of its own.
    EXPECT_EQ(manager().getPlayerIKTran(PlayerBody::Head), nullptr);
    EXPECT_TRUE(world.log.contains("현재 만들지 않았어요"));
    // The argument is the transform that asks. The manager's own gets the player, while another
    // object's gets nullptr.
    EXPECT_EQ(manager().getPlayerTrans(&manager().transform()), &world.object("p1").transform());
    EXPECT_EQ(manager().getPlayerTrans(&world.object("hip").transform()), nullptr);

    // A lost player is looked up again by its tag.
    engine::destroyImmediate(world.object("p1"));
    engine::GameObject& replacement = world.engine.scenes().activeScene()->createObject("p3");
    // The tag is all the lookup needs. This object has no PlayerCtrl, so the player query succeeds
    // while the hip query, which reads that component, gives nullptr.
    replacement.setTag("PLAYER");
    EXPECT_EQ(manager().getPlayerTran(), &replacement.transform());
    EXPECT_EQ(manager().getPlayerHipTran(), nullptr) << "the new player has no PlayerCtrl";
}

TEST_F(GameManagerTest, MenuCallTwiceShowsTheMenuButtonAgainAndKeepsTimeStopped) {
    loadStage({object("menu", {}), object("opt1", {}), object("opt2", {}), object("fade", {component("Image")})},
              {{"btnMenu", ref("menu")}, {"btnOptions", {ref("opt1"), ref("opt2")}}, {"fadeImage", ref("fade")}});
    // The order is menu button, first option, second option; the expected lists below read the
    // same way.
    auto state = [&] {
        return std::vector<bool>{world.object("menu").activeSelf(), world.object("opt1").activeSelf(),
                                 world.object("opt2").activeSelf()};
    };
    manager().MenuCall();
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(manager().isMenu);
    // The second call swaps the buttons back but does not resume the game: the time scale stays 0
    // until closeCall.
    manager().MenuCall();
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    // Clears isMenu and restarts time. The buttons already show the closed state, so they do not
    // change.
    manager().closeCall();
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(manager().isMenu);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_TRUE(world.object("fade").activeSelf()) << "the menu calls leave the fade image alone";
    // These two act on everything at once, fade image included. After MenuEnable the menu button
    // and the options are visible together, which neither MenuCall above produced.
    manager().MenuDisable();
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(world.object("fade").activeSelf());
    manager().MenuEnable();
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(world.object("fade").activeSelf());
}

TEST_F(GameManagerTest, FadeOnWithoutAFadeImageOnlyLogs) {
    loadStage();
    manager().fadeOn(engine::Color(0, 0, 0, 0), engine::Color::black(), 1, true);
    EXPECT_TRUE(world.log.contains("게임오버용 페이드 이미지가 설정되어있지 않습니다"));
    // No check follows: with no menu button, options or fade image set, it is enough that both
    // calls return.
    manager().MenuDisable();
    manager().MenuEnable();
}

TEST_F(GameManagerTest, FadeOnShowsTheFadeImageAndFadesItAndTheImagesBelowOnUnscaledTime) {
    // The image component is disabled, its object is inactive and its colour is red, so fadeOn has
    // to switch on both and overwrite the colour to pass.
    Json fade = object("fade", {{{"type", "Image"}, {"enabled", false}, {"fields", {{"color", {1, 0, 0, 1}}}}}});
    fade["active"] = false;
    Json icon = object("icon", {component("Image", {{"color", {0.2, 0.4, 0.6, 1}}})});
    // A grandchild of the fade image, there to show that the fade covers the whole tree below it
    // and not just direct children.
    icon["children"] = {object("deep", {component("Image")})};
    fade["children"] = {icon};
    loadStage({fade}, {{"fadeImage", ref("fade")}});
    engine::Image& image = *world.object("fade").getComponent<engine::Image>();
    engine::Image& below = *world.object("icon").getComponent<engine::Image>();
    engine::Image& deep = *world.object("deep").getComponent<engine::Image>();
    manager().stopTime();  // the fade runs on unscaled time

    const engine::Color clear(0, 0, 0, 0);
    manager().fadeOn(clear, engine::Color::black(), 1, false);
    EXPECT_TRUE(world.object("fade").activeSelf());
    EXPECT_TRUE(image.enabled());
    EXPECT_EQ(image.color, clear) << "the fade image starts from ago";
    EXPECT_EQ(below.color, engine::Color(1, 1, 1, 0)) << "images below start clear white";
    EXPECT_EQ(deep.color, engine::Color(1, 1, 1, 0));
    // These 15 steps must land inside the one-second fade, so alpha is strictly between 0 and 1.
    // The 16 further steps carry it past the end, where the colours must match their targets
    // exactly.
    world.step(15);
    EXPECT_GT(image.color.a, 0);
    EXPECT_LT(image.color.a, 1);
    // From clear to black only alpha changes, so red stays 0. The images below keep white and
    // change alpha alone.
    EXPECT_EQ(image.color.r, 0) << "the fade image itself is not whitened";
    EXPECT_GT(below.color.a, 0);
    world.step(16);
    EXPECT_EQ(image.color, engine::Color::black());
    EXPECT_EQ(below.color, engine::Color::white());
    EXPECT_EQ(deep.color, engine::Color::white());

    // A fade started again takes over from the one before.
    manager().fadeOn(engine::Color::black(), clear, 2, false);
    // Started while the two-second fade towards clear is still running. If that one went on as
    // well, it would pull the image away from black; 40 steps are enough for the half-second fade
    // to finish.
    manager().fadeOn(clear, engine::Color::black(), 0.5f, false);
    world.step(40);
    EXPECT_EQ(image.color, engine::Color::black());
}

TEST_F(GameManagerTest, MusicParametersReachTheEmitterWhenThereIsOne) {
    loadStage({music(0, 0)}, {{"bgmEmitter", ref("music")}});
    StudioEventEmitter& bgm = world.get<StudioEventEmitter>("music");
    // Pausing moves the "dead" parameter to 0.5, whatever the manager's own value is.
    manager().pauseOn();
    EXPECT_FLOAT_EQ(bgm.getParameter("dead"), 0.5f);
    // pauseOff puts back deadFMOD_Parameter, not zero. Setting it to 1 first tells the two apart.
    manager().deadFMOD_Parameter = 1;
    manager().pauseOff();
    EXPECT_FLOAT_EQ(bgm.getParameter("dead"), 1);
    manager().bgmSceneChangeOn();
    EXPECT_FLOAT_EQ(bgm.getParameter("scenechange"), 1);

    // Only the manager's reference is dropped and the emitter lives on, so it can show that
    // pauseOn no longer reaches it: "dead" stays at 1 instead of going to 0.5.
    manager().bgmEmitter.reset();
    manager().pauseOn();
    EXPECT_FLOAT_EQ(bgm.getParameter("dead"), 1);
}

TEST_F(GameManagerTest, MoveListenersAreToldUntilRemovedOrDestroyed) {
    loadStage({object("far", {component("MoveProbe")}), object("near", {component("MoveProbe")})});
    MoveProbe& far = world.get<MoveProbe>("far");
    MoveProbe& near = world.get<MoveProbe>("near");
    manager().setMoveCheck(far);
    manager().setMoveCheck(near);
    manager().backGroundMovingObj.invoke({1, 0, 0});
    // Removed between the two moves, so far has heard one and near both.
    manager().removeMoveCheck(far);
    manager().backGroundMovingObj.invoke({0, 2, 0});
    EXPECT_EQ(far.moves.size(), 1u);
    ASSERT_EQ(near.moves.size(), 2u);
    EXPECT_FLOAT_EQ(near.moves[1].y, 2);
    // Destroyed without removeMoveCheck first; the next invoke must cope with the lost listener.
    // The near reference is dead from here on, so nothing reads it again.
    engine::destroyImmediate(world.object("near"));
    manager().backGroundMovingObj.invoke({0, 0, 3});
}

class GimmickClose : public GameManagerTest {
protected:
    void loadWithButton() {
        // The two arrow lists are ordered pairs: up before down, and right before left. shown()
        // reports them in the same order.
        loadStage({object("btn", {component("GimmickCloseBtn", {{"parentTran", ref("root")},
                                                                  {"closeBtn", ref("close")},
                                                                  {"upDown", {ref("up"), ref("down")}},
                                                                  {"rightLeft", {ref("right"), ref("left")}}})}),
                   object("root", {}), object("close", {}), object("up", {}), object("down", {}), object("right", {}),
                   object("left", {})});
    }
    /// Visible: root, close, up, down, right, left.
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (const char* id : {"root", "close", "up", "down", "right", "left"}) out.push_back(world.object(id).activeSelf());
        return out;
    }
};

TEST_F(GimmickClose, WithoutARegisteredButtonOnlyLogs) {
    loadStage();
    manager().gimmickCloseOn(XYZ{true, false, false}, true);
    manager().gimmickCloseOff();
    manager().gimmickCloseCall();
    EXPECT_TRUE(world.log.contains("취소버튼 미설정됌"));
    EXPECT_TRUE(world.log.contains("기믹 사용을 중지합니다"));
}

TEST_F(GimmickClose, ArrowsFollowTheDragAxes) {
    loadWithButton();
    GimmickCloseBtn& button = world.get<GimmickCloseBtn>("btn");
    ASSERT_EQ(manager().gimmickCloseButton.get(), &button) << "the button registers itself when enabled";
    struct Case {
        const char* name;
        // The first flag stands for horizontal drag and the second for vertical. The third brings
        // up no arrows.
        XYZ angle;
        bool withClose;
        std::vector<bool> shown;  // root, close, up, down, right, left
    };
    const Case cases[] = {
        {"horizontal drag: left and right arrows", {true, false, false}, true, {true, true, false, false, true, true}},
        {"vertical drag: up and down arrows", {false, true, false}, true, {true, true, true, true, false, false}},
        {"horizontal wins over vertical", {true, true, false}, true, {true, true, false, false, true, true}},
        {"no axis: no arrows", {false, false, true}, true, {true, true, false, false, false, false}},
        {"arrows only, without the close control", {false, true, false}, false,
         {true, false, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a closed button, so arrows left over from the row before cannot
        // satisfy or spoil it.
        manager().gimmickCloseOff();
        EXPECT_FALSE(button.isCancleBtnOn);
        // Without this, the line logged by an earlier row would satisfy the log check of every
        // later one.
        world.log.clear();
        manager().gimmickCloseOn(c.angle, c.withClose);
        EXPECT_EQ(shown(), c.shown);
        // Holds for the last row too, where the close control itself stays hidden: the flag tells
        // that the button is in use, not that the control is visible.
        EXPECT_TRUE(button.isCancleBtnOn);
        EXPECT_TRUE(world.log.contains("취소버튼 호출"));
    }
    // The last row left the root and two arrows showing, so this call has something to hide.
    manager().gimmickCloseCall();
    EXPECT_EQ(shown(), std::vector<bool>(6, false));
    EXPECT_FALSE(button.isCancleBtnOn);
}

} // namespace
} // namespace qmr::test
