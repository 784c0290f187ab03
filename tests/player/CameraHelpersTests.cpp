// The helpers around the camera rig and the screen: the framing point between two subjects, the
// parallax layers, the per-quarter object sets, the 19:9 pillarbox and the 3:2 fit with its bars
// (kept across scene loads without shrinking the cameras that survive them).
#include "player/PlayerScene.h"

#include "player/CameraHelpers.h"
#include "player/FollowCam.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace qmr::test {

/// Holds one object's quarter sets, as a gimmick does.
class QuarterSetsProbe : public engine::Behaviour {
public:
    // The quarter sets are plain data, so a component has to hold them before scene JSON can fill
    // them.
    CamAngle sets;
    // The described name is the key the scene data uses, so the `{"sets", ...}` object in the
    // CamAngleSets test lands in this field.
    static void describe(engine::Describer<QuarterSetsProbe>& d) { d.field("sets", &QuarterSetsProbe::sets); }
};
// Without the registration, scene data could not name this type in `component("QuarterSetsProbe",
// ...)`.
QMR_REGISTER(QuarterSetsProbe);

namespace {

using engine::Rect;
using engine::Vector3;

// Keys are [position, value] pairs at 0 and 1. The framing cases read the curve at 0, 0.5 and 1,
// so a curve from 0.2 to 0.8 must give 0.2, 0.5 and 0.8 there.
Json linearCurve(float v0, float v1) { return {{"keys", {{0, v0}, {1, v1}}}}; }

/// The stage frame, the rig with an orthographic camera of size 5, the player at the origin, the
/// statue at `statueAt` and the framing point.
std::string framingScene(Vector3 statueAt, Json framing, bool playerTagged = true) {
    // Every expected size in the framing tests is worked out from this 5, so changing it means
    // reworking the table of cases as well.
    Json camera = object("cam", {component("Camera", {{"orthographic", true}, {"orthographicSize", 5}})}, "MainCamera");
    Json rig = object("rig", {component("FollowCam")}, "FOLLOWCAM");
    rig["children"] = Json::array({camera});
    // The frame starts at height 3 while both subjects stand at height 0. That is what lets a test
    // see whether a locked y keeps the object's own height or takes one from the subjects. With
    // `playerTagged` false the object is still there to be framed, but it carries no player tag.
    return scene({object("gm", {component("GameManager")}), rig,
                  object("player", {}, playerTagged ? "PLAYER" : "", {0, 0, 0}),
                  object("statue", {}, "", statueAt), object("frame", {component("BetweenPos", framing)}, "", {0, 3, 0})});
}

// `range.x` is the nearest distance and `range.y` the farthest. Position and size each have their
// own curve over the same percentage, so one distance decides both.
Json framingFields(Vector3 range = {2, 6, 0}) {
    return {{"playerTran", ref("player")},
            {"targetTran", ref("statue")},
            {"btweenRange", {range.x, range.y, range.z}},
            {"posRangeCurve", linearCurve(0.2f, 0.8f)},
            {"scaleRangeCurve", linearCurve(4, 8)},
            {"posLock", {{"y", true}}}};
}

// The distance between the subjects becomes a percentage of the range, held to 0..1. The
// percentage picks a point on both curves: the position is taken at once, while the camera size
// eases a tenth of the way toward its goal in the first step.
TEST(BetweenPosFraming, TheDistanceIsClampedIntoTheRangeForPositionAndSize) {
    struct Case {
        const char* name;
        float distance;
        Vector3 range;
        float percent;
        float towardPlayer;  // fraction of the way from the statue to the player
        float size;          // after one easing step from 5
    };
    // In the second row, distance 4 in the range 2 to 6 gives (4 - 2) / (6 - 2) = 0.5. The
    // position curve then gives 0.5, so the point stands at x = 2, and the size curve gives 6, so
    // one step moves the camera from 5 to 5.1. The last two rows have no usable span and must
    // behave like percentage 0.
    const Case cases[] = {
        {"below the nearest distance", 1, {2, 6, 0}, 0, 0.2f, 5 + (4 - 5) * 0.1f},
        {"inside the range", 4, {2, 6, 0}, 0.5f, 0.5f, 5 + (6 - 5) * 0.1f},
        {"beyond the farthest distance", 10, {2, 6, 0}, 1, 0.8f, 5 + (8 - 5) * 0.1f},
        {"a range without a span", 4, {3, 3, 0}, 0, 0.2f, 5 + (4 - 5) * 0.1f},
        {"a range that runs backwards", 4, {6, 2, 0}, 0, 0.2f, 5 + (4 - 5) * 0.1f},
    };
    // Each case needs its own world: the size has to start from 5 again, and the log must not hold
    // a range message left by an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.load(framingScene({c.distance, 0, 0}, framingFields(c.range)));
        BetweenPos& frame = w.get<BetweenPos>("frame");
        frame.startFollow();
        ASSERT_TRUE(frame.isLife);
        // Exactly one step, because the expected sizes count a single easing step; a second one
        // would bring the size closer to its goal.
        w.step();
        EXPECT_FLOAT_EQ(frame.betweenPercent, c.percent);
        // With a range of 3 to 3, dividing by the span would be a division by zero, and the result
        // would spread into position and size.
        EXPECT_TRUE(std::isfinite(frame.nowRange));
        const Vector3 at = w.object("frame").transform().position();
        // The player stands at x = 0 and the statue at x = distance, so going a fraction f toward
        // the player leaves distance * (1 - f). For the farthest case that is 10 * (1 - 0.8) = 2.
        EXPECT_NEAR(at.x, c.distance * (1 - c.towardPlayer), 1e-4f);
        EXPECT_FLOAT_EQ(at.y, 3) << "posLock keeps the object's own height";
        EXPECT_FLOAT_EQ(w.get<engine::Camera>("cam").orthographicSize, c.size);
        // The message must appear for exactly the ranges whose far end is not beyond the near end,
        // here 3 to 3 and 6 to 2, and must stay absent for the usable ones.
        EXPECT_EQ(w.log.containsPart("BetweenPos.btweenRange"), c.range.y <= c.range.x);
    }
}

