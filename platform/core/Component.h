#pragma once
// Component: a piece of behaviour or data on a GameObject. Behaviour adds the enabled flag, the
// life-cycle calls, routines and delayed calls by name.
#include "core/Object.h"
#include "reflect/TypeInfo.h"
#include "time/Routine.h"
#include "time/Scheduler.h"

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class LifeCycle;
class Transform;
class Collider;
struct Collision;
namespace detail {
class SceneOrder;
}

class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The object's name (log lines name the object).
    const std::string& name() const;
    /// The class as the registry knows it.
    const TypeInfo& type() const { return *type_; }

    template <class T> T* getComponent() const;

protected:
    Component() = default;

private:
    friend class LifeCycle;
    friend class detail::SceneOrder;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    class Behaviour* behaviour_ = nullptr;  // this, when it is a Behaviour
    uint32_t orderSeq_ = 0;                 // place among the object's components, in scene order
};

/// A component with an enabled flag and life-cycle calls. Override only the calls you use.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    /// Enabling an active component calls onEnable (after its awake, when it has not woken yet) and
    /// queues start once; disabling calls onDisable. While its scene is built only the flag changes.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}
    virtual void onCollisionExit(Collision&) {}
    virtual void onApplicationPause(bool) {}
    virtual void onApplicationFocus(bool) {}
    virtual void onApplicationQuit() {}
    virtual void onAnimatorMove() {}
    virtual void onAnimatorIK(int) {}

    /// Starts a routine owned by this component and runs it to its first wait. Refused (logged,
    /// returns 0) while the object is inactive. It stops when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

    /// Calls the registered method `method` after `delay` scaled seconds (never in this frame).
    void invoke(std::string_view method, float delay);
    /// The same, then again every `rate` scaled seconds until cancelled.
    void invokeRepeating(std::string_view method, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;

    /// Calls the registered method `method` of this component now; logs an error when unknown.
    bool callByName(std::string_view method, const Value& arg = {});

    /// Member routines of a behaviour belong to it, wherever they run (see Routine.h).
    friend uint64_t routineOwnerKey(const Behaviour& b) {
        b.hasRoutines_ = true;
        return b.id().key();
    }

private:
    friend class LifeCycle;
    friend class Engine;  // the delayed calls mark hasInvokes_
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool pendingStart_ = false;
    mutable bool hasRoutines_ = false;  // some routine frame of its own was made
    bool hasInvokes_ = false;
};

namespace detail {
/// Names the behaviour with this owner key for log lines as the loader names places: its scene
/// file and file id when it came from a file, else its scene and object name; then its type.
std::string describeRoutineOwner(uint64_t ownerKey);
} // namespace detail

} // namespace engine
