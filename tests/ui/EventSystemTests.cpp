// The interface event system: which element a pointer reaches (topmost, hit rules, bubbling),
// the events a press, a release and a drag give and their order, several pointers, raycasters
// outside the interface, and handlers that destroy what they handle.
#include "support/World.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/PhysicsRaycaster.h"
#include "ui/RectTransform.h"

#include "input/Input.h"
#include "render/Camera.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The log is a function-local static, so it outlives every world and test. Callers get a reference
// and append to it, compare it or clear it in place.
Events& events() {
    static Events log;
    return log;
}

/// "<object> <event>", then " on <object hit>" when the pointer is over another object.
void note(const engine::Component& c, const std::string& what, const engine::PointerEventData& e) {
    // An entry starts with the object whose handler ran, not the one under the pointer. The two
    // differ when an event bubbles, and when a press or drag ends over something else.
    std::string entry = c.gameObject().name() + " " + what;
    // The null check covers an event with nothing under the pointer. A button that handles its own
    // hit logs "back down", while a panel handling a hit on its child logs "panel down on label".
    if (e.hit.object && e.hit.object != &c.gameObject()) entry += " on " + e.hit.object->name();
    events().push_back(entry);
}

// The casts drop the fraction, so a position reads "(810,450)" and not the "810.000000" that
// std::to_string gives for a float.
std::string at(const engine::PointerEventData& e) {
    return "(" + std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y)) +
           ")";
}

// Handles all three press events, so an expected list shows their order as well as which of them
// came. It has no drag handlers, so a drag that begins over it has to be taken by a parent.
class PressProbe : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler {
public:
    void onPointerDown(engine::PointerEventData& e) override { note(*this, "down", e); }
    void onPointerUp(engine::PointerEventData& e) override { note(*this, "up", e); }
    void onPointerClick(engine::PointerEventData& e) override { note(*this, "click", e); }
};
// Registration is what lets the scene strings below create the probe by its type name.
QMR_REGISTER(PressProbe);

// Takes the click but neither down nor up, which leaves those two to bubble to a parent that has
// handlers for them.
class ClickProbe : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    void onPointerClick(engine::PointerEventData& e) override { note(*this, "click", e); }
};
QMR_REGISTER(ClickProbe);

// Writes the pointer position into each entry, so a test can tell which of several moves in one
// frame an event belongs to.
class DragProbe : public engine::Behaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
public:
    void onBeginDrag(engine::PointerEventData& e) override { note(*this, "beginDrag " + at(e), e); }
    void onDrag(engine::PointerEventData& e) override { note(*this, "drag " + at(e), e); }
    void onEndDrag(engine::PointerEventData& e) override { note(*this, "endDrag " + at(e), e); }
};
QMR_REGISTER(DragProbe);

/// Destroys its object at once when pressed.
class DoomedProbe : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // The entry is written before the destroy because note() reads the object's name through this
    // component. Nothing may touch the component after destroyImmediate.
    void onPointerDown(engine::PointerEventData& e) override {
        note(*this, "down", e);
        engine::destroyImmediate(gameObject());
    }
    // Present so that an up delivered after the destroy would show in the log as an extra entry.
    void onPointerUp(engine::PointerEventData& e) override { note(*this, "up", e); }
};
QMR_REGISTER(DoomedProbe);

/// An interface object: a RectTransform (centre anchors, `size` at `offset` from the parent's centre,
/// or stretched over the parent when `size` is empty) plus `components`, `extra` object keys and children.
std::string element(const std::string& id, const std::string& size, const std::string& offset,
                    const std::string& components, const std::string& children = "", const std::string& extra = "") {
    // With an empty size the anchors span the parent and `offset` is ignored. With "[300, 300]"
    // and "[100, 0]" the element is 300 x 300 and its centre lies 100 px right of the parent's
    // centre.
    const std::string layout = size.empty()
                                   ? R"({ "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] })"
                                   : R"({ "sizeDelta": )" + size + R"(, "anchoredPosition": )" + offset + " }";
    // `extra` is pasted in front of "components", so it must end with its own comma, as in
    // "active": false, while `components` must not start with one, since the comma is added here.
    // Several children are joined by the caller.
    return R"({ "id": ")" + id + R"(", )" + extra + R"( "components": [ { "type": "RectTransform", "fields": )" +
           layout + " }" + (components.empty() ? "" : ", " + components) + R"( ], "children": [ )" + children + " ] }";
}

