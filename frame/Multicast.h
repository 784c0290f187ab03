#pragma once
// A list of bound member calls on components, called together. Each entry keeps a Ref to its
// target, so a destroyed target is skipped; a call walks a snapshot, so a callee may add or remove
// entries while the list runs. The same call may be listed more than once (it then runs that many
// times); a removal takes away one entry, the last one that matches.
#include "log/Log.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "reflect/Codec.h"

#include <array>
#include <cstring>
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
        entries_.push_back({engine::Ref<engine::Object>(owner), keyOf(op),
                            [self, op](Args... args) { (self->*op)(args...); }});
    }

    /// Removes the last entry that binds `op` of `target`; nothing when there is none.
    template <class T, class C> void remove(T& target, void (C::*op)(Args...)) {
        const engine::Object* owner = asObject(target);
        const OpKey key = keyOf(op);
        removeLast([owner, &key](const Entry& e) { return e.owner.get() == owner && e.op == key; });
    }

    /// Removes the last entry bound to `target`, whatever its operation; nothing when it is not listed.
    template <class T> void remove(T& target) {
        const engine::Object* owner = asObject(target);
        removeLast([owner](const Entry& e) { return e.owner.get() == owner; });
    }

    /// Calls every entry whose target still exists, in the order added.
    void invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (e.owner) e.call(args...);
    }

    /// Calls every entry as invoke does, then empties the list: an entry added while it runs is
    /// dropped with the rest.
    void invokeAndClear(Args... args) {
        invoke(args...);
        entries_.clear();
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
    // A member pointer's bytes name the operation (virtual ones by slot, so overrides match).
    using OpKey = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class Op> static OpKey keyOf(Op op) {
        static_assert(sizeof(Op) <= sizeof(OpKey));
        OpKey key{};
        std::memcpy(key.data(), &op, sizeof(Op));
        return key;
    }

    struct Entry {
        engine::Ref<engine::Object> owner;
        OpKey op;
        std::function<void(Args...)> call;
    };

    template <class Match> void removeLast(Match match) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->owner && match(*it)) {
                entries_.erase(std::next(it).base());
                return;
            }
    }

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