TEST(BetweenPosFraming, FollowingNeedsTwoSubjectsAndSizesOnlyForTheCharacterInControl) {
    {
        World w;
        Json fields = framingFields();
        // With neither end named, both fall back to the same object, so there is nothing to frame
        // between and `startFollow` must leave `isLife` false.
        fields.erase("playerTran");
        fields.erase("targetTran");
        w.load(framingScene({4, 0, 0}, fields));
        w.get<BetweenPos>("frame").startFollow();
        EXPECT_FALSE(w.get<BetweenPos>("frame").isLife) << "both ends are the player";
    }
    World w;
    w.load(framingScene({4, 0, 0}, framingFields(), false));  // the player object is not the player
    BetweenPos& frame = w.get<BetweenPos>("frame");
    frame.startFollow();
    // Three steps give the size time to move if it were going to: at distance 4 the size curve
    // asks for 6, so a tagged player would already have pulled the camera away from 5.
    w.step(3);
    EXPECT_NEAR(w.object("frame").transform().position().x, 2, 1e-4f) << "it still frames the two";
    EXPECT_FLOAT_EQ(w.get<engine::Camera>("cam").orthographicSize, 5) << "another character keeps its size";
    frame.stopFollow();
    w.object("statue").transform().setPosition({10, 0, 0});
    w.step();
    EXPECT_NEAR(w.object("frame").transform().position().x, 2, 1e-4f) << "stopped";
}

// ---- parallax layers ----

std::string layerScene(Json layer, Vector3 rotation = {0, 0, 0}) {
    Json o = object("layer", {component("BackGroundMove", std::move(layer))});
    // The rotation is written into the object's JSON before loading, so the layer is already
    // turned when its first report arrives.
    o["transform"]["rotation"] = {rotation.x, rotation.y, rotation.z};
    return scene({o});
}

