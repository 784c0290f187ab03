/*
 * Turns calls on a component into work for the current engine: enabling goes to its life cycle,
 * routines to its scheduler under the key made from the component's id, and delayed calls to its
 * invoke functions. Two flags on the behaviour let stopAllRoutines and isInvoking return without
 * asking the engine when nothing was ever started. The routine owner's key is turned back into a
 * component at the end, to name it in log lines.
 */
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Behaviour::setEnabled(bool enabled) { Engine::current().lifeCycle().setEnabled(*this, enabled); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineId Behaviour::startRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy() || markedDestroyed()) {
        log::error("{}: a routine of {} cannot start while the object is inactive", name(), type().name);
        return 0;
    }
    // Set before the start because the routine runs to its first wait inside it and may call
    // stopAllRoutines, which does nothing while this is false.
    hasRoutines_ = true;
    return Engine::current().scheduler().start(std::move(routine), id().key());
}

void Behaviour::stopRoutine(RoutineId routine) {
    if (routine != 0) Engine::current().scheduler().stop(routine);
}

void Behaviour::stopAllRoutines() {
    if (hasRoutines_) Engine::current().scheduler().stopOwner(id().key());
}

bool Behaviour::isRoutineRunning(RoutineId routine) const {
    return routine != 0 && Engine::current().scheduler().isRunning(routine);
}

void Behaviour::invoke(std::string_view method, float delay) {
    Engine::current().scheduleInvoke(*this, std::string(method), delay, -1);
}

void Behaviour::invokeRepeating(std::string_view method, float delay, float rate) {
    // A rate of 0 or below means "once" further down (invoke passes -1), so it would silently not
    // repeat.
    if (rate <= 0) {
        log::error("{}: {} repeats every {} s; a repeat rate must be above 0", name(), method, rate);
        return;
    }
    Engine::current().scheduleInvoke(*this, std::string(method), delay, rate);
}

void Behaviour::cancelInvoke() { Engine::current().cancelInvokes(*this, {}); }
void Behaviour::cancelInvoke(std::string_view method) {
    // An empty name would cancel every call of the component, as the overload without arguments
    // does.
    if (!method.empty()) Engine::current().cancelInvokes(*this, method);
}
bool Behaviour::isInvoking() const { return hasInvokes_ && Engine::current().hasInvoke(*this, {}); }
bool Behaviour::isInvoking(std::string_view method) const {
    return hasInvokes_ && !method.empty() && Engine::current().hasInvoke(*this, method);
}

bool Behaviour::callByName(std::string_view method, const Value& arg) {
    const MethodInfo* m = type().findMethod(method, arg);
    if (!m) {
        log::error("{}: {} has no method named {}", name(), type().name, method);
        return false;
    }
    m->call(type().self(this), arg);
    return true;
}

std::string detail::describeRoutineOwner(uint64_t ownerKey) {
    // The key holds the id's first part in its low 32 bits and the second in its high 32:
    // 0x0000000200000005 gives {5, 2}.
    const ObjectId id{static_cast<uint32_t>(ownerKey), static_cast<uint32_t>(ownerKey >> 32)};
    const auto* component = dynamic_cast<const Component*>(lookup(id));
    if (!component) return "a component destroyed meanwhile";
    const GameObject& object = component->gameObject();
    const Scene& scene = object.scene();
    std::string out;
    if (!object.fileId.empty() && !scene.path.empty()) {
        out = scene.path + ": object \"" + object.fileId + "\"";
        if (object.name() != object.fileId) out += " (" + object.name() + ")";
    } else {
        out = "scene \"" + scene.name() + "\": object \"" + object.name() + "\"";
    }
    return out + ", component " + component->type().name;
}

} // namespace engine
