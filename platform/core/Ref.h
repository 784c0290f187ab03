#pragma once
// Ref<T>: how one object holds another across frames. Reads as null once the target is destroyed.
// T may be an engine class or an interface that components implement.
#include "core/Object.h"

#include <cstddef>
#include <type_traits>

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    Ref(T& target) { assign(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { assign(other.get()); }

    /// The target, or null when unset or destroyed. Valid within the current call only.
    T* get() const { return detail::lookup(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// True when a target was set, even if it is destroyed by now.
    bool wasSet() const { return id_.index != 0; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; ptr_ = nullptr; }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void assign(T* target) {
        ptr_ = target;
        if (!target) { id_ = {}; return; }
        if constexpr (std::is_base_of_v<Object, T>) {
            id_ = static_cast<const Object*>(target)->id();
        } else {
            const Object* o = dynamic_cast<const Object*>(target);
            id_ = o ? o->id() : ObjectId{};
            if (!o) ptr_ = nullptr;
        }
    }

    ObjectId id_;
    T* ptr_ = nullptr;
};

} // namespace engine