// No rig exists in this scene. The test calls `playerMoveCheck` itself, so each case checks how
// one report is converted, apart from registration and following.
TEST(BackGroundMoveLayer, OneReportMovesTheLayerByTheRigsMovementScaledAndTurned) {
    struct Case {
        const char* name;
        Json fields;
        Vector3 rotation;
        Vector3 moved;  // for a rig that moved by (1, 2, 3)
    };
    // Limits of 99 are far beyond any movement in the table, so no case is held back by a range.
    const Json wide = {{"plusMoveRange", {99, 99, 99}}, {"minusMoveRange", {-99, -99, -99}}};
    auto with = [&](Json extra) {
        // `update` overwrites or adds the given keys on a copy, so `wide` stays unchanged for the
        // next row.
        Json f = wide;
        f.update(extra);
        return f;
    };
    // `slowMag` divides the movement, so 2 turns (1, 2, 3) into (0.5, 1, 1.5), and 0 means no
    // movement at all instead of a division by zero. In the last row, a quarter turn about y sends
    // the layer's z axis along world x and its x axis along world -z, so (1, 2, 3) comes out as
    // (3, 2, -1).
    const Case cases[] = {
        {"with the rig", wide, {}, {1, 2, 3}},
        {"half as far", with({{"slowMag", 2}}), {}, {0.5f, 1, 1.5f}},
        {"against the rig", with({{"reverse", true}}), {}, {-1, -2, -3}},
        {"one axis inverted", with({{"moveDirRevers", {{"y", true}}}}), {}, {1, -2, 3}},
        {"switched off", with({{"slowMag", 0}}), {}, {0, 0, 0}},
        {"along its own axes", wide, {0, 90, 0}, {3, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.load(layerScene(c.fields, c.rotation));
        w.step();
        // The sign matters: a report is the old position minus the new one, so a rig that moved by
        // (1, 2, 3) reports the negative of that.
        w.get<BackGroundMove>("layer").playerMoveCheck({-1, -2, -3});  // previous minus current
        // The layer starts at the origin, so its position is the same as the distance it moved.
        const Vector3 at = w.object("layer").transform().position();
        EXPECT_NEAR(at.x, c.moved.x, 1e-5f);
        EXPECT_NEAR(at.y, c.moved.y, 1e-5f);
        EXPECT_NEAR(at.z, c.moved.z, 1e-5f);
    }
}

// Two values are kept apart here: the counted offset, which takes in every report, and the layer's
// position, which takes a report only when the new count lies within the limits, ends included.
TEST(BackGroundMoveLayer, ALayerStopsAtItsLimitsAndMovesAgainOnlyOnceTheCountedOffsetIsBack) {
    World w;
    w.load(layerScene({{"plusMoveRange", {1, 1, 1}}, {"minusMoveRange", {-1, -1, -1}}, {"moveDirRock", {{"y", true}}}}));
    w.step();
    BackGroundMove& layer = w.get<BackGroundMove>("layer");
    struct Report {
        float rigMoved;  // along x and y
        float x;         // the layer's x afterwards
        float counted;   // realMoveRange.x (and .y) afterwards
    };
    // The rows build on each other and must stay in this order. The count runs 0.5, 1, 1.5, 2,
    // 1.5, 1, -1.5. The layer skips the reports that end at 1.5, 2 and 1.5 again, then moves back
    // by 0.5 when the count returns to 1, so it stands at 0.5 while the count says 1. The last
    // report would end at -1.5 and is dropped entirely, not cut short at -1.
    const Report reports[] = {
        {0.5f, 0.5f, 0.5f},  // inside
        {0.5f, 1, 1},        // onto the limit itself: allowed
        {0.5f, 1, 1.5f},     // past it: held, still counted
        {0.5f, 1, 2},
        {-0.5f, 1, 1.5f},    // coming back, still outside
        {-0.5f, 0.5f, 1},    // back inside: it moves again
        {-2.5f, 0.5f, -1.5f},  // a jump across the lower limit is held whole
    };
    for (const Report& r : reports) {
        // Both axes get the same report, so x shows the limits while y shows the lock under
        // identical input.
        layer.playerMoveCheck({-r.rigMoved, -r.rigMoved, 0});
        EXPECT_FLOAT_EQ(w.object("layer").transform().position().x, r.x) << r.counted;
        EXPECT_FLOAT_EQ(layer.realMoveRange.x, r.counted);
        EXPECT_FLOAT_EQ(layer.realMoveRange.y, r.counted) << "a locked axis still counts";
        EXPECT_EQ(w.object("layer").transform().position().y, 0) << "a locked axis never moves";
    }
}

TEST(BackGroundMoveLayer, ItHearsTheFollowingRigOnceRegisteredAndOnlyOnce) {
    World w;
    Json camera = object("cam", {component("Camera", {{"orthographic", true}})}, "MainCamera");
    Json rig = object("rig", {component("FollowCam", {{"followSpeed", 1}})}, "FOLLOWCAM");
    rig["children"] = Json::array({camera});
    // `isStartMove` makes the layer register with the rig by itself, so the explicit call later in
    // the test is a second registration.
    w.load(scene({object("gm", {component("GameManager")}), rig, object("target", {}),
                  object("layer", {component("BackGroundMove", {{"isStartMove", true},
                                                                {"slowMag", 2},
                                                                {"plusMoveRange", {99, 99, 99}},
                                                                {"minusMoveRange", {-99, -99, -99}}})})}));
    FollowCam& cam = w.get<FollowCam>("rig");
    cam.setFollower(&w.object("target").transform());
    // 0.2 s is enough to pass the delay before registration; a target moved earlier could be
    // missed by the layer.
    w.stepSeconds(0.2f);
    BackGroundMove& layer = w.get<BackGroundMove>("layer");
    ASSERT_TRUE(layer.isLife) << "registered a tenth of a second after its first frame";
    // If this call registered the layer again, each report would count twice and the layer would
    // end at 4 instead of 4 / 2 = 2.
    layer.onBackGroundMove();  // a second call from scene data
    w.object("target").transform().setPosition({4, 0, 0});
    w.step(3);
    EXPECT_NEAR(w.object("layer").transform().position().x, 2, 1e-4f) << "half the rig's 4 m, heard once";
    layer.offBackGoundMove();
    // The rig keeps following to x = 8, so a layer that was still listening would go on to 4.
    w.object("target").transform().setPosition({8, 0, 0});
    w.step(3);
    EXPECT_NEAR(w.object("layer").transform().position().x, 2, 1e-4f) << "off: no more reports";
}

// ---- quarter sets ----

TEST(CamAngleSets, TurningOutOfAndIntoAQuarterSwitchesItsObjectsAndRunsItsActions) {
    World w;
    // Wraps a list of object references in the `activeObj` record that each on or off set expects.
    auto objects = [](std::initializer_list<const char*> ids) {
        Json list = Json::array();
        for (const char* id : ids) list.push_back(ref(id));
        return Json{{"activeObj", list}};
    };
    // The two directions are not mirror images: `c` appears only in the set switched off on the
    // way in, so turning out must leave it as it was.
    Json quarter90 = {{"angle_Out_On", objects({"a"})},
                      {"angle_Out_Off", objects({"b"})},
                      {"angle_In_On", objects({"b"})},
                      {"angle_In_Off", objects({"a", "c"})},
                      {"angle_Out_action", ref("out")},
                      {"angle_In_action", ref("in")}};
    Json a = object("a", {});
    // `a` starts inactive, otherwise the check after `turnOut` could not tell switching it on from
    // leaving it alone.
    a["active"] = false;
    w.load(scene({object("sets", {component("QuarterSetsProbe", {{"sets", {{"camAngle_90", quarter90}}}})}), a,
                  object("b", {}), object("c", {}),
                  object("out", {component("Action_Base", {{"debugText", "left 90"}})}),
                  object("in", {component("Action_Base", {{"debugText", "reached 90"}})})}));
    const CamAngle& sets = w.get<QuarterSetsProbe>("sets").sets;
    // Quarters are numbered 0 to 3 for 0 to 270 degrees. An index outside that range gives null,
    // so callers with a computed index have to check the result before using it.
    ASSERT_NE(sets.quarter(1), nullptr);
    EXPECT_EQ(sets.quarter(4), nullptr);
    EXPECT_EQ(sets.quarter(-1), nullptr);
    EXPECT_EQ(sets.quarter(0), &sets.camAngle_0);
    EXPECT_EQ(sets.quarter(3), &sets.camAngle_270);

    // Turning out runs only the outgoing half: `a` on, `b` off and the "left 90" action. The
    // incoming action must not have run yet, which the log can show only while `turnIn` has not
    // been called.
    sets.quarter(1)->turnOut();
    EXPECT_TRUE(w.object("a").activeSelf());
    EXPECT_FALSE(w.object("b").activeSelf());
    EXPECT_TRUE(w.object("c").activeSelf());
    EXPECT_TRUE(w.log.contains("액션 발동 : left 90"));
    EXPECT_FALSE(w.log.contains("액션 발동 : reached 90"));

    // This starts from the state `turnOut` left, with `a` on and `b` off, so all three objects
    // have to change here.
    sets.quarter(1)->turnIn();
    EXPECT_FALSE(w.object("a").activeSelf());
    EXPECT_TRUE(w.object("b").activeSelf());
    EXPECT_FALSE(w.object("c").activeSelf());
    EXPECT_TRUE(w.log.contains("액션 발동 : reached 90"));

    sets.quarter(0)->turnIn();  // an empty record switches and runs nothing
    EXPECT_TRUE(w.object("b").activeSelf());
}

// ---- screen fitting ----

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.width, want.width, 1e-6f);
    EXPECT_NEAR(got.height, want.height, 1e-6f);
}

