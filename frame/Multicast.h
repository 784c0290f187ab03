#pragma once
// A list of bound member calls on components, called together. Each entry keeps a Ref to its
// target, so a destroyed target is skipped; a call walks a snapshot, so a callee may add or remove
// entries while the list runs.
#include "log/Log.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "reflect/Codec.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace qmr {

template <class... Args> class Multicast {
public:
    /// Binds `op` of `target` (late bound when `op` is virtual). `target` must be an engine object
    /// (a component or an interface a component implements); anything else is refused and logged.
    template <class T, class C> void add(T& target, void (C::*op)(Args...)) {
        static_assert(std::is_base_of_v<C, T>, "the operation must belong to the target's class");
        engine::Object* owner = asObject(target);
        if (!owner) {
            engine::log::error("A callback target that is no engine object cannot be listed");
            return;
        }
        T* self = &target;
        entries_.push_back({engine::Ref<engine::Object>(owner), [self, op](Args... args) { (self->*op)(args...); }});
    }

    /// Removes every entry bound to `target`; nothing when it is not listed.
    template <class T> void remove(T& target) {
        const engine::Object* owner = asObject(target);
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner.wasSet() && e.owner.get() == owner; });
    }

    /// Calls every entry whose target still exists, in the order added.
    void invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (e.owner) e.call(args...);
    }

    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    /// The targets in order; destroyed ones read null.
    std::vector<engine::Object*> targets() const {
        std::vector<engine::Object*> out;
        for (const Entry& e : entries_) out.push_back(e.owner.get());
        return out;
    }

private:
    struct Entry {
        engine::Ref<engine::Object> owner;
        std::function<void(Args...)> call;
    };

    template <class T> static engine::Object* asObject(T& target) {
        if constexpr (std::is_base_of_v<engine::Object, T>) return &target;
        else return dynamic_cast<engine::Object*>(&target);
    }

    std::vector<Entry> entries_;
};

} // namespace qmr

namespace engine {

// Callback lists are filled at run time; a dump shows their live targets.
template <class... Args> struct Codec<qmr::Multicast<Args...>> {
    static void read(const nlohmann::json& j, qmr::Multicast<Args...>&, ReadContext& c) {
        if (!j.is_null() && !(j.is_array() && j.empty()))
            c.error("a callback list is filled at run time and cannot be set in scene data");
    }
    static nlohmann::json write(const qmr::Multicast<Args...>& m, WriteContext& c) {
        nlohmann::json a = nlohmann::json::array();
        for (Object* o : m.targets())
            if (o) a.push_back(detail::writeRef(o, c, false));
        return a;
    }
};

} // namespace engine
