#pragma once
// How a field's value reads from and writes to scene data (JSON). Value kinds:
//   bool, integers, floats, strings          JSON bool / integer / number / string; a number outside
//                                            the field's range (a fraction for a whole number) is an error
//   enums                                    a name from enumEntries(E{}) or the number of one
//   Vector2, Vector3, Color                  [x, y(, z)] / [r, g, b(, a)]; Quaternion as Euler [x, y, z]
//   AnimationCurve                           { "keys": [[t, v, in, out], ...] }; see Codec<AnimationCurve>
//   std::vector<T>, std::array<T, N>         an array
//   SerializedMap<K, V>                      an array of { "key": k, "value": v }
//   records (classes with describe)          an object of their fields
//   Ref<T>                                   { "ref": "id" } or { "ref": "id", "component": "Type" }, or null;
//                                            "index": n picks the n-th component of that kind (default 0)
//
// Values nest at most maxValueDepth steps (a field, a list entry, a record's field, a map entry's
// key or value each count one), so no value can recurse the reader without bound.
//
// Enums name their values with an ADL function next to the enum:
//   constexpr auto enumEntries(NextActionStyle) { return std::to_array<engine::EnumEntry<NextActionStyle>>({...}); }
#include "core/Ref.h"
#include "math/Math.h"
#include "math/Rect.h"
#include "reflect/Context.h"
#include "reflect/SerializedMap.h"
#include "reflect/TypeInfo.h"
#include "reflect/TypeOf.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Deepest field path a value may have (see above).
inline constexpr size_t maxValueDepth = 64;

class GameObject;
class Transform;
class Component;

template <class E> struct EnumEntry {
    E value;
    const char* name;
};

/// The name `value` has in its enumeration's table (`enumEntries`); `unknown` when the table lacks it.
template <class E> const char* enumName(E value, const char* unknown = "?") {
    for (const auto& e : enumEntries(E{}))
        if (e.value == value) return e.name;
    return unknown;
}

template <class T, class = void> struct Codec {
    static_assert(sizeof(T) == 0, "this field type has no Codec; describe it or add a Codec specialisation");
};

namespace detail {

template <class E> concept NamedEnum = std::is_enum_v<E> && requires { enumEntries(E{}); };
template <class T> concept DescribedRecord = !std::is_base_of_v<Object, T> && requires(T& t) { &T::describe; };

std::string jsonKind(const nlohmann::json& j);

/// False, with an error, when the list, record or map `j` at this depth would nest values too
/// deep. An empty one nests nothing.
bool roomToNest(const nlohmann::json& j, ReadContext& c);

/// "number <j> is outside <range>".
std::string outsideRange(const nlohmann::json& j, const std::string& range);
template <class T> std::string rangeOf() {
    return std::to_string(std::numeric_limits<T>::min()) + ".." + std::to_string(std::numeric_limits<T>::max());
}

/// A JSON number as a T, never wrapped: "" when it fits, else why not (a fraction, a number
/// outside T's range, another kind). Whole floats such as 2.0 count.
template <class T> std::string wholeNumber(const nlohmann::json& j, T& out) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned() || j.is_number_integer()) {
        const bool fits = j.is_number_unsigned() ? std::cmp_less_equal(j.get<uint64_t>(), L::max())
                                                 : std::in_range<T>(j.get<int64_t>());
        if (!fits) return outsideRange(j, rangeOf<T>());
        out = j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>()) : static_cast<T>(j.get<int64_t>());
        return {};
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d != std::trunc(d)) return "expected a whole number, got a number";
        // T holds [-2^digits, 2^digits) when signed, [0, 2^digits) when not; 2^digits is exact in a
        // double where max() is not. Comparing first keeps the cast defined.
        const double limit = std::ldexp(1.0, L::digits);
        if (!(d >= (L::is_signed ? -limit : 0.0) && d < limit)) return outsideRange(j, rangeOf<T>());
        out = static_cast<T>(d);
        return {};
    }
    return "expected a whole number, got " + jsonKind(j);
}

