#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
// Metres and degrees; Euler angles apply z, then x, then y and read back in [0, 360).
#include "core/Component.h"
#include "math/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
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

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 transformPoint(Vector3 local) const;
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

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace engine
