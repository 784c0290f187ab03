// Rect transforms: layouts by anchors, pivot, size and anchored position on the 1600 x 900 screen,
// nested in a panel, the Transform they write, and what happens when the Transform, the parent or
// the screen changes.
#include "support/World.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

#include "render/Screen.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// std::to_string writes six decimals, as in [0.500000, 0.500000], which JSON reads as plain
// numbers.
std::string vec(Vector2 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]"; }

// The defaults give a 100 x 100 element in the centre of its parent. The tables fill this by
// position, so the member order matters: pivot comes third here, unlike in the component's own
// field list.
struct Layout {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, sizeDelta{100, 100}, anchored{0, 0};
};

// Writes all five fields, so no test that uses it rests on the component's defaults.
std::string rectTransform(const Layout& l) {
    return R"({ "type": "RectTransform", "fields": { "anchorMin": )" + vec(l.anchorMin) + R"(, "anchorMax": )" +
           vec(l.anchorMax) + R"(, "pivot": )" + vec(l.pivot) + R"(, "sizeDelta": )" + vec(l.sizeDelta) +
           R"(, "anchoredPosition": )" + vec(l.anchored) + " } }";
}

/// A canvas over the screen holding a 400 x 200 panel, 100 px right of and 50 px above the centre,
/// and the element `item` below `parent` ("canvas" or "panel").
std::string canvasScene(const Layout& item, const std::string& parent, const std::string& panelExtra = "") {
    // The item is pasted into one of two places, with a comma in front when it follows the panel.
    // Any other `parent` would leave it out of the scene.
    const std::string element = R"({ "id": "item", "components": [ )" + rectTransform(item) + " ] }";
    Layout panel;
    // On the 1600 x 900 screen the panel's centre lies at (900, 500), so it covers x 700 to 1100
    // and y 400 to 600. The expected numbers for nested items start from there.
    panel.sizeDelta = {400, 200};
    panel.anchored = {100, 50};
    return R"({ "objects": [ { "id": "canvas", "components": [ { "type": "Canvas" },
                { "type": "RectTransform" } ], "children": [ { "id": "panel", )" +
           panelExtra + R"( "components": [ )" + rectTransform(panel) + R"( ], "children": [ )" +
           (parent == "panel" ? element : "") + " ] } " + (parent == "canvas" ? ", " + element : "") + " ] } ] }";
}

