/*
 * Converts JSON to engine values and back for the codecs, reporting bad input to the ReadContext
 * under the current field path. The rect and curve readers build a local copy and hand it over
 * only at the end, so a failed read leaves the caller's value as it was. References go through
 * callbacks held by the context, and a component is found by counting matches along its object's
 * component list. Reading and writing must count the same way, or a saved index would pick another
 * component.
 */
#include "reflect/Codec.h"

#include "core/GameObject.h"

#include <cxxabi.h>

#include <cfloat>
#include <cstdlib>
#include <memory>

namespace engine::detail {

std::string jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a whole number";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "another kind";
    }
}

std::string demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so the deleter has to be free and not delete.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is used as it came. Otherwise the text up to the last "::"
    // is dropped, so engine::Rect becomes Rect.
    std::string name = status == 0 && d ? d.get() : mangled;
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool roomToNest(const nlohmann::json& j, ReadContext& c) {
    // At depth 64 a filled list is refused, because its entries would be one level deeper, while
    // an empty one still passes.
    if (j.empty() || c.depth() < maxValueDepth) return true;
    c.error("values nest deeper than " + std::to_string(maxValueDepth) + " levels");
    return false;
}

std::string outsideRange(const nlohmann::json& j, const std::string& range) {
    return "number " + j.dump() + " is outside " + range;
}

// NaN passes along with the infinities, since isfinite is false for both. 1e39 is finite but above
// FLT_MAX, so it fails.
bool fitsFloat(double d) { return !std::isfinite(d) || std::fabs(d) <= FLT_MAX; }

std::string floatRange() { return "the range of a float (-3.40282e+38..3.40282e+38)"; }

// `out` needs room for maxCount floats. Slots beyond the array's length are left alone, which lets
// a caller preset defaults such as an alpha of 1. On an error, entries before the bad one have
// already been written, so callers pass a scratch array and copy it only on success.
bool readFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, ReadContext& c) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        c.error("expected an array of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, got " + jsonKind(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            c.error("expected numbers, entry " + std::to_string(i) + " is " + jsonKind(j[i]));
            return false;
        }
        const double d = j[i].get<double>();
        if (!fitsFloat(d)) {
            c.error("entry " + std::to_string(i) + ": " + outsideRange(j[i], floatRange()));
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

void readRect(const nlohmann::json& j, Rect& out, ReadContext& c) {
    if (!j.is_object()) return c.error("expected a rect { \"x\", \"y\", \"width\", \"height\" }, got " + jsonKind(j));
    // Starting from the current rect is what lets a missing key keep its value. The pointers below
    // aim into this copy, so an error in a later key discards the earlier ones too.
    Rect r = out;
    const std::pair<const char*, float*> keys[] = {{"x", &r.x}, {"y", &r.y}, {"width", &r.width}, {"height", &r.height}};
    for (const auto& [key, value] : j.items()) {
        float* into = nullptr;
        for (const auto& [name, field] : keys)
            if (key == name) into = field;
        if (!into) return c.error("unknown key \"" + key + "\" (a rect takes x, y, width, height)");
        float f[1] = {*into};
        c.pushField(key);
        // The lone value is wrapped in a one-entry array to reuse the number and range checks of
        // readFloats.
        const bool good = readFloats(nlohmann::json::array({value}), f, 1, 1, c);
        // Popped before the early return, so the context's field path stays balanced on failure as
        // well.
        c.popField();
        if (!good) return;
        *into = f[0];
    }
    out = r;
}

void readCurve(const nlohmann::json& j, AnimationCurve& out, ReadContext& c) {
    if (j.is_null()) {
        out = AnimationCurve();
        return;
    }
    // Both accepted forms end up as one pointer to the key array, so the rest need not know which
    // was given.
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys") return c.error("a curve takes \"keys\" only, not \"" + it.key() + "\"");
        if (!j.contains("keys")) return c.error("a curve needs \"keys\"");
        list = &j["keys"];
    }
    if (!list->is_array()) return c.error("expected a curve (an array of keys or {\"keys\": [...]}), got " + jsonKind(*list));

    std::vector<Keyframe> keys(list->size());
    std::vector<bool> polyline(list->size(), false);
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& k = (*list)[i];
        c.pushField("keys[" + std::to_string(i) + "]");
        float f[4] = {0, 0, 0, 0};
        bool good = readFloats(k, f, 2, 4, c);
        // readFloats accepts any length from 2 to 4, so three numbers, with one tangent missing,
        // must be refused here.
        if (good && k.size() == 3) {
            c.error("a key is [time, value] or [time, value, inTangent, outTangent], not 3 numbers");
            good = false;
        }
        // Equal times are allowed; only a step backwards is an error.
        if (good && i > 0 && f[0] < keys[i - 1].time) {
            c.error("keys must come in time order: this key's time " + mathf::toString(f[0]) +
                    " is before the time of the key above, " + mathf::toString(keys[i - 1].time));
            good = false;
        }
        c.popField();
        if (!good) return;
        keys[i] = {f[0], f[1], f[2], f[3]};
        polyline[i] = k.size() == 2;
    }
    // Same float division as AnimationCurve::evaluate, so polyline segments take its exact form.
    auto slope = [&](size_t i) {
        // Two keys at the same time give dt 0; a slope of 0 then avoids dividing by zero.
        const float dt = keys[i + 1].time - keys[i].time;
        return dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0.0f;
    };
    // Tangents need a second pass because a key's outgoing slope depends on the key after it.
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
        // Keys given with four numbers keep their own tangents. A lone key keeps zeros, and
        // skipping it also stops n - 2 from wrapping around.
        if (!polyline[i] || n < 2) continue;
        // The end keys use their single neighbouring segment for both sides. Keys (0,0), (1,2),
        // (3,2) have segment slopes 2 and 0, so their in/out tangents become 2/2, 2/0 and 0/0.
        keys[i].inTangent = slope(i > 0 ? i - 1 : 0);
        keys[i].outTangent = slope(i + 1 < n ? i : n - 2);
    }
    out.setKeys(std::move(keys));
}

