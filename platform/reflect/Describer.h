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
// or one (int, float, string, bool or an object pointer).
#include "core/Asset.h"
#include "core/GameObject.h"
#include "reflect/Codec.h"
#include "reflect/TypeInfo.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Behaviour;
class Component;
class GameObject;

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

template <class T> class Describer {
public:
    explicit Describer(TypeInfo& info) : info_(info) {}

    /// Takes the fields and methods of the described base B (call it first).
    template <class B> void base() {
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

    /// A field of T (or of a base of T) under `name`, read and written through Codec<M>.
    template <class M, class C> void field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        addField(makeField(std::move(name), member));
    }

    /// A run-time field of T under `name`: dumped and loadable as a field, left out of copies.
    template <class M, class C> void state(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f = makeField(std::move(name), member);
        f.playState = true;
        addField(std::move(f));
    }

    /// A method callable by name (delayed calls, messages, bindings in scene data).
    template <class C, class R> void method(std::string name, R (C::*fn)()) {
        addMethod(MethodInfo{std::move(name), ArgKind::none, [fn](void* p, const Value&) { (static_cast<T*>(p)->*fn)(); }});
    }
    template <class C, class R, class A> void method(std::string name, R (C::*fn)(A)) {
        addMethod(MethodInfo{std::move(name), detail::argKindOf<A>(),
                             [fn](void* p, const Value& v) { (static_cast<T*>(p)->*fn)(detail::argFrom<A>(v)); }});
    }
    template <class C, class R> void method(std::string name, R (C::*fn)() const) {
        addMethod(MethodInfo{std::move(name), ArgKind::none, [fn](void* p, const Value&) { (static_cast<T*>(p)->*fn)(); }});
    }

private:
    template <class M, class C> static FieldInfo makeField(std::string name, M C::*member) {
        return FieldInfo{std::move(name),
                         [member](void* p, const nlohmann::json& j, ReadContext& c) {
                             Codec<M>::read(j, static_cast<C&>(*static_cast<T*>(p)).*member, c);
                         },
                         [member](const void* p, WriteContext& c) {
                             return Codec<M>::write(static_cast<const C&>(*static_cast<const T*>(p)).*member, c);
                         }};
    }
    void addField(FieldInfo f) {
        // A class may describe a field its base described already (to change nothing but order).
        for (FieldInfo& existing : info_.fields)
            if (existing.name == f.name) { existing = std::move(f); return; }
        info_.fields.push_back(std::move(f));
    }
    void addMethod(MethodInfo m) { info_.methods.insert(info_.methods.begin(), std::move(m)); }

    TypeInfo& info_;
};

namespace detail {

template <class T> concept Described = requires(Describer<T>& d) { T::describe(d); };

template <class T> uint32_t hooksOf() {
    uint32_t h = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        using Plain = void (Behaviour::*)();
        if (!std::is_same_v<decltype(&T::awake), Plain>) h |= hookAwake;
        if (!std::is_same_v<decltype(&T::onEnable), Plain>) h |= hookOnEnable;
        if (!std::is_same_v<decltype(&T::start), Plain>) h |= hookStart;
        if (!std::is_same_v<decltype(&T::update), Plain>) h |= hookUpdate;
        if (!std::is_same_v<decltype(&T::lateUpdate), Plain>) h |= hookLateUpdate;
        if (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) h |= hookFixedUpdate;
        if (!std::is_same_v<decltype(&T::onDisable), Plain>) h |= hookOnDisable;
        if (!std::is_same_v<decltype(&T::onDestroy), Plain>) h |= hookOnDestroy;
        using Trig = void (Behaviour::*)(Collider&);
        if (!std::is_same_v<decltype(&T::onTriggerEnter), Trig> || !std::is_same_v<decltype(&T::onTriggerStay), Trig> ||
            !std::is_same_v<decltype(&T::onTriggerExit), Trig>)
            h |= hookTrigger;
        using Coll = void (Behaviour::*)(Collision&);
        if (!std::is_same_v<decltype(&T::onCollisionEnter), Coll> || !std::is_same_v<decltype(&T::onCollisionExit), Coll>)
            h |= hookCollision;
        using App = void (Behaviour::*)(bool);
        if (!std::is_same_v<decltype(&T::onApplicationPause), App> ||
            !std::is_same_v<decltype(&T::onApplicationFocus), App> ||
            !std::is_same_v<decltype(&T::onApplicationQuit), Plain>)
            h |= hookApplication;
        if (!std::is_same_v<decltype(&T::onAnimatorMove), Plain> ||
            !std::is_same_v<decltype(&T::onAnimatorIK), void (Behaviour::*)(int)>)
            h |= hookAnimator;
    }
    return h;
}

template <class T> void buildTypeInfo(TypeInfo& info) {
    info.name = defaultTypeName<T>();
    info.cppType = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        info.hooks = hooksOf<T>();
        info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [](GameObject& go) -> Component* { return &go.template addComponent<T>(); };
    }
    if constexpr (std::is_base_of_v<Asset, T>) {
        info.assetSelf = [](Asset* a) -> void* { return static_cast<T*>(a); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.createAsset = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
    }
    if constexpr (Described<T>) {
        Describer<T> d(info);
        T::describe(d);
    }
}

} // namespace detail

template <class T> TypeInfo& typeOf() {
    static TypeInfo info = [] {
        TypeInfo i;
        detail::buildTypeInfo<T>(i);
        return i;
    }();
    return info;
}

/// Adds T to the registry under `name` (the class name, letter for letter).
template <class T> bool registerType(const char* name) {
    TypeInfo& t = typeOf<T>();
    t.name = name;
    TypeRegistry::instance().add(t);
    return true;
}

} // namespace engine

/// Registers a described class so scene files can name it. Use once, in the class's source file.
#define QMR_REGISTER(T) [[maybe_unused]] static const bool qmrRegistered_##T = ::engine::registerType<T>(#T)