TEST(SetCameraRatioFit, ScreensWiderThanNineteenByNineArePillarboxed) {
    struct Case {
        int width, height;
        float bar;  // of the width, each side
    };
    // 19:9 is 2.1111 and 20:9 is 2.2222. Their quotient 0.95 is the part of the width that stays
    // visible, and the remaining 0.05 is split into 0.025 for each side.
    const float twentyByNine = (1 - 2.1111112f / 2.2222223f) / 2;
    // 1900x900 is exactly 19:9 and still gets no bar, so only wider screens are cut. The portrait
    // screen shows that narrow ones are left at full size.
    const Case cases[] = {{1600, 900, 0}, {1900, 900, 0}, {2400, 1080, twentyByNine}, {900, 1600, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        World w;
        // The size must be set before loading: the rectangle is checked right after `load`, with
        // no step in between.
        ASSERT_TRUE(w.engine.service<engine::Screen>().setSize(c.width, c.height));
        w.load(scene({object("ui", {component("Camera"), component("SetCameraRatio")})}));
        expectRect(w.get<engine::Camera>("ui").rect, {c.bar, 0, 1 - 2 * c.bar, 1});
    }
    EXPECT_NEAR(twentyByNine, 0.025f, 1e-6f);
    // A lone component must report the absent camera and let the scene load, not fail on it.
    World w;
    w.load(scene({object("lone", {component("SetCameraRatio")})}));
    EXPECT_TRUE(w.log.containsPart("SetCameraRatio sits on an object without a Camera"));
}

TEST(ScreenFit, TheAreaIsThreeByTwoAndTheBarsCoverTheRest) {
    struct Case {
        int width, height;
        Rect area;
        std::vector<Rect> bars;
    };
    const float g = 1.f / 6;  // a square screen: (b - a) / 2 / b
    // At 1600x900 a 3:2 area is 1350 wide: 1350 / 1600 = 0.84375, which leaves 0.078125 on each
    // side. At 1200x1200 it is 800 high, leaving a sixth above and below. At exactly 3:2 the bar
    // list is empty instead of holding bars of zero size.
    const Case cases[] = {
        {1600, 900, {0.078125f, 0, 0.84375f, 1}, {{0, 0, 0.078125f, 1}, {0.921875f, 0, 0.078125f, 1}}},
        {1500, 1000, {0, 0, 1, 1}, {}},
        {1200, 1200, {0, g, 1, 1 - 2 * g}, {{0, 0, 1, g}, {0, 1 - g, 1, g}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const GameStart_Resolution::Fit fit = GameStart_Resolution::fitFor(c.width, c.height);
        expectRect(fit.area, c.area);
        // This has to stop the test on a mismatch, because the loop below indexes `fit.bars` by
        // the expected count.
        ASSERT_EQ(fit.bars.size(), c.bars.size());
        for (size_t i = 0; i < c.bars.size(); ++i) expectRect(fit.bars[i], c.bars[i]);
    }
    // A designer viewport is placed into the area, not replaced by it.
    expectRect(GameStart_Resolution::placeInto({0.5f, 0.25f, 0.5f, 0.5f}, {0.1f, 0, 0.8f, 1}), {0.5f, 0.25f, 0.4f, 0.5f});
}

/// A content folder of three scenes: "First" holds a camera, the interface hub with a camera under
/// it, and the fitter after them; "Second" and "Third" a camera and a fitter of their own each.
class ScreenFitContent : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The folders come first, since an `ofstream` does not create the directories on its path.
        fs::create_directories(content.path / "scenes");
        fs::create_directories(content.path / "prefabs" / "Screen");
        std::ofstream(content.path / "project.json") << R"({ "scenes": ["First", "Second", "Third"] })";
        std::ofstream(content.path / "prefabs" / "Screen" / "Bar.json")
            << scene({object("Bar", {component("Camera", {{"cullingMask", 0}, {"depth", 50}})})});
        // The interface hub survives scene changes, and so does the camera under it.
        Json hub = object("hub", {component("UISceneManager")});
        // The kept camera covers only the right half, so its expected rectangle differs from the
        // plain area and a second fit would be visible in its width.
        hub["children"] = Json::array({object("keptCam", {component("Camera", {{"rect", rectJson({0.5f, 0, 0.5f, 1})}})})});
        writeScene("First", {object("firstCam", {component("Camera")}), hub,
                             object("fitter", {component("GameStart_Resolution", {{"m_objBackScissor", "Screen/Bar"}})})});
        for (const std::string name : {"Second", "Third"})
            writeScene(name, {object(name + "Cam", {component("Camera")}),
                              object(name + "Fitter", {component("GameStart_Resolution", {{"m_objBackScissor", "Screen/Bar"}})})});
        // The screen size is fixed before any scene loads, and every expected rectangle in this
        // fixture belongs to 1600x900.
        ASSERT_TRUE(w.engine.service<engine::Screen>().setSize(1600, 900));
        ASSERT_TRUE(w.installContent(content.path));
    }
    // Opening the stream truncates an existing file, so a test can replace a scene written by
    // `SetUp` as long as it does so before loading it.
    void writeScene(const std::string& name, std::vector<Json> objects) {
        std::ofstream(content.path / "scenes" / (name + ".json")) << Json{{"scene", name}, {"objects", objects}}.dump();
    }
    static Json rectJson(const Rect& r) { return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }

    /// The bars' viewports, in scene order.
    std::vector<Rect> bars() {
        // Bars are recognised by their object name alone, so no other camera in these scenes may
        // be called "Bar".
        std::vector<Rect> out;
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c->gameObject().name() == "Bar") out.push_back(c->rect);
        return out;
    }
    void expectBars() {
        const std::vector<Rect> b = bars();
        // A fatal failure leaves only this helper, not the calling test, but that is enough to
        // protect the two index accesses below.
        ASSERT_EQ(b.size(), 2u) << "one pair, however many loads";
        expectRect(b[0], {0, 0, 0.078125f, 1});
        expectRect(b[1], {0.921875f, 0, 0.078125f, 1});
    }

    // The folder is declared before the world, so it is destroyed after it and its files outlast
    // everything loaded from them.
    TempFolder content;
    World w;
};

