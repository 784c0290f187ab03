/*
 * Turns a camera's settings, its object's pose and the current screen size into matrices, then
 * maps points between screen, viewport and world with them. Each conversion builds a fresh View
 * through view(), so a changed field, transform or screen size shows in the next call. view()
 * swaps settings that make no view for defaults, and the text of the last problems is the one
 * thing it keeps between calls. Separately, onEnable and onDisable maintain a list held by the
 * engine, which main() and allCameras() filter and sort on demand.
 */
#include "render/Camera.h"
#include "reflect/Describer.h"

#include "log/Log.h"
#include "core/Scene.h"
#include "math/Mathf.h"
#include "render/Screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// The cameras that are enabled on active objects, kept as they change, so finding the main camera
// costs the number of cameras, not the size of the scene.
class CameraList final : public EngineService {
public:
    // In order of enabling, not scene order. An entry can test false, so it has to be checked
    // before it is dereferenced.
    std::vector<Ref<Camera>> enabled;
};

// Null when no engine is current; callers check for that and then do nothing or return an empty
// result.
CameraList* cameraList() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<CameraList>() : nullptr;
}

// Position in scene order: the scene among the frame's scenes, the sibling index of each object
// from the root down, then the component's index on its object.
std::vector<size_t> sceneOrderKey(const Camera& camera, const std::vector<Scene*>& scenes) {
    // Filled from the component outwards and reversed at the end, because vectors compare from
    // their first element and the scene must weigh most. Component 2 on sibling 1, under root 4 of
    // scene 0, is pushed as 2, 1, 4, 0 and becomes 0, 4, 1, 2.
    std::vector<size_t> key;
    const GameObject& object = camera.gameObject();
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &camera) key.push_back(i);
    for (const Transform* t = &object.transform(); t; t = t->parent()) key.push_back(t->siblingIndex());
    const Scene* scene = &object.scene();
    // A scene that is not among the frame's scenes gets the index scenes.size(), so its cameras
    // sort after the others.
    key.push_back(static_cast<size_t>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

std::vector<Camera*> enabledInSceneOrder(bool mainOnly) {
    CameraList* list = cameraList();
    if (!list) return {};
    // Must come before the loop below, which dereferences every entry without a null test.
    std::erase_if(list->enabled, [](const Ref<Camera>& c) { return !c; });
    std::vector<std::pair<std::vector<size_t>, Camera*>> found;
    const std::vector<Scene*> scenes = Engine::current().scenes().frameScenes();
    for (const Ref<Camera>& ref : list->enabled) {
        Camera* c = ref.get();
        // Tested again at the time of the call: an object marked for destruction is passed over
        // even while its camera is still listed.
        if (!c->isActiveAndEnabled() || c->gameObject().markedDestroyed()) continue;
        if (mainOnly && !c->gameObject().compareTag("MainCamera")) continue;
        found.emplace_back(sceneOrderKey(*c, scenes), c);
    }
    // Compares the keys alone, so the order does not depend on pointer values.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Camera*> out;
    out.reserve(found.size());
    for (auto& [key, c] : found) out.push_back(c);
    return out;
}

bool finite(float v) { return std::isfinite(v); }

} // namespace

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Camera::~Camera() = default;

void Camera::onEnable() {
    if (CameraList* list = cameraList()) list->enabled.emplace_back(this);
}