nlohmann::json writeCurve(const AnimationCurve& curve) {
    nlohmann::json keys = nlohmann::json::array();
    // The two-number form is not restored: such a key is written with the tangents computed for
    // it.
    for (const Keyframe& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return {{"keys", keys}};
}

namespace {

// True when `type` or one of its described bases has this class name.
bool isKind(const TypeInfo& type, const std::string& name) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t->name == name) return true;
    return false;
}

} // namespace

Object* resolveRef(const nlohmann::json& j, ReadContext& c, const char* wanted, bool wantsObject, bool wantsTransform,
                   bool (*accepts)(Object*)) {
    // Asset references are settled entirely in this branch; the object rules below never apply to
    // them.
    if (j.is_object() && j.contains("asset")) {
        if (!j["asset"].is_string()) {
            c.error("an asset reference names its path as a string");
            return nullptr;
        }
        const std::string path = j["asset"].get<std::string>();
        if (!c.resolveAsset) {
            c.error("asset \"" + path + "\" cannot be loaded here");
            return nullptr;
        }
        std::string why;
        Object* a = c.resolveAsset(path, why);
        if (!a) {
            // The resolver's own reason is preferred, with the general message as fallback.
            c.error(why.empty() ? "asset \"" + path + "\" was not found" : why);
            return nullptr;
        }
        if (!accepts(a)) {
            c.error("asset \"" + path + "\" is not a " + wanted);
            return nullptr;
        }
        return a;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        c.error("expected a reference {\"ref\": \"id\"}, got " + jsonKind(j));
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component" && it.key() != "index") {
            c.error("a reference takes \"ref\", \"component\" and \"index\" only, not \"" + it.key() + "\"");
            return nullptr;
        }
    const std::string id = j["ref"].get<std::string>();
    if (j.contains("component") && !j["component"].is_string()) {
        c.error("\"component\" names a class as a string");
        return nullptr;
    }
    size_t index = 0;
    if (j.contains("index")) {
        const nlohmann::json& n = j["index"];
        // The JSON parser stores whole numbers from 0 up as unsigned, so -1 and 1.0 are both
        // turned away here.
        if (!n.is_number_unsigned()) {
            c.error("\"index\" is a whole number from 0, got " + (n.is_number() ? n.dump() : jsonKind(n)));
            return nullptr;
        }
        index = static_cast<size_t>(n.get<uint64_t>());
    }
    if (!c.resolveObject) {
        c.error("only assets can be referenced here, not object \"" + id + "\"");
        return nullptr;
    }
    GameObject* go = c.resolveObject(id);
    if (!go) {
        c.error("dangling reference: no object has the id \"" + id + "\"");
        return nullptr;
    }
    const bool named = j.contains("component");
    // An object has one Transform and is itself one thing, so without a component name there is
    // nothing for an index to choose between. With a name, even these fields go through the
    // component search.
    if (!named && (wantsObject || wantsTransform)) {
        if (!j.contains("index")) return wantsObject ? static_cast<Object*>(go) : &go->transform();
        c.error("\"index\" picks a component, and this field holds " + std::string(wantsObject ? "an object" : "a Transform"));
        return nullptr;
    }
    // For an unnamed reference `kind` serves only the messages; matching is then done by
    // `accepts`.
    const std::string kind = named ? j["component"].get<std::string>() : std::string(wanted);
    size_t seen = 0;
    for (const auto& comp : go->components()) {
        // Components marked destroyed can still be in the list and must not shift the index.
        if (comp->markedDestroyed()) continue;
        if (named ? !isKind(comp->type(), kind) : !accepts(comp.get())) continue;
        // The count is compared before it grows: for index 1 the first match sees 0 and is
        // skipped, the second sees 1 and is taken.
        if (seen++ != index) continue;
        // A named class may exist on the object yet not fit the field. The index has already
        // chosen this component, so the search ends with an error instead of trying the next.
        if (accepts(comp.get())) return comp.get();
        c.error("component " + kind + (index ? " at index " + std::to_string(index) : "") + " of object \"" + id +
                "\" is not a " + wanted);
        return nullptr;
    }
    const std::string what = named ? "component " + kind : "component that is a " + kind;
    // Here `seen` is the total number of matches, so index 3 on an object with two reports "it has
    // 2".
    if (seen == 0) c.error("object \"" + id + "\" has no " + what);
    else c.error("object \"" + id + "\" has no " + what + " at index " + std::to_string(index) + " (it has " +
                 std::to_string(seen) + ")");
    return nullptr;
}

