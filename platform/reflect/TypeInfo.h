#pragma once
// What the engine knows of a component or record class: its name, its described fields (for scene
// files and dumps), its methods callable by name, and which life-cycle calls it overrides.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

class Object;
class Asset;
class Component;
class GameObject;
class ReadContext;
class WriteContext;

/// Argument of a call by name: nothing, an int, a float, a string, a bool or an object.
using Value = std::variant<std::monostate, int, float, std::string, bool, Object*>;

/// Life-cycle calls a behaviour class may override; the frame calls only those set.
enum Hook : uint32_t {
    hookAwake = 1u << 0,
    hookOnEnable = 1u << 1,
    hookStart = 1u << 2,
    hookUpdate = 1u << 3,
    hookLateUpdate = 1u << 4,
    hookFixedUpdate = 1u << 5,
    hookOnDisable = 1u << 6,
    hookOnDestroy = 1u << 7,
    hookTrigger = 1u << 8,
    hookCollision = 1u << 9,
    hookApplication = 1u << 10,
    hookAnimatorMove = 1u << 11,
    hookAnimatorIK = 1u << 12,
    hookAnimator = hookAnimatorMove | hookAnimatorIK,
};

/// One described field. `owner` points at an object of the class whose list holds the field.
struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* owner, WriteContext& ctx)> write;
    /// Play state: what the run itself sets (a counter, a flag, a handle, a lookup result). Dumped
    /// and loadable like any field, but a copy of a component leaves it at the copy's default.
    bool playState = false;
};

enum class ArgKind : uint8_t { none, intArg, floatArg, stringArg, boolArg, objectArg };

/// One method callable by name, with no argument or one.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(void* self, const Value& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;      // base fields first, in declaration order
    std::vector<MethodInfo> methods;    // own first, then inherited
    uint32_t hooks = 0;
    bool isComponent = false;
    /// Creates the component on an object; null for abstract classes and records.
    Component* (*create)(GameObject&) = nullptr;
    /// Converts a component of this class to the pointer its field accessors expect.
    void* (*self)(Component*) = nullptr;
    /// Creates an asset of this class (classes deriving from Asset); null for every other class.
    std::unique_ptr<Asset> (*createAsset)() = nullptr;
    /// Converts an asset of this class to the pointer its field accessors expect.
    void* (*assetSelf)(Asset*) = nullptr;

    const FieldInfo* findField(std::string_view fieldName) const;
    /// Best match for `arg` among the methods named `methodName`: same argument kind, a numeric
    /// conversion, then the no-argument form. Null when the class registered no such name.
    const MethodInfo* findMethod(std::string_view methodName, const Value& arg = {}) const;
    /// True when this class is `other` or derives from it through described bases.
    bool isA(const TypeInfo& other) const;
};

/// The TypeInfo of T, built from T::describe on first use (defined in reflect/Describer.h).
template <class T> TypeInfo& typeOf();

/// Registered classes by name (every class with QMR_REGISTER).
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(TypeInfo& info);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<TypeInfo*> types_;
};

} // namespace engine