/// A JSON number as a float: false for a finite number beyond the float range (it would be
/// infinity). Infinities written by the engine itself read back as they are.
bool fitsFloat(double d);
/// The float range, as outsideRange names it.
std::string floatRange();

} // namespace detail

template <> struct Codec<bool> {
    static void read(const nlohmann::json& j, bool& out, ReadContext& c) {
        if (!j.is_boolean()) return c.error("expected true or false, got " + detail::jsonKind(j));
        out = j.get<bool>();
    }
    static nlohmann::json write(bool v, WriteContext&) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const nlohmann::json& j, T& out, ReadContext& c) {
        if (std::string why = detail::wholeNumber(j, out); !why.empty()) c.error(why);
    }
    static nlohmann::json write(T v, WriteContext&) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const nlohmann::json& j, T& out, ReadContext& c) {
        if (!j.is_number()) return c.error("expected a number, got " + detail::jsonKind(j));
        const double d = j.get<double>();
        if constexpr (std::is_same_v<T, float>)
            if (!detail::fitsFloat(d)) return c.error(detail::outsideRange(j, detail::floatRange()));
        out = static_cast<T>(d);
    }
    static nlohmann::json write(T v, WriteContext&) { return v; }
};

template <> struct Codec<std::string> {
    static void read(const nlohmann::json& j, std::string& out, ReadContext& c) {
        if (!j.is_string()) return c.error("expected a string, got " + detail::jsonKind(j));
        out = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v, WriteContext&) { return v; }
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static void read(const nlohmann::json& j, E& out, ReadContext& c) {
        if (j.is_number_integer()) {
            U number{};
            if (std::string why = detail::wholeNumber(j, number); !why.empty()) return c.error(why);
            if constexpr (detail::NamedEnum<E>) {
                std::string known;
                for (const auto& e : enumEntries(E{})) {
                    if (static_cast<U>(e.value) == number) { out = e.value; return; }
                    known += (known.empty() ? "" : ", ") + std::string(e.name) + " = " +
                             std::to_string(static_cast<int64_t>(static_cast<U>(e.value)));
                }
                return c.error("no value has the number " + std::to_string(static_cast<int64_t>(number)) +
                               " (one of: " + known + ")");
            }
            out = static_cast<E>(number);
            return;
        }
        if constexpr (detail::NamedEnum<E>) {
            if (j.is_string()) {
                const std::string name = j.get<std::string>();
                for (const auto& e : enumEntries(E{}))
                    if (name == e.name) { out = e.value; return; }
                std::string known;
                for (const auto& e : enumEntries(E{})) known += (known.empty() ? "" : ", ") + std::string(e.name);
                return c.error("unknown value \"" + name + "\" (one of: " + known + ")");
            }
        }
        c.error("expected an enumeration name or number, got " + detail::jsonKind(j));
    }
    static nlohmann::json write(E v, WriteContext&) {
        if constexpr (detail::NamedEnum<E>)
            if (const char* name = enumName(v, nullptr)) return name;
        return static_cast<int64_t>(static_cast<U>(v));
    }
};

namespace detail {
bool readFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, ReadContext& c);
}

template <> struct Codec<Vector2> {
    static void read(const nlohmann::json& j, Vector2& v, ReadContext& c) {
        float f[2] = {v.x, v.y};
        if (detail::readFloats(j, f, 2, 2, c)) v = {f[0], f[1]};
    }
    static nlohmann::json write(const Vector2& v, WriteContext&) { return {v.x, v.y}; }
};

template <> struct Codec<Vector3> {
    static void read(const nlohmann::json& j, Vector3& v, ReadContext& c) {
        float f[3] = {v.x, v.y, v.z};
        if (detail::readFloats(j, f, 3, 3, c)) v = {f[0], f[1], f[2]};
    }
    static nlohmann::json write(const Vector3& v, WriteContext&) { return {v.x, v.y, v.z}; }
};

template <> struct Codec<Quaternion> {
    static void read(const nlohmann::json& j, Quaternion& q, ReadContext& c) {
        float f[3] = {0, 0, 0};
        if (detail::readFloats(j, f, 3, 3, c)) q = Quaternion::euler(f[0], f[1], f[2]);
    }
    static nlohmann::json write(const Quaternion& q, WriteContext&) {
        Vector3 e = q.eulerAngles();
        return {e.x, e.y, e.z};
    }
};

