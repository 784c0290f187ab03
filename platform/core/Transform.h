#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
// Metres and degrees; Euler angles apply z, then x, then y and read back in [0, 360).
//
// World values are kept once worked out. Setting a local value or changing the parent marks the
// transform and everything below it stale (the marking stops at transforms already stale, so
// repeated sets cost little); the next read works them out again. World rotation, lossy scale and
// the matrix build on the parent's kept values; the world position goes through the parents'
// local values, so it comes out exactly as a walk of the parents would give it.
#include "core/Component.h"
#include "math/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    /// Local values are relative to the parent (the world for a root).
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    /// World scale, ignoring rotation shear.
    Vector3 lossyScale() const;
    /// Local space to world space, shear included. Kept until this transform or one above changes.
    const Matrix4x4& localToWorldMatrix() const;
    /// World space to local space; zero when a scale of 0 leaves no inverse.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    /// Local point to world, through each parent in turn.
    Vector3 transformPoint(Vector3 local) const;
    /// World point to local; an axis scaled to 0 gives 0 on that axis.
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
    /// Turns by Euler angles about the object's own axes.
    void rotate(Vector3 eulerDegrees) { setLocalRotation(localRotation_ * Quaternion::euler(eulerDegrees)); }
    /// Points forward at `worldPoint`, keeping `worldUp` up.
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { lookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    /// Moves under `parent` (null: to the scene's roots). Keeps the world pose when asked.
    /// A parent in another scene moves the object to that scene. A cycle is refused and logged, and
    /// so is a move out of or into an object whose destroy is running (its onDisable/onDestroy).
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    size_t childCount() const { return children_.size(); }
    Transform& child(size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Child by name; "a/b" walks down. Null when not found.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

private:
    friend class LifeCycle;
    // World position, rotation and scale, kept across a change of parent.
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    WorldPose worldPose() const { return {position(), rotation(), lossyScale()}; }
    void restoreWorldPose(const WorldPose& pose);
    /// Marks this transform and everything below it stale; called on every local or parent change.
    void poseChanged();
    /// World rotation and scale from the nearest kept ancestor down to this one.
    void refreshPose() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // Kept world values. A stale transform has only stale ones below it.
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable Vector3 worldPosition_;
    mutable Matrix4x4 localToWorld_;
    mutable bool stale_ = true;
    mutable bool positionKept_ = false;  // worldPosition_ holds, while not stale
    mutable bool matrixKept_ = false;    // localToWorld_ holds, while not stale
};

} // namespace engine