// The RectTransform is given no fields because a root canvas takes its rect from the screen.
// `extra` follows the same trailing comma rule as in element().
std::string canvas(const std::string& id, int order, const std::string& children, const std::string& extra = "") {
    return R"({ "id": ")" + id + R"(", )" + extra + R"( "components": [ { "type": "Canvas", "fields": { "sortingOrder": )" +
           std::to_string(order) + R"( } }, { "type": "RectTransform" } ], "children": [ )" + children + " ] }";
}

// Takes objects already joined by commas, so a test can append hand-written ones after a canvas.
std::string scene(const std::string& objects) { return R"({ "objects": [ )" + objects + " ] }"; }

// The Image is what the pointer can hit and the probe is what receives the events. An element with
// the probe alone lets presses through.
const std::string pressable = R"({ "type": "Image" }, { "type": "PressProbe" })";

/// A world with the event log cleared.
struct UiWorld : qmr::test::World {
    // Clearing here gives each case in a table an empty log, provided it builds its own UiWorld.
    UiWorld() { events().clear(); }
    engine::Input& input() { return engine.service<engine::Input>(); }
    /// A press and a release at (x, y) in one frame.
    void tap(float x, float y) {
        // Both calls come before the one step(), so the event system has to handle a press and its
        // release within a single frame.
        input().pointerDown(x, y);
        input().pointerUp(x, y);
        step();
    }
};

/// A full-screen "back" with a 200 x 200 "front" over its centre, both pressable.
std::string backAndFront(const std::string& frontComponents = pressable, const std::string& frontExtra = "") {
    // "front" is the later sibling and so lies on top. It covers x 700 to 900 and y 350 to 550, so
    // (800, 450) presses it and (100, 100) reaches "back".
    return scene(canvas("canvas", 0,
                        element("back", "", "", pressable) + ", " +
                            element("front", "[200, 200]", "[0, 0]", frontComponents, "", frontExtra)));
}

