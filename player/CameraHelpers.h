#pragma once
// Small helpers around the camera rig and the screen: a framing point between two subjects that
// drives the camera's size, parallax background layers, the per-quarter object sets, and the
// fitting of cameras to the screen (a 19:9 pillarbox for one camera, a 3:2 area with bar cameras
// for all of them).
//
// Index
//   BetweenPos ............ keeps an object between a target and the player, sizes the camera
//   BackGroundMove ........ a background layer moved by the rig's movement, scaled and limited
//   CamAngleOn ............ what switches on a turn into or out of one quarter
//   CamAngle .............. one CamAngleOn per quarter
//   SetCameraRatio ........ pillarboxes its camera on screens wider than 19:9
//   GameStart_Resolution .. fits every camera to 3:2 and bars the rest, again after each load
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "math/AnimationCurve.h"
#include "math/Rect.h"
#include "math/Vector.h"
#include "player/BackGroundMoveInterface.h"
#include "reflect/Codec.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Camera;
class Scene;
class Transform;
} // namespace engine

namespace qmr {

/// A framing point for two subjects: after every frame step it sits between target and player
/// as posRangeCurve says for their distance, and eases the rig's camera size toward
/// scaleRangeCurve while one of the two is the character in control.
class BetweenPos : public engine::Behaviour {
public:
    bool isLife = false;                         // following is on
    engine::Ref<engine::Transform> playerTran;   // the player when left empty
    engine::Ref<engine::Transform> targetTran;   // the player when left empty
    engine::Vector3 btweenRange;                 // x nearest, y farthest distance; z = y - x
    engine::AnimationCurve posRangeCurve;        // distance fraction -> fraction from target to player
    engine::AnimationCurve scaleRangeCurve;      // distance fraction -> camera size
    XYZ posLock;                                 // axes on which the object keeps its own coordinate
    float nowRange = 0;                          // the clamped distance of this frame
    float betweenPercent = 0;
    engine::Ref<engine::Transform> _transform;

    /// Takes the own transform and the range's span; a span of 0 or less is logged (the fraction
    /// then stays 0).
    void awake() override;
    void lateUpdate() override;

    /// Starts following; ignored while following, and when both ends resolve to the same object.
    void startFollow();
    void stopFollow();
    /// Clamps nowRange into the range and computes betweenPercent (0 without a span).
    void btweenPercentCal();
    float posCorrection() const;
    float scaleCorrection() const;
    /// `inputPos` with the posLock axes taken from the object's own position.
    engine::Vector3 lockCorrection(engine::Vector3 inputPos) const;

    static void describe(engine::Describer<BetweenPos>& d);

private:
    bool noRigLogged_ = false;
};

/// A background layer: each movement report of the rig moves it along its own axes by the rig's
/// movement divided by slowMag (against it with reverse), per axis locked, inverted and kept
/// within [minusMoveRange, plusMoveRange] of the offset counted so far.
class BackGroundMove : public engine::Behaviour, public BackGroundMoveInterface {
public:
    bool reverse = false;
    float reverseMag = 1;            // the sign in use, rewritten on every report
    bool isStartMove = false;        // register 0.1 s after the first frame
    float slowMag = 1;               // divisor of the rig's movement; 0 or less: the layer is off
    XYZ moveDirRock;                 // axes that never move
    XYZ moveDirRevers;               // axes whose movement is inverted
    engine::Vector3 plusMoveRange;   // upper limits of the counted offset
    engine::Vector3 minusMoveRange;  // lower limits
    engine::Vector3 realMoveRange;   // the counted offset; it counts on past the limits
    bool isLife = false;             // registered with the stage frame
    engine::Ref<engine::Transform> _Tran;

    void start() override;
    void onDestroy() override;

    /// Registers with the stage frame (once, however often it is called).
    void onBackGroundMove();
    void offBackGoundMove();
    void playerMoveCheck(engine::Vector3 moveRange) override;

    static void describe(engine::Describer<BackGroundMove>& d);
};

/// What one quarter switches: the "in" sets and action when a turn arrives at it, the "out" sets
/// and action when a turn leaves it.
struct CamAngleOn {
    enableObjects angle_In_On;
    enableObjects angle_In_Off;
    enableObjects angle_Out_On;
    enableObjects angle_Out_Off;
    engine::Ref<ActionEvent> angle_In_action;
    engine::Ref<ActionEvent> angle_Out_action;

    void inAction() const;
    void outAction() const;
    /// Before a turn away from this quarter: angle_Out_On on, angle_Out_Off off, then outAction.
    void turnOut() const;
    /// After a turn onto this quarter: angle_In_On on, angle_In_Off off, then inAction.
    void turnIn() const;

    static void describe(engine::Describer<CamAngleOn>& d);
};

/// The quarter sets of one object, by the rig's quarter index.
struct CamAngle {
    CamAngleOn camAngle_0;
    CamAngleOn camAngle_90;
    CamAngleOn camAngle_180;
    CamAngleOn camAngle_270;

    /// The record of quarter `index` (0 to 3); null for any other index.
    const CamAngleOn* quarter(int index) const;

    static void describe(engine::Describer<CamAngle>& d);
};

/// On creation, narrows its camera's viewport to a centred 19:9 area when the screen is wider.
class SetCameraRatio : public engine::Behaviour {
public:
    static constexpr float maxRatio = 2.1111112f;  // 19:9

    void awake() override;

    /// The viewport that pillarboxes a full-screen camera on a screen of `ratio` (width over height).
    static engine::Rect pillarbox(float ratio);

    static void describe(engine::Describer<SetCameraRatio>& d);
};

/// Fits every enabled camera into a centred 3:2 area of the screen and covers the rest with two
/// copies of the bar camera prefab. One instance lives for the whole run: a later one removes
/// itself and its object. The kept one fits again after each scene load, each camera from the
/// viewport it had when first fitted, so a camera that survives scene changes never shrinks.
/// Cameras of its own scene are seen at creation only once they are on: it goes after them.
class GameStart_Resolution : public engine::Behaviour {
public:
    static engine::Ref<GameStart_Resolution> self;
    /// The bar camera prefab (a path under prefabs/): its camera draws only its background colour.
    std::string m_objBackScissor;

    void awake() override;
    void onDestroy() override;

    /// The fit for a screen of `width` x `height` pixels: the area for the cameras and the two
    /// bars; nothing (the area all of the screen, no bars) at exactly 3:2.
    struct Fit {
        engine::Rect area{0, 0, 1, 1};
        std::vector<engine::Rect> bars;
    };
    static Fit fitFor(int width, int height);
    /// `viewport` of the whole screen placed into `area`.
    static engine::Rect placeInto(const engine::Rect& viewport, const engine::Rect& area);

    static void describe(engine::Describer<GameStart_Resolution>& d);

private:
    void fit();
    void makeBars(const std::vector<engine::Rect>& bars);
    void sceneLoaded(engine::Scene& scene);

    // Each camera's viewport when first fitted; every later fit starts from it.
    std::vector<std::pair<engine::Ref<engine::Camera>, engine::Rect>> designed_;
    std::vector<engine::Ref<engine::Camera>> bars_;
};

} // namespace qmr
