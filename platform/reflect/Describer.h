#pragma once
// Describing a class once, next to its definition:
//
//   void Lamp::describe(engine::Describer<Lamp>& d) {
//       d.base<GameObjectParent>();
//       d.field("blinkCount", &Lamp::blinkCount);
//       d.state("blinksDone", &Lamp::blinksDone);
//       d.method("blink", &Lamp::blink);
//   }
//   QMR_REGISTER(Lamp);
//
// Fields are read from and written to scene data through Codec<T>; see reflect/Codec.h for the
// value kinds. `field` is what designers set; `state` is what the run sets (counters, flags such as
// "has run", handles, lookups made at run time): both are dumped and loadable, but a component
// copy takes only the fields, so the copy starts as if it had never run. Methods take no argument
// or one (int, float, string, bool or an object pointer). How the TypeInfo is built and how
// QMR_REGISTER works (and how registered classes survive the linker): reflect/TypeOf.h.
#include "reflect/Codec.h"
#include "reflect/TypeOf.h"

#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

template <class A> ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::boolArg;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::intArg;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::floatArg;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::stringArg;
    else if constexpr (std::is_pointer_v<D>) return ArgKind::objectArg;
    else static_assert(sizeof(D) == 0, "a method called by name takes an int, float, string, bool or object pointer");
}

template <class A> std::remove_cvref_t<A> argFrom(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        if (auto* i = std::get_if<int>(&v)) return *i != 0;
        return false;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&v)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&v)) return static_cast<D>(static_cast<int>(*f));
        if (auto* b = std::get_if<bool>(&v)) return static_cast<D>(*b ? 1 : 0);
        return D{};
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&v)) return static_cast<D>(*f);
        if (auto* i = std::get_if<int>(&v)) return static_cast<D>(*i);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return {};
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return {};
    } else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_pointer_t<D>;
        if (auto* o = std::get_if<Object*>(&v)) return *o ? dynamic_cast<P*>(*o) : nullptr;
        return nullptr;
    }
}

} // namespace detail

template <class T> template <class B> void Describer<T>::base() {
    static_assert(std::is_base_of_v<B, T>, "base<B>() needs a base class of T");
    const TypeInfo& b = typeOf<B>();
    info_.base = &b;
    for (const FieldInfo& f : b.fields) {
        info_.fields.push_back(FieldInfo{
            f.name,
            [r = f.read](void* p, const nlohmann::json& j, ReadContext& c) {
                r(static_cast<B*>(static_cast<T*>(p)), j, c);
            },
            [w = f.write](const void* p, WriteContext& c) {
                return w(static_cast<const B*>(static_cast<const T*>(p)), c);
            },
            f.playState});
    }
    for (const MethodInfo& m : b.methods) {
        info_.methods.push_back(MethodInfo{
            m.name, m.arg, [call = m.call](void* p, const Value& v) { call(static_cast<B*>(static_cast<T*>(p)), v); }});
    }
}

template <class T> template <class M, class C> void Describer<T>::field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    addField(makeField(std::move(name), member));
}

template <class T> template <class M, class C> void Describer<T>::state(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    FieldInfo f = makeField(std::move(name), member);
    f.playState = true;
    addField(std::move(f));
}

template <class T> template <class C, class R> void Describer<T>::method(std::string name, R (C::*fn)()) {
    addMethod(MethodInfo{std::move(name), ArgKind::none, [fn](void* p, const Value&) { (static_cast<T*>(p)->*fn)(); }});
}

template <class T> template <class C, class R, class A> void Describer<T>::method(std::string name, R (C::*fn)(A)) {
    addMethod(MethodInfo{std::move(name), detail::argKindOf<A>(),
                         [fn](void* p, const Value& v) { (static_cast<T*>(p)->*fn)(detail::argFrom<A>(v)); }});
}

template <class T> template <class C, class R> void Describer<T>::method(std::string name, R (C::*fn)() const) {
    addMethod(MethodInfo{std::move(name), ArgKind::none, [fn](void* p, const Value&) { (static_cast<T*>(p)->*fn)(); }});
}

template <class T> template <class M, class C> FieldInfo Describer<T>::makeField(std::string name, M C::*member) {
    return FieldInfo{std::move(name),
                     [member](void* p, const nlohmann::json& j, ReadContext& c) {
                         Codec<M>::read(j, static_cast<C&>(*static_cast<T*>(p)).*member, c);
                     },
                     [member](const void* p, WriteContext& c) {
                         return Codec<M>::write(static_cast<const C&>(*static_cast<const T*>(p)).*member, c);
                     }};
}

} // namespace engine