TEST_F(ScreenFitContent, EveryCameraIsFittedOnceAndTheKeptOneNeverShrinksAcrossLoads) {
    const Rect area{0.078125f, 0, 0.84375f, 1};
    ASSERT_NE(w.engine.scenes().loadSceneNow("First"), nullptr);
    expectRect(w.get<engine::Camera>("firstCam").rect, area);
    // (0.5, 0, 0.5, 1) placed into the area gives x = 0.078125 + 0.5 * 0.84375 = 0.5 and width
    // 0.421875. Fitting that result again would shrink the width to about 0.356, which is the
    // error the loop below looks for.
    const Rect kept = GameStart_Resolution::placeInto({0.5f, 0, 0.5f, 1}, area);
    expectRect(w.get<engine::Camera>("keptCam").rect, kept);
    expectBars();
    // The address is kept to prove that later loads leave this very fitter in charge, not an equal
    // one from the new scene.
    GameStart_Resolution* first = &w.get<GameStart_Resolution>("fitter");
    EXPECT_EQ(GameStart_Resolution::self.get(), first);

    // "Second" comes twice, so returning to a scene that was loaded before is covered too.
    for (const char* next : {"Second", "Third", "Second"}) {
        SCOPED_TRACE(next);
        ASSERT_NE(w.engine.scenes().loadSceneNow(next), nullptr);
        w.step();
        EXPECT_EQ(GameStart_Resolution::self.get(), first) << "the first one is kept";
        EXPECT_EQ(&w.object("fitter").scene(), &w.engine.scenes().persistentScene());
        // The bars belong to the loaded scene and not to the persistent one. They go away with it
        // and the kept fitter makes a new pair for the next scene, which keeps the total at two.
        EXPECT_EQ(w.engine.scenes().findScene(next)->rootObjects().size(), 3u)
            << "its own camera and the two bars; its fitter removed itself";
        expectRect(w.get<engine::Camera>(std::string(next) + "Cam").rect, area);
        expectRect(w.get<engine::Camera>("keptCam").rect, kept);
        expectBars();
    }
}

TEST_F(ScreenFitContent, WithoutABarPrefabTheCamerasAreStillFitted) {
    // Replaces the "First" written by `SetUp` with one whose fitter names no bar prefab. Fitting
    // the cameras must not depend on the bars being available.
    writeScene("First", {object("firstCam", {component("Camera")}), object("fitter", {component("GameStart_Resolution")})});
    ASSERT_NE(w.engine.scenes().loadSceneNow("First"), nullptr);
    expectRect(w.get<engine::Camera>("firstCam").rect, {0.078125f, 0, 0.84375f, 1});
    EXPECT_TRUE(bars().empty());
    EXPECT_TRUE(w.log.containsPart("GameStart_Resolution.m_objBackScissor names no bar camera prefab"));
}

} // namespace
} // namespace qmr::test