nlohmann::json writeRef(Object* target, WriteContext& c, bool plain) {
    // Without an idOf callback the object's name stands in for its id.
    if (auto* go = dynamic_cast<GameObject*>(target)) return {{"ref", c.idOf ? c.idOf(*go) : go->name()}};
    if (auto* comp = dynamic_cast<Component*>(target)) {
        nlohmann::json r = {{"ref", c.idOf ? c.idOf(comp->gameObject()) : comp->name()}};
        // Object and Transform fields need only the id, because resolveRef gets both from it
        // directly.
        if (plain) return r;
        const std::string& kind = comp->type().name;
        r["component"] = kind;
        // Its place among the components of its kind, counted as resolveRef counts them.
        size_t index = 0;
        for (const auto& other : comp->gameObject().components()) {
            // Stopping at the component itself leaves `index` as the number of live matches before
            // it, including those of derived classes.
            if (other.get() == comp) break;
            if (!other->markedDestroyed() && isKind(other->type(), kind)) ++index;
        }
        // Zero is left out because resolveRef assumes it when the key is missing.
        if (index > 0) r["index"] = index;
        return r;
    }
    if (c.assetPathOf) {
        std::string path = c.assetPathOf(*target);
        if (!path.empty()) return {{"asset", path}};
    }
    // A target with no asset path is written as null, which reads back as an empty reference.
    return nullptr;
}

} // namespace engine::detail
