/*
 * Works out world poses from local values and keeps the results until something above or at the
 * transform changes. The local setters store a value and mark the subtree through poseChanged; the
 * world readers call refreshPose when stale, then fill the position or matrix on demand. The world
 * setters convert into the parent's space and end in the local setters, so they need no marking of
 * their own. Changes of parent and of order are handed to the engine's life cycle.
 */
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <algorithm>

namespace engine {
namespace {

// A zero divisor gives 0 instead of infinity or NaN: safeDiv(6, 2) is 3, safeDiv(6, 0) is 0.
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

} // namespace

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    poseChanged();
}

void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    poseChanged();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    poseChanged();
}

void Transform::poseChanged() {
    // Stopping early is right only while everything below a stale transform is stale too;
    // refreshPose keeps that so.
    if (stale_) return;
    stale_ = true;
    for (Transform* c : children_) c->poseChanged();
}

void Transform::refreshPose() const {
    // The parent goes first: clearing this flag under a stale parent would stop later marking from
    // above before it got here.
    if (parent_ && parent_->stale_) parent_->refreshPose();
    // Same order of products as a walk from the root, so the floats match one.
    worldRotation_ = parent_ ? parent_->worldRotation_ * localRotation_ : localRotation_;
    worldScale_ = parent_ ? scale(parent_->worldScale_, localScale_) : localScale_;
    // Both flags can still be true while the transform is stale, so readers must test stale_
    // before them.
    positionKept_ = false;
    matrixKept_ = false;
    stale_ = false;
}

Vector3 Transform::transformPoint(Vector3 local) const {
    Vector3 inParent = localRotation_ * scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    Vector3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    // Undoes transformPoint's steps in reverse: offset, rotation, scale. Unrotated, at x 1 with
    // scale 2, world 5 gives (5 - 1) / 2 = 2.
    Vector3 v = localRotation_.inverse() * (inParent - localPosition_);
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::position() const {
    if (stale_) refreshPose();
    if (!positionKept_) {
        // Through the parents' local values: composing kept world poses would round differently.
        worldPosition_ = parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
        positionKept_ = true;
    }
    return worldPosition_;
}

void Transform::setPosition(Vector3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
    if (stale_) refreshPose();
    return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Transform::setRotation(Quaternion q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

Vector3 Transform::lossyScale() const {
    if (stale_) refreshPose();
    return worldScale_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (stale_) refreshPose();
    if (!matrixKept_) {
        const Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixKept_ = true;
    }
    return localToWorld_;
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// An empty path gives this transform itself, and "a/" the same as "a". Among children of equal
// name the first is taken, with no return to try the others.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name() == part) { next = c; break; }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

size_t Transform::siblingIndex() const {
    if (parent_) return static_cast<size_t>(std::find(parent_->children_.begin(), parent_->children_.end(), this) - parent_->children_.begin());
    const auto& roots = gameObject().scene().rootObjects();
    return static_cast<size_t>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
}

void Transform::setSiblingIndex(size_t index) { Engine::current().lifeCycle().setSiblingIndex(*this, index); }

void Transform::setAsLastSibling() { setSiblingIndex(static_cast<size_t>(-1)); }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    Engine::current().lifeCycle().setParent(*this, parent, worldPositionStays);
}

// Needs the new parent in place already, since each value is converted against it. World scale 6
// under a parent scale of 2 becomes local 3; under 0 it becomes 0.
void Transform::restoreWorldPose(const WorldPose& pose) {
    setPosition(pose.position);
    setRotation(pose.rotation);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    setLocalScale({safeDiv(pose.scale.x, ps.x), safeDiv(pose.scale.y, ps.y), safeDiv(pose.scale.z, ps.z)});
}

} // namespace engine
