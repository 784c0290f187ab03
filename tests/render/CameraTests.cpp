/*
 * Checks the engine's Camera in three areas: the mapping between pixels, viewport and world, the
 * settings read from scene data, and the lookup of cameras across loaded scenes. Tests load small
 * JSON scenes into a World, often through cameraIn, and compare the results with values worked out
 * by hand. The expected pixels assume a 1600 x 900 screen with its origin at the bottom left.
 * Points in screen and viewport space carry the distance along the view direction in z. Where
 * cases need a fresh camera and log, the World is created inside the loop.
 */
#include "../math/Expect.h"

#include "render/Camera.h"
#include "render/Screen.h"
#include "scene_io/SceneFile.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Ray;
using engine::Vector2;
using engine::Vector3;
using engine::testing_support::near;

// The aspect of the 1600 x 900 screen. With a vertical angle of 90 degrees it is also half the
// view's width at distance 1, because tan 45 degrees is 1.
constexpr float wide = 16.0f / 9.0f;

// One camera on object "cam" at `position` turned by Euler `rotation`, with `fields` (JSON).
Camera& cameraIn(qmr::test::World& w, const std::string& fields, Vector3 position = {}, Vector3 rotation = {}) {
    // The fields text is pasted in as it stands, so it must be a complete JSON object. The pose is
    // set after loading, and the returned reference points into the world, which has to outlive
    // its use.
    w.load(R"({ "objects": [ { "id": "cam", "name": "Cam", "components": [ { "type": "Camera", "fields": )" + fields +
           " } ] } ] }");
    engine::Transform& t = w.object("cam").transform();
    t.setPosition(position);
    t.setRotation(Quaternion::euler(rotation));
    return w.get<Camera>("cam");
}

