#pragma once
// How a class's TypeInfo comes to be (typeOf<T>), and registering it by name (QMR_REGISTER).
// Light on purpose: GameObject.h needs typeOf<T> for addComponent<T>, so this header names the
// describing class but keeps its field and method templates, and the JSON codecs under them, in
// reflect/Describer.h. A source that writes a describe function includes reflect/Describer.h.
//
// Registration. Each class registers itself with QMR_REGISTER(Type) at the end of its own source,
// next to its describe function; engine classes do the same inside namespace engine. The linker
// drops an archive's object files that nothing refers to, so a folder that holds registered
// classes is linked whole into every executable: game folders through QMR_GAME_WHOLE, engine
// folders by naming REGISTERS in their qmr_library line in CMakeLists.txt.
#include "core/Asset.h"
#include "core/GameObject.h"
#include "reflect/TypeInfo.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

/// What a class's describe function is given: it adds the class's base, fields and methods to
/// its TypeInfo. The members are defined in reflect/Describer.h (see there for their rules).
template <class T> class Describer {
public:
    explicit Describer(TypeInfo& info) : info_(info) {}

    /// Takes the fields and methods of the described base B (call it first).
    template <class B> void base();
    /// A field of T (or of a base of T) under `name`, read and written through Codec<M>.
    template <class M, class C> void field(std::string name, M C::*member);
    /// A run-time field of T under `name`: dumped and loadable as a field, left out of copies.
    template <class M, class C> void state(std::string name, M C::*member);
    /// A method callable by name (delayed calls, messages, bindings in scene data).
    template <class C, class R> void method(std::string name, R (C::*fn)());
    template <class C, class R, class A> void method(std::string name, R (C::*fn)(A));
    template <class C, class R> void method(std::string name, R (C::*fn)() const);

private:
    template <class M, class C> static FieldInfo makeField(std::string name, M C::*member);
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

std::string demangle(const char* mangled);
/// The C++ class name without namespaces, for types never registered.
template <class T> std::string defaultTypeName() { return demangle(typeid(T).name()); }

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
        if (!std::is_same_v<decltype(&T::onAnimatorMove), Plain>) h |= hookAnimatorMove;
        if (!std::is_same_v<decltype(&T::onAnimatorIK), void (Behaviour::*)(int)>) h |= hookAnimatorIK;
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
