#include "reflect/Codec.h"

#include "core/GameObject.h"

#include <cxxabi.h>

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
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && d ? d.get() : mangled;
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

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
        out[i] = j[i].get<float>();
    }
    return true;
}

void readCurve(const nlohmann::json& j, AnimationCurve& out, ReadContext& c) {
    if (j.is_null()) {
        out = AnimationCurve();
        return;
    }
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
        if (good && k.size() == 3) {
            c.error("a key is [time, value] or [time, value, inTangent, outTangent], not 3 numbers");
            good = false;
        }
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
        const float dt = keys[i + 1].time - keys[i].time;
        return dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0.0f;
    };
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
        if (!polyline[i] || n < 2) continue;
        keys[i].inTangent = slope(i > 0 ? i - 1 : 0);
        keys[i].outTangent = slope(i + 1 < n ? i : n - 2);
    }
    out.setKeys(std::move(keys));
}

nlohmann::json writeCurve(const AnimationCurve& curve) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return {{"keys", keys}};
}

Object* resolveRef(const nlohmann::json& j, ReadContext& c, const char* wanted, bool wantsObject, bool wantsTransform,
                   bool (*accepts)(Object*)) {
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
        if (it.key() != "ref" && it.key() != "component") {
            c.error("a reference takes \"ref\" and \"component\" only, not \"" + it.key() + "\"");
            return nullptr;
        }
    const std::string id = j["ref"].get<std::string>();
    if (!c.resolveObject) {
        c.error("only assets can be referenced here, not object \"" + id + "\"");
        return nullptr;
    }
    GameObject* go = c.resolveObject(id);
    if (!go) {
        c.error("dangling reference: no object has the id \"" + id + "\"");
        return nullptr;
    }
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            c.error("\"component\" names a class as a string");
            return nullptr;
        }
        const std::string type = j["component"].get<std::string>();
        for (const auto& comp : go->components()) {
            if (comp->type().name != type) continue;
            if (accepts(comp.get())) return comp.get();
            c.error("component " + type + " of object \"" + id + "\" is not a " + wanted);
            return nullptr;
        }
        c.error("object \"" + id + "\" has no component " + type);
        return nullptr;
    }
    if (wantsObject) return go;
    if (wantsTransform) return &go->transform();
    for (const auto& comp : go->components())
        if (accepts(comp.get())) return comp.get();
    c.error("object \"" + id + "\" has no component that is a " + wanted);
    return nullptr;
}

nlohmann::json writeRef(Object* target, WriteContext& c, bool plain) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return {{"ref", c.idOf ? c.idOf(*go) : go->name()}};
    if (auto* comp = dynamic_cast<Component*>(target)) {
        nlohmann::json r = {{"ref", c.idOf ? c.idOf(comp->gameObject()) : comp->name()}};
        if (!plain) r["component"] = comp->type().name;
        return r;
    }
    if (c.assetPathOf) {
        std::string path = c.assetPathOf(*target);
        if (!path.empty()) return {{"asset", path}};
    }
    return nullptr;
}

} // namespace engine::detail