::testing::AssertionResult passesThrough(const Ray& ray, Vector3 point, float epsilon = 1e-3f) {
    const Vector3 toPoint = point - ray.origin;
    // Projects the point onto the ray: for a direction of unit length the dot product is the
    // distance to travel, and what is left over is how far the ray misses.
    const Vector3 nearest = ray.getPoint(dot(toPoint, ray.direction()));
    if (approximately(nearest, point, epsilon)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the ray " << ray << " misses " << point << " (nearest " << nearest << ")";
}

TEST(CameraRays, PerspectivePixelsLookWhereTheAngleSays) {
    qmr::test::World w;
    Camera& cam = cameraIn(w, R"({ "fieldOfView": 90 })");
    struct Case {
        const char* name;
        Vector2 pixel;
        // Expected direction, scaled to length 1. For pixel (1200, 675) the offsets from the
        // centre are 400 / 800 and 225 / 450, both 0.5, which gives (wide / 2, 0.5, 1) before
        // scaling.
        Vector3 direction;
    };
    // 90 degrees up and down: the top edge is 45 degrees up, the side edges 16/9 as far out.
    const Case cases[] = {
        {"centre", {800, 450}, {0, 0, 1}},
        {"right edge", {1600, 450}, Vector3(wide, 0, 1).normalized()},
        {"top edge", {800, 900}, Vector3(0, 1, 1).normalized()},
        {"bottom left corner", {0, 0}, Vector3(-wide, -1, 1).normalized()},
        {"a quarter in", {1200, 675}, Vector3(wide / 2, 0.5f, 1).normalized()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ray ray = cam.screenPointToRay(c.pixel);
        EXPECT_TRUE(near(ray.direction(), c.direction));
        // Holds for the corner rays as well, so 0.3 is a depth along the view and not a length
        // along the slanted ray.
        EXPECT_NEAR(ray.origin.z, 0.3f, 1e-5f) << "rays start on the near plane";
    }
    EXPECT_FLOAT_EQ(cam.aspect(), wide);
}

TEST(CameraRays, TheCentrePixelLooksAlongForwardFromATurnedCamera) {
    qmr::test::World w;
    Camera& cam = cameraIn(w, R"({ "fieldOfView": 90 })", {1, 2, 3}, {0, 90, 0});
    // The third component plays no part in a ray; 123 is there to show that it is ignored.
    const Ray centre = cam.screenPointToRay(Vector3{800, 450, 123});
    EXPECT_TRUE(near(centre.direction(), {1, 0, 0}));
    // Facing +x, the near plane lies at 1 + 0.3 in x.
    EXPECT_TRUE(near(centre.origin, {1.3f, 2, 3}));
    // Turned to face +x, the camera's right is world -z.
    EXPECT_TRUE(near(cam.screenPointToRay(Vector2{1600, 450}).direction(), Vector3(1, 0, -wide).normalized()));

    cam.transform().setRotation(Quaternion::euler(30, 45, 0));
    EXPECT_TRUE(near(cam.screenPointToRay(Vector2{800, 450}).direction(), cam.transform().forward()));
}

TEST(CameraRays, OrthographicCornersSpanTheSizeAndTheAspect) {
    qmr::test::World w;
    Camera& cam = cameraIn(w, R"({ "orthographic": true, "orthographicSize": 5 })");
    // The orthographic size is half the height of the view, so the full area is 10 high and about
    // 17.8 wide.
    const float halfWidth = 5 * wide;  // 8.888...
    struct Case {
        const char* name;
        // The pixel's z is measured from the camera, not from the near plane: a z of 10 lands at
        // world z 10 for a camera at the origin.
        Vector3 pixel, world;
    };
    const Case cases[] = {
        {"bottom left", {0, 0, 10}, {-halfWidth, -5, 10}},
        {"top right", {1600, 900, 10}, {halfWidth, 5, 10}},
        {"bottom right, nearer", {1600, 0, 2}, {halfWidth, -5, 2}},
        {"centre", {800, 450, 7}, {0, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(cam.screenToWorldPoint(c.pixel), c.world, 1e-4f));
        EXPECT_TRUE(near(cam.worldToScreenPoint(c.world), c.pixel, 1e-3f));
        const Ray ray = cam.screenPointToRay(c.pixel);
        EXPECT_TRUE(near(ray.direction(), {0, 0, 1})) << "parallel rays";
        // The ray starts on the near plane whatever z the pixel carries; only x and y choose its
        // origin.
        EXPECT_TRUE(near(ray.origin, {c.world.x, c.world.y, 0.3f}, 1e-4f));
    }
    // Viewport x and y run from 0 to 1 across the view, while z stays a distance in world units.
    EXPECT_TRUE(near(cam.worldToViewportPoint({halfWidth, 5, 3}), {1, 1, 3}, 1e-5f));
    EXPECT_TRUE(near(cam.viewportToWorldPoint({0.5f, 0, 4}), {0, -5, 4}, 1e-4f));

    // The camera's pose carries the view: moved and turned to face -x.
    cam.transform().setPosition({10, 1, 0});
    // Top right at depth 10: x is 10 - 10 = 0, y is 1 + 5 = 6, and z is half the width, about
    // 8.89.
    cam.transform().setRotation(Quaternion::euler(0, 270, 0));
    EXPECT_TRUE(near(cam.screenToWorldPoint({1600, 900, 10}), {0, 6, halfWidth}, 1e-4f)) << "its right is world +z";
}

TEST(CameraRays, PerspectivePointsRoundTripThroughTheScreen) {
    qmr::test::World w;
    Camera& ahead = cameraIn(w, R"({ "fieldOfView": 90 })");
    EXPECT_TRUE(near(ahead.worldToScreenPoint({0, 0, 10}), {800, 450, 10}, 1e-3f));
    // At depth 5 the view reaches 5 up and 5 * 16/9 to the side, so this point falls on the top
    // right corner.
    EXPECT_TRUE(near(ahead.worldToScreenPoint({5 * wide, 5, 5}), {1600, 900, 5}, 1e-2f));
    // Halfway from the centre to the left edge: 0.5 - 0.25 = 0.25.
    EXPECT_TRUE(near(ahead.worldToViewportPoint({-2.5f * wide, 0, 5}), {0.25f, 0.5f, 5}, 1e-5f));
    EXPECT_LT(ahead.worldToScreenPoint({0, 0, -4}).z, 0) << "a point behind the camera";

    // The same camera goes on under a shorter name. It has already answered queries, so the
    // changes below also show that angle and pose are read anew.
    Camera& cam = ahead;
    cam.fieldOfView = 60;
    cam.transform().setPosition({2, 3, -10});
    cam.transform().setRotation(Quaternion::euler(10, 20, 0));
    // All of these lie in front of the camera, which the check on screen.z confirms before the way
    // back is tried.
    const Vector3 points[] = {{2, 3, 0}, {4, 1, 5}, {-3, 2, 20}, {6, 0, -2}, {2.5f, 2.5f, 80}};
    for (const Vector3& p : points) {
        SCOPED_TRACE(::testing::Message() << "point " << p);
        const Vector3 screen = cam.worldToScreenPoint(p);
        EXPECT_GT(screen.z, 0);
        EXPECT_TRUE(passesThrough(cam.screenPointToRay(screen), p));
        EXPECT_TRUE(near(cam.screenToWorldPoint(screen), p, 1e-3f));
        EXPECT_TRUE(near(cam.viewportToWorldPoint(cam.worldToViewportPoint(p)), p, 1e-3f));
        EXPECT_NEAR(screen.z, dot(p - cam.transform().position(), cam.transform().forward()), 1e-4f)
            << "z is the distance along the view direction";
    }
}

TEST(CameraRays, ViewportRectsAreSubAreasOfTheScreen) {
    struct Case {
        const char* name;
        const char* rect;
        engine::Rect pixels;
    };
    // The rect is scaled to the screen and then cut to it. The one hanging off the left runs from
    // -0.25 to 0.25, which is -400 to 400 in pixels, and only 0 to 400 remains.
    const Case cases[] = {
        {"whole screen", R"({ "x": 0, "y": 0, "width": 1, "height": 1 })", {0, 0, 1600, 900}},
        {"right half", R"({ "x": 0.5, "y": 0, "width": 0.5, "height": 1 })", {800, 0, 800, 900}},
        {"top left quarter", R"({ "x": 0, "y": 0.5, "width": 0.5, "height": 0.5 })", {0, 450, 800, 450}},
        {"hanging off the left", R"({ "x": -0.25, "y": 0, "width": 0.5, "height": 1 })", {0, 0, 400, 900}},
        {"a pillarbox", R"({ "x": 0.125, "y": 0, "width": 0.75, "height": 1 })", {200, 0, 1200, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmr::test::World w;
        Camera& cam = cameraIn(w, std::string(R"({ "fieldOfView": 90, "rect": )") + c.rect + " }");
        const engine::Rect p = cam.pixelRect();
        EXPECT_EQ(p, c.pixels);
        // Taken from the cut area: 400 / 900 for the rect hanging off the left, not the 800 / 900
        // its own width would give.
        EXPECT_FLOAT_EQ(cam.aspect(), c.pixels.width / c.pixels.height);
        const Vector2 middle{p.x + p.width / 2, p.y + p.height / 2};
        EXPECT_TRUE(near(cam.screenPointToRay(middle).direction(), {0, 0, 1})) << "the rect's centre looks ahead";
        // Viewport (0, 0) is the corner of the camera's rect, not of the screen.
        EXPECT_TRUE(near(cam.screenToViewportPoint({p.x, p.y, 3}), {0, 0, 3}));
        EXPECT_TRUE(near(cam.viewportToScreenPoint({1, 1, 3}), {p.xMax(), p.yMax(), 3}));
        EXPECT_TRUE(near(cam.screenPointToRay(Vector2{p.xMax(), p.y + p.height / 2}).direction(),
                         Vector3(cam.aspect(), 0, 1).normalized()));
    }

    qmr::test::World w;
    Camera& half = cameraIn(w, R"({ "orthographic": true, "rect": { "x": 0.5, "y": 0, "width": 0.5, "height": 1 } })");
    // The right half is 800 x 900, an aspect of 8/9, so half the width is 5 * 8/9, about 4.44.
    EXPECT_TRUE(near(half.screenToWorldPoint({1600, 900, 1}), {5 * 8.0f / 9.0f, 5, 1}, 1e-4f));
    EXPECT_TRUE(near(half.screenToWorldPoint({800, 0, 1}), {-5 * 8.0f / 9.0f, -5, 1}, 1e-4f));
    // Pixels outside the rect are not clamped: (400 - 800) / 800 = -0.5.
    EXPECT_TRUE(near(half.screenToViewportPoint({400, 450, 0}), {-0.5f, 0.5f, 0})) << "left of the rect";

    // Portrait now: x starts at 0.5 * 900 = 450 and the height is the full 1600.
    ASSERT_TRUE(engine::Screen::current().setSize(900, 1600));
    EXPECT_EQ(half.pixelRect(), engine::Rect(450, 0, 450, 1600)) << "the rect follows the screen";
}

TEST(CameraSettings, SceneDataSetsEveryFieldAndCopiesKeepThem) {
    qmr::test::World w;
    w.load(R"({ "objects": [
        { "id": "cam", "components": [ { "type": "Camera", "enabled": false, "fields": {
            "orthographic": true, "orthographicSize": 3.5, "fieldOfView": 40, "nearClipPlane": 0.1,
            "farClipPlane": 50, "rect": { "x": 0.25, "y": 0.1, "width": 0.5, "height": 0.8 }, "depth": -1,
            "cullingMask": 4294967295, "backgroundColor": [0, 1, 0, 0] } } ] },
        { "id": "plain", "components": [ { "type": "Camera" } ] } ] })");
    const Camera& cam = w.get<Camera>("cam");
    EXPECT_FALSE(cam.enabled());
    EXPECT_TRUE(cam.orthographic);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 3.5f);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 40);
    EXPECT_FLOAT_EQ(cam.nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 50);
    EXPECT_EQ(cam.rect, engine::Rect(0.25f, 0.1f, 0.5f, 0.8f));
    EXPECT_FLOAT_EQ(cam.depth, -1);
    // All 32 bits set is more than a signed 32-bit number can hold, so the value has to be read as
    // unsigned.
    EXPECT_EQ(cam.cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(cam.backgroundColor, engine::Color(0, 1, 0, 0));

    // Gives no fields at all, so it shows the defaults that apply to whatever scene data leaves
    // out.
    const Camera& plain = w.get<Camera>("plain");
    EXPECT_TRUE(plain.enabled());
    EXPECT_FALSE(plain.orthographic);
    EXPECT_FLOAT_EQ(plain.fieldOfView, 60);
    EXPECT_EQ(plain.rect, engine::Rect(0, 0, 1, 1));

    const Camera* copy = engine::instantiate(w.object("cam")).getComponent<Camera>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rect, cam.rect);
    EXPECT_FLOAT_EQ(copy->orthographicSize, 3.5f);
    EXPECT_EQ(copy->backgroundColor, cam.backgroundColor);

    // An unknown key inside the rect is an error, not something to skip, and the message names
    // both the field and the component type.
    const std::vector<std::string> errors = w.loadErrors(
        R"({ "objects": [ { "id": "bad", "components": [ { "type": "Camera", "fields": { "rect": { "w": 1 } } } ] } ] })");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("rect"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Camera"), std::string::npos) << errors[0];
}

TEST(CameraSettings, SettingsWithoutAViewAreReportedOnceAndFallBack) {
    struct Case {
        const char* name;
        const char* fields;
        const char* field;
        Vector3 rightEdge;  // direction of the ray through pixel (1600, 450) with the fallback
    };
    // Half of the fallback angle of 60 degrees is 30, so the right edge lies wide * tan 30
    // degrees, about 1.03, to the side at distance 1.
    const Vector3 default60 = Vector3(wide * std::tan(30 * engine::mathf::deg2Rad), 0, 1).normalized();
    // The far plane case uses equal planes, so equality is already refused. 1e-39 is positive but
    // below the smallest normal float, and its reciprocal would overflow to infinity; a plain test
    // against 0 would let it through.
    const Case cases[] = {
        {"no angle", R"({ "fieldOfView": 0 })", "fieldOfView", default60},
        {"a straight angle", R"({ "fieldOfView": 180 })", "fieldOfView", default60},
        {"near at the eye", R"({ "nearClipPlane": 0 })", "nearClipPlane", default60},
        {"far before near", R"({ "nearClipPlane": 5, "farClipPlane": 5 })", "farClipPlane", default60},
        {"a rect of nothing", R"({ "rect": { "x": 0, "y": 0, "width": 0, "height": 1 } })", "rect", default60},
        {"a rect off screen", R"({ "rect": { "x": 2, "y": 0, "width": 1, "height": 1 } })", "rect", default60},
        {"an orthographic size of 0", R"({ "orthographic": true, "orthographicSize": 0 })", "orthographicSize",
         {0, 0, 1}},
        {"a size too small for floats", R"({ "orthographic": true, "orthographicSize": 1e-39 })",
         "orthographicSize", {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmr::test::World w;
        Camera& cam = cameraIn(w, c.fields);
        // Drops anything logged while loading, so that the count below covers only what the
        // queries report.
        w.log.clear();
        const Ray ray = cam.screenPointToRay(Vector2{1600, 450});
        EXPECT_TRUE(near(ray.direction(), c.rightEdge));
        // A second query on the same broken setting. Its result must be finite, and it must not
        // add another line to the log.
        const Vector3 shown = cam.worldToScreenPoint({1, 1, 10});
        EXPECT_TRUE(std::isfinite(shown.x) && std::isfinite(shown.y)) << shown;
        ASSERT_EQ(w.log.lines().size(), 1u) << "one report, however often it is asked";
        const std::string& line = w.log.lines()[0].text;
        EXPECT_EQ(w.log.lines()[0].level, engine::log::Level::error);
        EXPECT_NE(line.find("Cam: Camera." + std::string(c.field)), std::string::npos) << line;
    }

    qmr::test::World w;
    Camera& cam = cameraIn(w, R"({ "fieldOfView": 0 })");
    w.log.clear();
    // Asking for the pixel rect is enough to set off the report, even though the broken setting is
    // the angle.
    cam.pixelRect();
    cam.fieldOfView = 90;
    // The top edge at 90 degrees. This query sees a valid angle, which ends the first fault, so
    // the next bad value counts as a new one.
    EXPECT_TRUE(near(cam.screenPointToRay(Vector2{800, 900}).direction(), Vector3(0, 1, 1).normalized()));
    cam.fieldOfView = -5;
    cam.pixelRect();
    EXPECT_EQ(w.log.lines().size(), 2u) << "mended, then broken again: a second report";
}

// ---- finding cameras ----

TEST(CameraLookup, MainIsTheFirstEnabledTaggedCameraInSceneOrder) {
    // Scene order goes down into children before the next root, so "child" inside "rig" comes
    // ahead of "ui" and "later". "off" is disabled and "sleeping" inactive, and neither counts
    // until that changes.
    qmr::test::World w;
    w.load(R"({ "objects": [
        { "id": "rig", "children": [
            { "id": "off", "tag": "MainCamera", "components": [ { "type": "Camera", "enabled": false } ] },
            { "id": "child", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] },
        { "id": "ui", "components": [ { "type": "Camera" } ] },
        { "id": "sleeping", "tag": "MainCamera", "active": false, "components": [ { "type": "Camera" } ] },
        { "id": "later", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })");
    Camera& child = w.get<Camera>("child");
    Camera& later = w.get<Camera>("later");
    EXPECT_EQ(Camera::main(), &child);
    // The full list takes untagged cameras too, but leaves out disabled and inactive ones.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&child, &w.get<Camera>("ui"), &later}));

    // Enabling order does not matter, scene order does.
    child.setEnabled(false);
    EXPECT_EQ(Camera::main(), &later);
    child.setEnabled(true);
    EXPECT_EQ(Camera::main(), &child);
    // Moving a root object changes the scene order, and with it the answer, without touching any
    // camera.
    w.object("later").transform().setAsFirstSibling();
    EXPECT_EQ(Camera::main(), &later);
    w.object("later").transform().setAsLastSibling();

    Camera& off = w.get<Camera>("off");
    // "off" stands before "child" under the same parent, so once enabled it wins.
    off.setEnabled(true);
    EXPECT_EQ(Camera::main(), &off);
    w.object("off").setTag("Untagged");
    EXPECT_EQ(Camera::main(), &child) << "the tag is read when asked";

    // Switching off the parent takes both of its cameras out, though their own enabled flags stay
    // set.
    w.object("rig").setActive(false);
    EXPECT_EQ(Camera::main(), &later);
    // "sleeping" stands before "later", which was moved back to the end above.
    w.object("sleeping").setActive(true);
    EXPECT_EQ(Camera::main(), &w.get<Camera>("sleeping"));

    engine::destroy(w.object("sleeping"));
    // The test looks again only after a step, since a plain destroy is carried out at the end of
    // the frame.
    w.step();
    EXPECT_EQ(Camera::main(), &later);
    // Removes just the Camera component. What remains is "ui", which has no tag, so there is a
    // camera in the list but no main one.
    engine::destroy(later);
    w.step();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&w.get<Camera>("ui")}));
}

TEST(CameraLookup, CamerasAddedAtRunTimeAndInLaterScenesAreFound) {
    qmr::test::World w;
    EXPECT_EQ(Camera::main(), nullptr);
    w.load(R"({ "objects": [ { "id": "first", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })");
    // The second load adds to the first scene instead of replacing it; both tagged cameras exist,
    // and the earlier scene comes first.
    w.load(R"({ "objects": [ { "id": "second", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })",
           "second.json");
    EXPECT_EQ(Camera::main(), &w.get<Camera>("first"));

    engine::GameObject& made = w.object("first").scene().createObject("made");
    // Created objects go to the end, so it is moved to the front to stand before "first" in the
    // same scene.
    made.transform().setAsFirstSibling();
    made.setTag("MainCamera");
    Camera& added = made.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &added);
    // Takes effect at once, so the lookup is right without a step. The reference "added" must not
    // be used from here on.
    engine::destroyImmediate(made);
    EXPECT_EQ(Camera::main(), &w.get<Camera>("first"));
}

} // namespace