// Also sweeps out entries that have gone null, not just this camera.
void Camera::onDisable() {
    if (CameraList* list = cameraList())
        std::erase_if(list->enabled, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

// Takes the front of the sorted, tagged cameras; the depth field has no say in the choice.
Camera* Camera::main() {
    std::vector<Camera*> found = enabledInSceneOrder(true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Camera*> Camera::allCameras() { return enabledInSceneOrder(false); }

// ---- the view in use ----

struct Camera::View {
    bool orthographic = false;
    // The projection uses size when orthographic and fieldOfView otherwise. The other one stays 0
    // unless the last fallback in view() sets both.
    float size = 0, fieldOfView = 0, near = 0, far = 0;
    Rect pixels;
    Matrix4x4 projection, inverseProjection, cameraToWorld, worldToCamera;

    // With the rect starting at x = 100 and 200 wide, pixel 150 becomes 0.25. Nothing is clamped,
    // so pixels outside the rect give values outside 0..1, and z passes through unchanged.
    Vector3 pixelsToViewport(Vector3 pixel) const {
        return {(pixel.x - pixels.x) / pixels.width, (pixel.y - pixels.y) / pixels.height, pixel.z};
    }
    Vector3 viewportToPixels(Vector3 point) const {
        return {pixels.x + point.x * pixels.width, pixels.y + point.y * pixels.height, point.z};
    }
    // The view-space points on the near and far planes that a viewport point looks through.
    std::pair<Vector3, Vector3> nearAndFar(Vector3 point) const {
        // Stretches 0..1 to the projection cube's -1..1, so 0.25 becomes -0.5. In that cube z = -1
        // is the near plane and z = 1 the far plane.
        const float x = point.x * 2 - 1, y = point.y * 2 - 1;
        return {inverseProjection.transformPoint({x, y, -1}), inverseProjection.transformPoint({x, y, 1})};
    }
    Ray viewportRay(Vector3 point) const {
        const auto [nearPoint, farPoint] = nearAndFar(point);
        const Vector3 origin = cameraToWorld.transformPoint3x4(nearPoint);
        return Ray(origin, cameraToWorld.transformPoint3x4(farPoint) - origin);
    }
    Vector3 worldToViewport(Vector3 world) const {
        // The returned z comes from view space rather than from the cube, which keeps it a
        // distance in metres that viewportToWorld can take back.
        const Vector3 local = worldToCamera.transformPoint3x4(world);
        const Vector3 cube = projection.transformPoint(local);
        return {(cube.x + 1) * 0.5f, (cube.y + 1) * 0.5f, local.z};
    }
    Vector3 viewportToWorld(Vector3 point) const {
        const auto [nearPoint, farPoint] = nearAndFar(point);
        // The line through both planes, taken at the asked depth (far lies beyond near in a checked view).
        const float span = farPoint.z - nearPoint.z;
        // Not clamped, so depths outside the clip planes extend the same line. With planes at 0.3
        // and 1000, depth 10 gives t = 9.7 / 999.7, about 0.0097. A zero span gives the near point
        // instead of dividing by zero.
        const float t = span != 0 ? (point.z - nearPoint.z) / span : 0;
        return cameraToWorld.transformPoint3x4(lerpUnclamped(nearPoint, farPoint, t));
    }
};

// Const for callers, yet it may log and updates the mutable reportedProblem_. The order of the
// checks matters: the far plane is tested against a near plane already checked, and the projection
// is built once each setting has passed or been replaced.
Camera::View Camera::view() const {
    using Defaults = detail::CameraDefaults;
    const Screen& screen = Screen::current();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    std::vector<std::string> problems;
    View v;
    v.orthographic = orthographic;

    const Rect& r = rect;
    // Clamps the edges, not the size, so only the visible part remains. On a screen 800 wide, x =
    // -0.25 with width 0.5 has edges at -200 and 200, cut to 0 and 200.
    auto cut = [&](const Rect& in) {
        const float x0 = mathf::clamp(in.x * w, 0.0f, w), x1 = mathf::clamp(in.xMax() * w, 0.0f, w);
        const float y0 = mathf::clamp(in.y * h, 0.0f, h), y1 = mathf::clamp(in.yMax() * h, 0.0f, h);
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    // Checked before cutting, so NaN or infinity never reaches the clamps; such a rect becomes
    // empty and fails the next test.
    const bool rectFinite = finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height);
    v.pixels = rectFinite ? cut(r) : Rect{};
    if (!(v.pixels.width > 0 && v.pixels.height > 0)) {
        problems.push_back(fmt::format("rect ({}, {}, {}, {}) shows nothing on the screen", mathf::toString(r.x),
                                       mathf::toString(r.y), mathf::toString(r.width), mathf::toString(r.height)));
        v.pixels = Rect{0, 0, w, h};
    }

    if (orthographic) {
        v.size = orthographicSize;
        // Only zero and non-finite sizes are refused. A negative size passes and hands the
        // projection its edges in swapped order.
        if (!finite(v.size) || v.size == 0) {
            problems.push_back(fmt::format("orthographicSize {} makes no view", mathf::toString(v.size)));
            v.size = Defaults::orthographicSize;
        }
    } else {
        v.fieldOfView = fieldOfView;
        // Written as a negated range test so that NaN, which fails every comparison, is caught
        // too.
        if (!(fieldOfView > 0 && fieldOfView < 180)) {
            problems.push_back(
                fmt::format("fieldOfView {} is not between 0 and 180 degrees", mathf::toString(fieldOfView)));
            v.fieldOfView = Defaults::fieldOfView;
        }
    }
    v.near = nearClipPlane;
    v.far = farClipPlane;
    // An orthographic camera may have its near plane at zero or behind it; a perspective one may
    // not.
    if (!finite(v.near) || (!orthographic && v.near <= 0)) {
        problems.push_back(fmt::format("nearClipPlane {} must be above 0", mathf::toString(v.near)));
        v.near = Defaults::nearClipPlane;
    }
    if (!finite(v.far) || !(v.far > v.near)) {
        problems.push_back(fmt::format("farClipPlane {} is not beyond nearClipPlane {}", mathf::toString(v.far),
                                       mathf::toString(v.near)));
        // Both planes are reset together. With near 2000 and far 1500, replacing only far by 1000
        // would leave it still short of near.
        v.near = Defaults::nearClipPlane;
        v.far = Defaults::farClipPlane;
    }

    // Captures v by reference so that it can run again after the fallback below. The aspect comes
    // from the cut rect: 400 by 200 pixels with size 5 gives aspect 2 and a half width of 10.
    auto project = [&v] {
        const float aspect = v.pixels.width / v.pixels.height;
        if (v.orthographic) {
            const float halfWidth = v.size * aspect;
            v.projection = Matrix4x4::orthographic(-halfWidth, halfWidth, -v.size, v.size, v.near, v.far);
        } else {
            v.projection = Matrix4x4::perspective(v.fieldOfView, aspect, v.near, v.far);
        }
        v.inverseProjection = v.projection.inverse();
    };
    project();
    if (v.inverseProjection == Matrix4x4::zero()) {
        // Each setting passed on its own, but together they are too extreme for floats.
        problems.push_back(fmt::format("{} {} with clip planes {} and {} is too extreme to make a view",
                                       orthographic ? "orthographicSize" : "fieldOfView",
                                       mathf::toString(orthographic ? v.size : v.fieldOfView),
                                       mathf::toString(v.near), mathf::toString(v.far)));
        // No single setting can be blamed here, so all are reset, the rect included, since a very
        // thin one makes an extreme aspect.
        v.size = Defaults::orthographicSize;
        v.fieldOfView = Defaults::fieldOfView;
        v.near = Defaults::nearClipPlane;
        v.far = Defaults::farClipPlane;
        v.pixels = Rect{0, 0, w, h};
        project();
    }

    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    // The same problems are logged once however often view() runs. Any change in the text,
    // including a changed value, logs the current list again; mending everything clears the stored
    // text, so a fault that returns is reported anew.
    if (text != reportedProblem_) {
        for (const std::string& p : problems)
            log::error("{}: Camera.{}; using the default until it is mended", gameObject().name(), p);
        reportedProblem_ = std::move(text);
    }

    const Transform& t = transform();
    // Unit scale is passed so that the object's own scale cannot stretch the view. Both matrices
    // use the same position and rotation, which keeps them inverse to each other.
    v.cameraToWorld = Matrix4x4::trs(t.position(), t.rotation(), Vector3::one());
    v.worldToCamera = Matrix4x4::view(t.position(), t.rotation());
    return v;
}

// ---- spaces ----

Rect Camera::pixelRect() const { return view().pixels; }

float Camera::aspect() const {
    const Rect p = pixelRect();
    return p.width / p.height;
}

Matrix4x4 Camera::projectionMatrix() const { return view().projection; }
Matrix4x4 Camera::worldToCameraMatrix() const { return view().worldToCamera; }
Matrix4x4 Camera::cameraToWorldMatrix() const { return view().cameraToWorld; }

// One View serves both steps, so the settings are checked and the matrices built once per
// conversion.
Ray Camera::screenPointToRay(Vector2 pixel) const {
    const View v = view();
    return v.viewportRay(v.pixelsToViewport({pixel.x, pixel.y, 0}));
}
Ray Camera::viewportPointToRay(Vector3 point) const { return view().viewportRay(point); }

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    const View v = view();
    return v.viewportToPixels(v.worldToViewport(world));
}
Vector3 Camera::screenToWorldPoint(Vector3 pixel) const {
    const View v = view();
    return v.viewportToWorld(v.pixelsToViewport(pixel));
}
Vector3 Camera::worldToViewportPoint(Vector3 world) const { return view().worldToViewport(world); }
Vector3 Camera::viewportToWorldPoint(Vector3 point) const { return view().viewportToWorld(point); }
// Needs only the pixel rect, but still goes through view() with all its checks, so it can log a
// problem as well.
Vector3 Camera::screenToViewportPoint(Vector3 pixel) const { return view().pixelsToViewport(pixel); }
Vector3 Camera::viewportToScreenPoint(Vector3 point) const { return view().viewportToPixels(point); }

// The strings are the names the fields are registered under, separate from the C++ members:
// changing one changes the name data must use. The stored problem text is not described.
void Camera::describe(Describer<Camera>& d) {
    d.field("orthographic", &Camera::orthographic);
    d.field("orthographicSize", &Camera::orthographicSize);
    d.field("fieldOfView", &Camera::fieldOfView);
    d.field("nearClipPlane", &Camera::nearClipPlane);
    d.field("farClipPlane", &Camera::farClipPlane);
    d.field("rect", &Camera::rect);
    d.field("depth", &Camera::depth);
    d.field("cullingMask", &Camera::cullingMask);
    d.field("backgroundColor", &Camera::backgroundColor);
}
QMR_REGISTER(Camera);

} // namespace engine