template <> struct Codec<Color> {
    static void read(const nlohmann::json& j, Color& v, ReadContext& c) {
        float f[4] = {v.r, v.g, v.b, 1};
        if (detail::readFloats(j, f, 3, 4, c)) v = {f[0], f[1], f[2], f[3]};
    }
    static nlohmann::json write(const Color& v, WriteContext&) { return {v.r, v.g, v.b, v.a}; }
};

namespace detail {
void readRect(const nlohmann::json& j, Rect& out, ReadContext& c);
} // namespace detail

/// A rect is { "x": 0, "y": 0, "width": 1, "height": 1 }; a key left out keeps its value.
template <> struct Codec<Rect> {
    static void read(const nlohmann::json& j, Rect& v, ReadContext& c) { detail::readRect(j, v, c); }
    static nlohmann::json write(const Rect& v, WriteContext&) {
        return {{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}};
    }
};

namespace detail {
void readCurve(const nlohmann::json& j, AnimationCurve& out, ReadContext& c);
nlohmann::json writeCurve(const AnimationCurve& curve);
} // namespace detail

/// A curve is { "keys": [ key, ... ] }, or the bare array of keys. A key is [time, value, inTangent,
/// outTangent], or [time, value] for a key whose tangents are the slopes of the straight lines to
/// its neighbours (a list of such keys is a polyline). Keys come in time order; null is no keys.
/// Written as the object with four numbers a key.
template <> struct Codec<AnimationCurve> {
    static void read(const nlohmann::json& j, AnimationCurve& v, ReadContext& c) { detail::readCurve(j, v, c); }
    static nlohmann::json write(const AnimationCurve& v, WriteContext&) { return detail::writeCurve(v); }
};

template <class T> struct Codec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& out, ReadContext& c) {
        if (j.is_null()) { out.clear(); return; }
        if (!j.is_array()) return c.error("expected an array, got " + detail::jsonKind(j));
        if (!detail::roomToNest(j, c)) return;
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            c.pushField("[" + std::to_string(i) + "]");
            Codec<T>::read(j[i], items[i], c);
            c.popField();
        }
        out = std::move(items);
    }
    static nlohmann::json write(const std::vector<T>& v, WriteContext& c) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& item : v) a.push_back(Codec<T>::write(item, c));
        return a;
    }
};

// Bits of a std::vector<bool> are not addressable, so the list reads through a plain bool.
template <> struct Codec<std::vector<bool>> {
    static void read(const nlohmann::json& j, std::vector<bool>& out, ReadContext& c) {
        if (j.is_null()) { out.clear(); return; }
        if (!j.is_array()) return c.error("expected an array, got " + detail::jsonKind(j));
        std::vector<bool> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            c.pushField("[" + std::to_string(i) + "]");
            bool item = false;
            Codec<bool>::read(j[i], item, c);
            items[i] = item;
            c.popField();
        }
        out = std::move(items);
    }
    static nlohmann::json write(const std::vector<bool>& v, WriteContext&) {
        nlohmann::json a = nlohmann::json::array();
        for (bool item : v) a.push_back(item);
        return a;
    }
};

template <class T, size_t N> struct Codec<std::array<T, N>> {
    static void read(const nlohmann::json& j, std::array<T, N>& out, ReadContext& c) {
        if (!j.is_array() || j.size() != N)
            return c.error("expected an array of " + std::to_string(N) + ", got " + detail::jsonKind(j));
        if (!detail::roomToNest(j, c)) return;
        for (size_t i = 0; i < N; ++i) {
            c.pushField("[" + std::to_string(i) + "]");
            Codec<T>::read(j[i], out[i], c);
            c.popField();
        }
    }
    static nlohmann::json write(const std::array<T, N>& v, WriteContext& c) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& item : v) a.push_back(Codec<T>::write(item, c));
        return a;
    }
};

