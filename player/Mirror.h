#pragma once
// Mirror twins. MirrorAgent keeps a twin at the reflection of the source character across its
// pivot, copies the source's animation onto it, passes control to the other side when the
// controlled character walks into one of its two trigger zones (colliders on its own object) and
// splits taps between the two sides. MirrorCtrl is a follower that copies the reflected position
// and heading only. Both work in the late update, so they reflect what the frame produced, and
// neither takes part in stopping time.
#include "actions/ActionRecords.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "math/Vector.h"

namespace engine {
class Animator;
class Collider;
class Transform;
}

namespace qmr {

class NavAgent;
class PlayerCtrl;

/// `local` with every axis flagged in `axes` negated.
engine::Vector3 negateAxes(XYZ axes, engine::Vector3 local);
/// The world point `world` reflected in `pivot`'s local space (scale included).
engine::Vector3 reflectAcross(const engine::Transform& pivot, XYZ axes, engine::Vector3 world);

class MirrorAgent : public GameObjectParent {
public:
    engine::Ref<engine::Transform> target;            // the marker the twin's agent is sent to
    engine::Ref<NavAgent> agent;                      // the twin's agent, taken on the first frame
    bool isMirrorOn = true;                           // the source character is controlled and the twin follows
    engine::Ref<engine::Transform> _transform;        // the pivot: its local space holds the plane
    engine::Ref<PlayerCtrl> mirrorPlayer;             // the twin
    engine::Ref<engine::Animator> mirrorAnimator;
    engine::Ref<PlayerCtrl> originPlayer;             // the source character, the player on the first frame
    engine::Ref<engine::Animator> originalAnimator;
    engine::Ref<engine::Collider> mirroOn;            // zone that hands control to the twin
    engine::Ref<engine::Collider> originalOn;         // zone that hands control back
    bool mirrorZonIn = false;                         // which side of the plane is the source's for taps
    XYZ checkAxis;                                    // the local axes the reflection negates
    bool movePointChange = false;                     // a change of control re-binds the input hub
    bool camFollowChange = false;                     // a change of control re-binds the follow camera
    bool originalUnActive = false;                    // the source is hidden while the twin is controlled

    /// First frame: init only.
    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    void init();
    /// Splits a tap: sends the twin to its share and returns where the controlled character walks.
    engine::Vector3 SetDestinationMirror(engine::Vector3 pos);
    void changePlayerMirror();
    void changePlayerOriginal();
    /// Places `mirror` at the reflection of `origin` and plays `originalAni`'s state on `mirrorAni`.
    void mirroring(PlayerCtrl* mirror, PlayerCtrl* origin, engine::Animator* mirrorAni, engine::Animator* originalAni);
    engine::Vector3 axisCheckPos(engine::Vector3 local) const;
    /// (x, 180 - y + 2 x the pivot's world yaw, z).
    engine::Vector3 axisCheckRot(engine::Vector3 euler) const;
    /// Whether a point (pivot-local) lies on the source character's side.
    bool checkAxisIn(engine::Vector3 localPos) const;

    static void describe(engine::Describer<MirrorAgent>& d);

private:
    void swapTags();
    void setZones(bool sourceControlled);
    void handOver(PlayerCtrl* next, bool hidePrevious);

    bool ready_ = false;  // init found a twin
};

class MirrorCtrl : public GameObjectParent {
public:
    engine::Ref<PlayerCtrl> mirrorPlayer;       // the follower
    engine::Ref<PlayerCtrl> originPlayer;       // the player on the first frame
    engine::Ref<engine::Transform> _transform;  // the pivot
    bool isMirrorOn = false;                    // follow each frame
    XYZ checkAxis;

    /// First frame: takes the pivot and the player only.
    void start() override;
    void lateUpdate() override;

    static void describe(engine::Describer<MirrorCtrl>& d);
};

} // namespace qmr
