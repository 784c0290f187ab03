#pragma once
// Camera: a view into the scene from its object's position and rotation, looking along the
// object's forward (+z). Nothing is drawn headless; the camera answers where screen pixels look
// and where world points show, on the screen's pixels (origin bottom left, Screen::current()).
//
// Spaces:
//   screen     pixels of the whole screen; z is metres in front of the camera
//   viewport   0..1 across the camera's own rect (0, 0 its bottom left); z as for the screen
//   world      metres
// "In front" is distance along the view direction, not straight-line distance.
//
// The viewport rect is a fraction of the screen (default all of it); the part outside the
// screen is cut off, and the aspect is the width over the height of what is left. Scale of the
// camera's object plays no part.
//
// Settings that make no view (orthographicSize 0, fieldOfView outside (0, 180), nearClipPlane
// <= 0 for a perspective camera, farClipPlane not beyond nearClipPlane, a rect with nothing on
// screen) log one error naming the object and the field; until mended, the conversions use the
// defaults for the fields at fault (both clip planes when they are in the wrong order, all of the
// screen for the rect).
#include "core/GameObject.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "math/Ray.h"
#include "math/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace detail {

/// What a new camera starts with; also what stands in for a setting that makes no view.
struct CameraDefaults {
    static constexpr float orthographicSize = 5;
    static constexpr float fieldOfView = 60;
    static constexpr float nearClipPlane = 0.3f;
    static constexpr float farClipPlane = 1000;
};

} // namespace detail

class Camera : public Behaviour {
public:
    /// Parallel view (true) or perspective (false).
    bool orthographic = false;
    /// Orthographic: half the view's height, metres.
    float orthographicSize = detail::CameraDefaults::orthographicSize;
    /// Perspective: the vertical angle of view, degrees.
    float fieldOfView = detail::CameraDefaults::fieldOfView;
    /// Metres in front of the camera where the view begins and ends.
    float nearClipPlane = detail::CameraDefaults::nearClipPlane;
    float farClipPlane = detail::CameraDefaults::farClipPlane;
    /// Part of the screen the camera shows, in fractions of the screen (0..1).
    Rect rect{0, 0, 1, 1};
    /// Order among cameras; higher shows on top.
    float depth = 0;
    /// Layers the camera sees (bit n for layer n).
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// What shows where nothing is drawn.
    Color backgroundColor = Color::black();

    ~Camera() override;
    void onEnable() override;
    void onDisable() override;

    /// The first enabled camera on an active object tagged "MainCamera", in scene order; null
    /// when there is none (or no engine).
    static Camera* main();
    /// Every enabled camera on an active object, in scene order. The pointers are valid within
    /// the current call.
    static std::vector<Camera*> allCameras();

    /// The camera's rect in screen pixels, cut to the screen.
    Rect pixelRect() const;
    /// Width over height of pixelRect().
    float aspect() const;

    /// View space to the [-1, 1] cube (Matrix4x4::perspective or orthographic).
    Matrix4x4 projectionMatrix() const;
    /// World to view space, from the object's position and rotation.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    /// The ray from the near plane through a screen pixel (z of a Vector3 is ignored), pointing
    /// away from the camera. The centre pixel of the rect looks along the camera's forward.
    Ray screenPointToRay(Vector2 pixel) const;
    Ray screenPointToRay(Vector3 pixel) const { return screenPointToRay(Vector2{pixel.x, pixel.y}); }
    /// The same for a viewport point (z ignored).
    Ray viewportPointToRay(Vector3 point) const;

    /// Where a world point shows: pixels, and z the distance in front of the camera. Points
    /// behind a perspective camera come back mirrored with a negative z; test z first.
    Vector3 worldToScreenPoint(Vector3 world) const;
    /// The world point at a pixel, z metres in front of the camera.
    Vector3 screenToWorldPoint(Vector3 pixel) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 point) const;
    Vector3 screenToViewportPoint(Vector3 pixel) const;
    Vector3 viewportToScreenPoint(Vector3 point) const;

    static void describe(Describer<Camera>& d);

private:
    struct View;
    /// The settings in use, checked (see the header's note); logs a new problem once.
    View view() const;

    mutable std::string reportedProblem_;
};

} // namespace engine