/// An optional value: null is none, anything else the value.
template <class T> struct Codec<std::optional<T>> {
    static void read(const nlohmann::json& j, std::optional<T>& out, ReadContext& c) {
        if (j.is_null()) { out.reset(); return; }
        if (!out) out.emplace();
        Codec<T>::read(j, *out, c);
    }
    static nlohmann::json write(const std::optional<T>& v, WriteContext& c) {
        return v ? Codec<T>::write(*v, c) : nlohmann::json();
    }
};

template <class K, class V> struct Codec<SerializedMap<K, V>> {
    static void read(const nlohmann::json& j, SerializedMap<K, V>& out, ReadContext& c) {
        if (j.is_null()) { out.entries.clear(); return; }
        if (!j.is_array()) return c.error("expected an array of {\"key\", \"value\"} entries, got " + detail::jsonKind(j));
        if (!detail::roomToNest(j, c)) return;
        SerializedMap<K, V> m;
        for (size_t i = 0; i < j.size(); ++i) {
            c.pushField("[" + std::to_string(i) + "]");
            const nlohmann::json& e = j[i];
            if (!e.is_object() || !e.contains("key") || !e.contains("value")) {
                c.error("expected {\"key\": ..., \"value\": ...}");
            } else {
                K key{};
                V value{};
                c.pushField("key");
                Codec<K>::read(e["key"], key, c);
                c.popField();
                c.pushField("value");
                Codec<V>::read(e["value"], value, c);
                c.popField();
                m.entries.emplace_back(std::move(key), std::move(value));
            }
            c.popField();
        }
        out = std::move(m);
    }
    static nlohmann::json write(const SerializedMap<K, V>& m, WriteContext& c) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& [k, v] : m) a.push_back({{"key", Codec<K>::write(k, c)}, {"value", Codec<V>::write(v, c)}});
        return a;
    }
};

template <class T> struct Codec<T, std::enable_if_t<detail::DescribedRecord<T>>> {
    static void read(const nlohmann::json& j, T& out, ReadContext& c) {
        if (!j.is_object()) return c.error("expected an object, got " + detail::jsonKind(j));
        if (!detail::roomToNest(j, c)) return;
        const TypeInfo& info = typeOf<T>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = info.findField(it.key());
            c.pushField(it.key());
            if (!f) c.error("unknown field of " + info.name);
            else f->read(&out, it.value(), c);
            c.popField();
        }
    }
    static nlohmann::json write(const T& v, WriteContext& c) {
        nlohmann::json o = nlohmann::json::object();
        for (const FieldInfo& f : typeOf<T>().fields)
            if (!c.designerOnly || !f.playState) o[f.name] = f.write(&v, c);
        return o;
    }
};

namespace detail {

/// Resolves a reference record to an object: the object itself, its Transform, or the component
/// of the kind "component" names (its class or a base class), else of the wanted kind (`accepts`);
/// "index" picks among several of that kind. Records an error and returns null.
Object* resolveRef(const nlohmann::json& j, ReadContext& c, const char* wanted, bool wantsObject, bool wantsTransform,
                   bool (*accepts)(Object*));
nlohmann::json writeRef(Object* target, WriteContext& c, bool plain);

} // namespace detail

template <class T> struct Codec<Ref<T>> {
    static void read(const nlohmann::json& j, Ref<T>& out, ReadContext& c) {
        if (j.is_null()) { out.reset(); return; }
        constexpr bool wantsObject = std::is_same_v<T, GameObject>;
        constexpr bool wantsTransform = std::is_same_v<T, Transform>;
        Object* o = detail::resolveRef(j, c, detail::defaultTypeName<T>().c_str(), wantsObject, wantsTransform,
                                       [](Object* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (o) out = Ref<T>(dynamic_cast<T*>(o));
    }
    static nlohmann::json write(const Ref<T>& r, WriteContext& c) {
        T* t = r.get();
        if (!t) return nullptr;
        Object* o;
        if constexpr (std::is_base_of_v<Object, T>) o = t;
        else o = dynamic_cast<Object*>(t);
        return detail::writeRef(o, c, std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>);
    }
};

} // namespace engine