TEST(EventSystemTopmost, APressReachesTheTopmostOfTwoOverlappingElementsAndNothingBehindThem) {
    struct Case {
        const char* name;
        std::string scene;
        const char* topmost;
    };
    // On the 1600 x 900 screen "a" covers x 650 to 950 and "b" covers x 750 to 1050, both at y 300
    // to 600. They overlap from x 750 to 950, which holds the tap at 850.
    const std::string a = element("a", "[300, 300]", "[0, 0]", pressable);
    const std::string b = element("b", "[300, 300]", "[100, 0]", pressable);
    // Covers the whole screen as the first sibling, so a press that leaked past the top element
    // would add its entries too.
    const std::string under = element("under", "", "", pressable);
    const Case cases[] = {
        {"the later sibling lies on top", scene(canvas("c", 0, under + ", " + a + ", " + b)), "b"},
        {"the earlier sibling lies under", scene(canvas("c", 0, under + ", " + b + ", " + a)), "a"},
        {"a child lies over its parent",
         scene(canvas("c", 0, element("a", "[300, 300]", "[0, 0]", pressable, b))), "b"},
        {"the higher sorting order wins over hierarchy order",
         scene(canvas("high", 10, b) + ", " + canvas("low", 5, a)), "b"},
        {"among equal orders the later canvas lies on top",
         scene(canvas("first", 3, b) + ", " + canvas("second", 3, a)), "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.load(c.scene);
        w.tap(850, 450);  // inside both a and b
        const std::string top = c.topmost;
        // The whole log is compared, so an event reaching the covered element fails the case just
        // as a wrong winner does.
        EXPECT_EQ(events(), (Events{top + " down", top + " up", top + " click"}));
    }
}

// A click needs the release to land on the pressed object, wherever the pointer went in between.
// The up goes to the pressed object even when the release is elsewhere, hence "front up on back".
TEST(EventSystemDelivery, PressesAndReleasesGiveDownUpAndClickInOrder) {
    struct Step {
        const char* kind;  // "down", "move" or "up"
        float x, y;
        // False keeps feeding input into the same frame; true runs the frame after this step. The
        // last step of each case has it true, or its input would not be processed before the
        // check.
        bool endFrame;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Events expected;
    };
    // The points used are (800, 450), (805, 455) and (810, 450) on "front", and (100, 100) on
    // "back". The two taps in one frame show that queued input is handled one entry at a time and
    // not merged into a final state.
    const Case cases[] = {
        {"press and release in one frame", {{"down", 800, 450, false}, {"up", 800, 450, true}},
         {"front down", "front up", "front click"}},
        {"press and release in two frames", {{"down", 800, 450, true}, {"up", 805, 455, true}},
         {"front down", "front up", "front click"}},
        {"released over another element: no click", {{"down", 800, 450, true}, {"up", 100, 100, true}},
         {"front down", "front up on back"}},
        {"moved away and back before the release", {{"down", 800, 450, true}, {"move", 100, 100, true},
                                                     {"move", 810, 450, true}, {"up", 810, 450, true}},
         {"front down", "front up", "front click"}},
        {"two taps in one frame", {{"down", 800, 450, false}, {"up", 800, 450, false}, {"down", 100, 100, false},
                                   {"up", 100, 100, true}},
         {"front down", "front up", "front click", "back down", "back up", "back click"}},
        {"a release with no press gives nothing", {{"up", 800, 450, true}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.load(backAndFront());
        for (const Step& s : c.steps) {
            const std::string kind = s.kind;
            // Any kind other than "down" or "move" is fed as a release, so a misspelt kind in the
            // table would not be reported.
            if (kind == "down") w.input().pointerDown(s.x, s.y);
            else if (kind == "move") w.input().pointerMove(s.x, s.y);
            else w.input().pointerUp(s.x, s.y);
            if (s.endFrame) w.step();
        }
        EXPECT_EQ(events(), c.expected);
    }
}

TEST(EventSystemDelivery, EventsArriveInTheInputPhaseOfTheFrameTheyWereFedFor) {
    // Added straight through addComponent, so it needs no registration. It keeps the frame number
    // and not a log entry, since the timing is what matters here.
    struct Recorder : engine::Behaviour, engine::IPointerDownHandler {
        int64_t frame = 0;
        void onPointerDown(engine::PointerEventData&) override { frame = engine::Engine::current().time().frameCount(); }
    };
    // This test builds its own engine and not a UiWorld, so it has to switch console output off
    // and on again itself.
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    // Creating the event system first checks that its place in the frame does not depend on which
    // of the two services was created earlier.
    engine::EventSystem::current();  // before anything asked for Input
    engine::GameObject& root = engine.scenes().createScene("ui").createObject("canvas");
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>();
    engine::GameObject& button = engine.scenes().activeScene()->createObject("button", &root.transform());
    button.addComponent<engine::RectTransform>();
    button.addComponent<engine::Image>();
    auto& recorder = button.addComponent<Recorder>();
    engine.step();
    // Fed between the first and second step, so it belongs to frame 2. An event system that ran
    // ahead of Input would miss it there and leave `frame` at 0.
    engine.service<engine::Input>().pointerDown(800, 450);
    engine.step();
    EXPECT_EQ(recorder.frame, 2) << "the event system samples after Input in the same frame";
    // Reached even when the check above fails, because EXPECT_EQ does not leave the test, so later
    // tests get their console back.
    engine::log::setConsoleEnabled(true);
}

TEST(EventSystemDrag, ADragStartsAtTheThresholdAndTakesThePressFromTheObjectPressed) {
    // A list that drags, holding a row that is pressed and clicked, as a scroll view holds buttons.
    UiWorld w;
    w.load(scene(canvas("canvas", 0,
                        element("list", "[600, 600]", "[0, 0]", R"({ "type": "Image" }, { "type": "DragProbe" })",
                                element("row", "[600, 100]", "[0, 0]", pressable)))));
    // (800, 450) lies on the row, which covers x 500 to 1100 and y 400 to 500. The row takes the
    // press, but having no drag handlers it leaves the drag to the list.
    w.input().pointerDown(800, 450);
    w.step();
    w.input().pointerMove(809, 450);  // 9 px: below the 10 px threshold
    w.step();
    // Checked after two frames: a move short of the threshold gives no event at all, not even to
    // the list.
    EXPECT_EQ(events(), (Events{"row down"}));
    // Exactly 10 px from the press, so the threshold itself counts as a drag. The next move is in
    // the same frame and still gets its own drag entry.
    w.input().pointerMove(810, 450);
    w.input().pointerMove(830, 460);
    w.step();
    w.input().pointerUp(830, 460);
    w.step();
    // The row's up falls between beginDrag and the first drag, and the real release gives it
    // nothing more. The move that starts the drag is also delivered as a drag, so (810,450)
    // appears twice.
    EXPECT_EQ(events(), (Events{"row down", "list beginDrag (810,450) on row", "row up",
                                "list drag (810,450) on row", "list drag (830,460) on row",
                                "list endDrag (830,460) on row"}))
        << "the row is released when the drag starts and gets no click";
}

// The counterpart of the case above: the press is not taken away when the dragged object is the
// pressed one. After a 20 px drag the release at x 780 is still on the knob, which spans 700 to
// 900, so the click comes, followed by endDrag.
TEST(EventSystemDrag, AnObjectThatHandlesPressAndDragKeepsItsClick) {
    UiWorld w;
    w.load(scene(canvas("canvas", 0,
                        element("knob", "[200, 200]", "[0, 0]",
                                R"({ "type": "Image" }, { "type": "PressProbe" }, { "type": "DragProbe" })"))));
    w.input().pointerDown(800, 450);
    w.input().pointerMove(780, 450);
    w.input().pointerUp(780, 450);
    w.step();
    EXPECT_EQ(events(), (Events{"knob down", "knob beginDrag (780,450)", "knob drag (780,450)", "knob up",
                                "knob click", "knob endDrag (780,450)"}));
}

// Each case turns "front" off by a different rule but keeps its PressProbe, so the expected list
// is the same: the full press goes to "back", with no trace of "front".
TEST(EventSystemHits, ElementsThatCannotBeHitLetThePressThroughToTheOneBehind) {
    struct Case {
        const char* name;
        std::string scene;
    };
    const Case cases[] = {
        {"inactive object", backAndFront(pressable, R"("active": false,)")},
        {"disabled image", backAndFront(R"({ "type": "Image", "enabled": false }, { "type": "PressProbe" })")},
        {"not a raycast target",
         backAndFront(R"({ "type": "Image", "fields": { "raycastTarget": false } }, { "type": "PressProbe" })")},
        {"no graphic", backAndFront(R"({ "type": "PressProbe" })")},
        {"below a disabled canvas",
         scene(canvas("canvas", 0,
                      element("back", "", "", pressable) + ", " +
                          element("inner", "", "", R"({ "type": "Canvas", "enabled": false })",
                                  element("front", "[200, 200]", "[0, 0]", pressable))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.load(c.scene);
        w.tap(800, 450);
        EXPECT_EQ(events(), (Events{"back down", "back up", "back click"}));
    }
}

TEST(EventSystemHits, NothingOnADisabledCanvasOrOutsideEveryCanvasIsHit) {
    UiWorld w;
    // "loose" has an Image and a RectTransform over the whole screen but no canvas above it, so
    // the one tap tests both conditions together.
    w.load(scene(canvas("canvas", 0, element("button", "", "", pressable), R"("active": true,)") + ", " +
                 element("loose", "", "", pressable)));
    // Switches off the component and leaves the object active, so it is the canvas state that must
    // stop the hit.
    w.object("canvas").getComponent<engine::Canvas>()->setEnabled(false);
    w.tap(800, 450);
    EXPECT_TRUE(events().empty()) << ::testing::PrintToString(events());
    EXPECT_FALSE(engine::EventSystem::current().isPointerOverUI({800, 450}));
}

// The panel covers x 600 to 1000, the label 750 to 850 and the icon 900 to 1000. Neither child has
// a down or up handler, so those events climb to the panel.
TEST(EventSystemBubbling, AnEventGoesToTheNearestParentThatHandlesIt) {
    UiWorld w;
    w.load(scene(canvas(
        "canvas", 0,
        element("panel", "[400, 400]", "[0, 0]", pressable,
                element("label", "[100, 100]", "[0, 0]", R"({ "type": "Image" })") + ", " +
                    element("icon", "[100, 100]", "[150, 0]", R"({ "type": "Image" }, { "type": "ClickProbe" })")))));
    w.tap(800, 450);
    EXPECT_EQ(events(), (Events{"panel down on label", "panel up on label", "panel click on label"}));
    events().clear();
    w.tap(950, 450);
    // The click's receiver is looked up apart from the press's: the panel took the down, yet the
    // icon gets the click because it is the nearest handler from the element hit.
    EXPECT_EQ(events(), (Events{"panel down on icon", "panel up on icon", "icon click"}))
        << "down and up bubble to the panel; the icon handles its own click";
}

// The last argument is the pointer's id. Each release is matched with its own pointer's press, so
// pointer 0 let go over "back" does not complete the press that pointer 1 holds there.
TEST(EventSystemPointers, EachPointerHasItsOwnPress) {
    UiWorld w;
    w.load(backAndFront());
    w.input().pointerDown(800, 450, 0);
    w.input().pointerDown(100, 100, 1);
    w.input().pointerUp(100, 100, 0);  // pointer 0 released over the back: no click
    w.input().pointerUp(100, 100, 1);
    w.step();
    // The entries keep the order in which the input was fed, with the two pointers interleaved and
    // not grouped.
    EXPECT_EQ(events(), (Events{"front down", "back down", "front up on back", "back up", "back click"}));
}

// The second down first closes the open press with an up, then starts a new one. Each down thus
// has its up, and the single release gives one click, for the second press.
TEST(EventSystemPointers, ASecondPressOnAPointerAlreadyDownEndsTheFirstWithoutAClick) {
    UiWorld w;
    w.load(backAndFront());
    w.input().pointerDown(800, 450);
    w.input().pointerDown(800, 450);
    w.input().pointerUp(800, 450);
    w.step();
    EXPECT_EQ(events(), (Events{"front down", "front up", "front down", "front up", "front click"}));
}

// "left" is 800 wide with its centre 400 px left of the screen's, so it covers x 0 to 800. Its
// right edge is exclusive: 799 is inside and 800 is not.
TEST(EventSystemOverUI, IsPointerOverUIAsksWhetherAnInterfaceGraphicLiesAtThePoint) {
    UiWorld w;
    w.load(scene(canvas("canvas", 0,
                        element("left", "[800, 900]", "[-400, 0]", R"({ "type": "Image" })") + ", " +
                            element("ghost", "[200, 200]", "[0, 0]",
                                    R"({ "type": "Image", "fields": { "raycastTarget": false } })"))));
    engine::EventSystem& ui = engine::EventSystem::current();
    EXPECT_TRUE(ui.isPointerOverUI({100, 450}));
    EXPECT_TRUE(ui.isPointerOverUI({799, 450}));
    EXPECT_FALSE(ui.isPointerOverUI({800, 450})) << "the ghost catches no pointer; the left half ends at 800";
    EXPECT_FALSE(ui.isPointerOverUI({1500, 450}));
    w.input().pointerDown(300, 300);
    w.step();
    // The form without a point uses the primary pointer's position, so the press has to be fed and
    // a frame run first.
    EXPECT_TRUE(ui.isPointerOverUI()) << "the primary pointer is over the left half";
    const std::vector<engine::PointerHit> hits = ui.raycast(*w.object("canvas").getComponent<engine::Canvas>(), {300, 300});
    // Stops the test on a wrong count, because the next line indexes the first hit.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, &w.object("left"));
}

/// A stand-in for the physics layer: one world object under every point, 5 m away.
struct WorldRaycaster : engine::PointerRaycaster {
    // Borrowed from the world. It has to be set before the first raycast, as raycast() puts it
    // into the hit without a check.
    engine::GameObject* crate = nullptr;
    // Ignores the point and appends to `hits`, leaving what other casters have found in place.
    void raycast(engine::Vector2, std::vector<engine::PointerHit>& hits) override {
        engine::PointerHit hit;
        hit.object = crate;
        hit.distance = 5;
        hits.push_back(hit);
    }
};

TEST(EventSystemRaycasters, WorldHitsLieUnderTheInterfaceAndTakeTheSameEvents) {
    UiWorld w;
    // The crate has a probe but neither a graphic nor a canvas, so it can be reached through the
    // added raycaster alone. Its text brings its own comma because scene() just wraps what it is
    // given.
    w.load(scene(canvas("canvas", 0, element("button", "[200, 200]", "[0, 0]", pressable)) +
                 R"(, { "id": "crate", "components": [ { "type": "PressProbe" } ] })"));
    WorldRaycaster world;
    world.crate = &w.object("crate");
    engine::EventSystem& ui = engine::EventSystem::current();
    ui.addRaycaster(world);
    w.tap(800, 450);
    w.tap(100, 100);
    // The button covers x 700 to 900, so the first tap stops there although the crate lies under
    // that point too. The second tap misses the interface and reaches the crate.
    EXPECT_EQ(events(), (Events{"button down", "button up", "button click", "crate down", "crate up", "crate click"}));
    // Lists what lies under the point from top to bottom, so the covered crate is still reported,
    // after the button.
    const std::vector<engine::PointerHit> hits = ui.raycastAll({800, 450});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, &w.object("button"));
    EXPECT_EQ(hits[1].object, world.crate);
    EXPECT_FALSE(ui.isPointerOverUI({100, 100})) << "a world hit is not the interface";
    // The caster is a local passed by reference, so it is taken out before it goes out of scope.
    // The tap that follows shows that its hits are gone.
    ui.removeRaycaster(world);
    events().clear();
    w.tap(100, 100);
    EXPECT_TRUE(events().empty());
}

TEST(EventSystemRaycasters, ThePhysicsCasterPressesCollidersThroughTheCameraNearestFirst) {
    UiWorld w;
    // The button is centred at x 200, clear of the middle of the screen, where the camera's ray
    // runs along z through the crate and then the mist.
    w.load(scene(canvas("canvas", 0, element("button", "[200, 200]", "[-600, 0]", pressable)) + R"(,
        { "id": "cam", "components": [ { "type": "Camera" } ] },
        { "id": "crate", "transform": { "position": [0, 0, 5] },
          "components": [ { "type": "BoxCollider" }, { "type": "PressProbe" } ] },
        { "id": "mist", "transform": { "position": [0, 0, 10] },
          "components": [ { "type": "SphereCollider", "fields": { "isTrigger": true } } ] })"));
    engine::PhysicsRaycaster caster(*w.object("cam").getComponent<engine::Camera>());
    engine::EventSystem& ui = engine::EventSystem::current();
    ui.addRaycaster(caster);
    // Returns the names in raycast order, so comparing them checks the sorting as well as the set
    // of hits.
    auto objects = [&](engine::Vector2 at) {
        std::vector<std::string> out;
        for (const engine::PointerHit& h : ui.raycastAll(at)) out.push_back(h.object->name());
        return out;
    };
    const engine::Vector2 middle{800, 450};
    EXPECT_EQ(objects({200, 450}), (std::vector<std::string>{"button"})) << "off to the side only the button";
    const std::vector<engine::PointerHit> hits = ui.raycastAll(middle);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, &w.object("crate"));
    EXPECT_EQ(hits[1].object, &w.object("mist"));
    EXPECT_LT(hits[0].distance, hits[1].distance);
    // The box is centred at z 5 and reaches half a unit towards the camera, so the ray enters it
    // at 4.5.
    EXPECT_NEAR(hits[0].worldPosition.z, 4.5f, 1e-3f) << "the crate's near face";

    // The mist is a trigger and drops out, while the crate is a solid collider and stays. The
    // filter keeps this value for the rest of the test.
    caster.filter.hitTriggers = false;
    EXPECT_EQ(objects(middle), (std::vector<std::string>{"crate"}));
    // The nearest surface is 4.5 away, beyond a reach of 2, so even the crate is lost. The reach
    // is set back to 100 before the tap, which needs the hit.
    caster.maxDistance = 2;
    EXPECT_TRUE(objects(middle).empty());
    caster.maxDistance = 100;
    w.tap(800, 450);
    EXPECT_EQ(events(), (Events{"crate down", "crate up", "crate click"}));

    w.object("cam").getComponent<engine::Camera>()->setEnabled(false);
    EXPECT_TRUE(objects(middle).empty()) << "a camera switched off casts nothing";
    // Removed before `caster` is destroyed at the end of the test.
    ui.removeRaycaster(caster);
}

// The object is gone before the release arrives in the same frame. That release gives no entry,
// neither to the destroyed object nor to "back", which was not the one pressed. The later tap
// finds "back" uncovered and runs as a normal press.
TEST(EventSystemSafety, AHandlerThatDestroysItsObjectGetsNoMoreEventsAndThePressEndsCleanly) {
    UiWorld w;
    w.load(backAndFront(R"({ "type": "Image" }, { "type": "DoomedProbe" })"));
    w.input().pointerDown(800, 450);
    w.input().pointerUp(800, 450);
    w.step();
    w.tap(800, 450);
    EXPECT_EQ(events(), (Events{"front down", "back down", "back up", "back click"}));
}

TEST(EventSystemDeterminism, TheSameSceneAndScriptGiveTheSameEventsAndDump) {
    // Each run builds a fresh world and returns copies of the log and the dump, so the clearing
    // done by the second run cannot alter the first result.
    auto run = [] {
        UiWorld w;
        w.load(scene(canvas("canvas", 0,
                            element("list", "[600, 600]", "[0, 0]", R"({ "type": "Image" }, { "type": "DragProbe" })",
                                    element("row", "[600, 100]", "[0, 0]", pressable)))));
        std::vector<std::string> errors;
        // The first press moves well past the 10 px threshold and becomes a drag of the list. The
        // last two entries share one time and make a plain tap on the row.
        std::optional<engine::InputScript> script = engine::InputScript::parse(
            "0.1 down 800 450\n0.2 move 840 470\n0.3 move 900 500\n0.4 up 900 500\n0.5 down 800 450\n0.5 up 800 450\n",
            "ui.txt", errors);
        w.input().play(std::move(*script));
        // One second takes the script past its last entry at 0.5.
        w.stepSeconds(1);
        return std::make_pair(events(), engine::dumpState(w.engine).dump());
    };
    const auto first = run();
    const auto second = run();
    // The drag gives six entries (row down, beginDrag, row up, two drags, endDrag) and the tap
    // three. Checking the count first rules out two empty logs that would compare equal.
    EXPECT_EQ(first.first.size(), 9u) << ::testing::PrintToString(first.first);
    EXPECT_EQ(first, second);
}

} // namespace