::testing::AssertionResult sameRect(const Rect& actual, const Rect& expected) {
    // Each edge value may differ by less than a thousandth of a pixel, which absorbs float
    // rounding in the layout.
    const float e = 1e-3f;
    if (std::abs(actual.x - expected.x) < e && std::abs(actual.y - expected.y) < e &&
        std::abs(actual.width - expected.width) < e && std::abs(actual.height - expected.height) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

TEST(RectTransformLayout, AnchorsPivotAndSizePlaceTheRectInItsParent) {
    struct Case {
        const char* name;
        const char* parent;
        Layout layout;
        Rect rect;        // own space, relative to the pivot
        Vector2 local;    // the Transform's local x and y
        Rect screen;      // pixels from the bottom left
    };
    // The size is the anchors' span plus sizeDelta: 1600 - 40 = 1560 for the margin case. The
    // pivot is the anchor point plus the anchored position: the top right case gives (1590, 890),
    // which is (790, 440) from the canvas pivot, and a left edge at 1590 - 200 = 1390.
    const Case cases[] = {
        {"stretched over the whole canvas", "canvas", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {-800, -450, 1600, 900}, {0, 0}, {0, 0, 1600, 900}},
        {"stretched with a 20 px margin", "canvas", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}},
         {-780, -430, 1560, 860}, {0, 0}, {20, 20, 1560, 860}},
        {"top right corner, pivot on the corner", "canvas", {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -10}},
         {-200, -100, 200, 100}, {790, 440}, {1390, 790, 200, 100}},
        {"bottom left corner, pivot on the corner", "canvas", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 10}},
         {0, 0, 200, 100}, {-790, -440}, {10, 10, 200, 100}},
        {"centre anchor, centre pivot", "canvas", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}},
         {-50, -50, 100, 100}, {0, 0}, {750, 400, 100, 100}},
        {"stretched along the bottom edge", "canvas", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0}},
         {-800, 0, 1600, 80}, {0, -450}, {0, 0, 1600, 80}},
        {"centre of the panel", "panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {0, 0}},
         {-25, -25, 50, 50}, {0, 0}, {875, 475, 50, 50}},
        {"stretched in the panel, pivot on the left", "panel", {{0, 0}, {1, 1}, {0, 0.5f}, {-20, 0}, {10, 0}},
         {0, -100, 380, 200}, {-190, 0}, {710, 400, 380, 200}},
        {"panel's top right corner, centre pivot", "panel", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {40, 40}, {0, 0}},
         {-20, -20, 40, 40}, {200, 100}, {1080, 580, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmr::test::World w;
        w.load(canvasScene(c.layout, c.parent));
        const RectTransform& item = w.get<RectTransform>("item");
        EXPECT_TRUE(sameRect(item.rect(), c.rect));
        EXPECT_TRUE(sameRect(item.screenRect(), c.screen));
        const engine::Vector3 local = item.transform().localPosition();
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        // The rect is relative to the pivot, so subtracting its x from the screen x gives the
        // pivot: 1390 + 200 = 1590 in the top right case.
        EXPECT_NEAR(item.transform().position().x, c.screen.x - c.rect.x, 1e-3f) << "world x is the screen pivot";
        // Laying out writes the Transform, and that write must not come back as a change of the
        // anchored position.
        EXPECT_EQ(item.anchoredPosition(), c.layout.anchored);
    }
}

TEST(RectTransformLayout, TheRootCanvasIsTheScreenWhateverItsFieldsSay) {
    qmr::test::World w;
    // The position and both layout fields are set to values that would show at once if they were
    // used; of all these, the z of 5 alone survives.
    w.load(R"({ "objects": [ { "id": "canvas", "transform": { "position": [3, 4, 5] }, "components": [
        { "type": "Canvas" },
        { "type": "RectTransform", "fields": { "sizeDelta": [10, 10], "anchoredPosition": [70, 70] } } ] } ] })");
    const RectTransform& canvas = w.get<RectTransform>("canvas");
    EXPECT_TRUE(canvas.drivenByCanvas());
    EXPECT_TRUE(sameRect(canvas.screenRect(), {0, 0, 1600, 900}));
    EXPECT_EQ(canvas.transform().position(), engine::Vector3(800, 450, 5)) << "the pivot on the screen; z is kept";
}

TEST(RectTransformLayout, AParentsScaleScalesTheScreenRect) {
    qmr::test::World w;
    w.load(canvasScene({}, "panel", R"("transform": { "scale": [2, 0.5, 1] },)"));
    // The scale works about the pivot at (900, 500): 400 x 2 = 800 wide starting at 500, and 200 x
    // 0.5 = 100 high starting at 450.
    EXPECT_TRUE(sameRect(w.get<RectTransform>("panel").screenRect(), {500, 450, 800, 100}));
    EXPECT_TRUE(sameRect(w.get<RectTransform>("item").screenRect(), {800, 475, 200, 50}))
        << "100 x 100 at the panel's pivot (900, 500), scaled by (2, 0.5)";
}

TEST(RectTransformLayout, AMoveOfTheTransformIsTakenIntoTheAnchoredPosition) {
    qmr::test::World w;
    w.load(canvasScene({{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -10}}, "canvas"));
    RectTransform& item = w.get<RectTransform>("item");
    engine::Transform& t = item.transform();
    // The anchored position takes the same delta: (-10, -10) plus (-30, -20) is (-40, -30). The
    // rect's left edge is then 1600 - 40 - 200 = 1360.
    t.setLocalPosition(t.localPosition() + engine::Vector3(-30, -20, 0));
    EXPECT_EQ(item.anchoredPosition(), Vector2(-40, -30)) << "read at once";
    EXPECT_TRUE(sameRect(item.screenRect(), {1360, 770, 200, 100}));
    // A frame's layout writes Transforms, so without taking in the move it would put the item back
    // at (790, 440).
    w.step();
    EXPECT_EQ(t.localPosition(), engine::Vector3(760, 420, 0)) << "the frame's layout keeps the move";
    const nlohmann::json dump = engine::dumpState(w.engine);
    EXPECT_NE(dump.dump().find("[-40.0,-30.0]"), std::string::npos) << "the dump holds the moved position";

    // Leaves a move pending on purpose. The setter must drop it and place the pivot on the
    // canvas's top right corner, (800, 450) from its centre.
    t.setLocalPosition({0, 0, 0});
    item.setAnchoredPosition({0, 0});
    EXPECT_EQ(t.localPosition(), engine::Vector3(800, 450, 0)) << "a set position wins over a move not yet laid out";
}

TEST(RectTransformLayout, ResizingAParentMovesChildrenWithTheirAnchorsAndKeepsTheirOffsets) {
    qmr::test::World w;
    w.load(canvasScene({{1, 1}, {1, 1}, {0.5f, 0.5f}, {40, 40}, {-5, 0}}, "panel"));
    RectTransform& item = w.get<RectTransform>("item");
    // Half the panel's size is (200, 100), and the offset of -5 brings x to 195.
    EXPECT_EQ(item.transform().localPosition(), engine::Vector3(195, 100, 0));
    // The panel grows about its centre, so its corner moves to (300, 150) and the item to (295,
    // 150). On screen its pivot is (1195, 650), and half of 40 taken off gives (1175, 630).
    w.get<RectTransform>("panel").setSizeDelta({600, 300});
    EXPECT_EQ(item.transform().localPosition(), engine::Vector3(295, 150, 0)) << "written at once";
    EXPECT_EQ(item.anchoredPosition(), Vector2(-5, 0));
    EXPECT_TRUE(sameRect(item.screenRect(), {1175, 630, 40, 40}));
}

TEST(RectTransformLayout, ScreenSizeChangesReachRectsAtOnceAndTransformsByTheFrameEnd) {
    qmr::test::World w;
    w.load(canvasScene({{1, 0}, {1, 0}, {1, 0}, {100, 50}, {0, 0}}, "canvas"));
    const RectTransform& item = w.get<RectTransform>("item");
    ASSERT_TRUE(engine::Screen::current().setSize(800, 600));
    // Read before any frame has run, so the rect must be worked out from the current screen and
    // not from the stored Transforms, which follow in the step below.
    EXPECT_TRUE(sameRect(item.screenRect(), {700, 0, 100, 50})) << "bottom right corner of the new screen";
    w.step();
    // The item's pivot is its bottom right corner, which puts it at x 800 on the new screen, while
    // the canvas pivot moves to the middle.
    EXPECT_EQ(item.transform().position(), engine::Vector3(800, 0, 0));
    EXPECT_EQ(w.get<RectTransform>("canvas").transform().position(), engine::Vector3(400, 300, 0));
}

TEST(RectTransformData, IsRegisteredWithItsLayoutFieldsAndNamesBadValues) {
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find("RectTransform");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (const engine::FieldInfo& f : info->fields) names.push_back(f.name);
    // Order is part of the check.
    EXPECT_EQ(names, (std::vector<std::string>{"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"}));
    ASSERT_NE(engine::TypeRegistry::instance().find("Canvas"), nullptr);

    qmr::test::World w;
    // A pivot needs two numbers. The single error has to name both the field and the object, so
    // that the bad value can be found in a large scene.
    const std::vector<std::string> errors = w.loadErrors(R"({ "objects": [ { "id": "item", "components": [
        { "type": "RectTransform", "fields": { "pivot": [0.5] } } ] } ] })");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"pivot\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("item"), std::string::npos) << errors[0];
}

} // namespace
