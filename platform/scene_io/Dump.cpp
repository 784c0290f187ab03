/*
 * Writes the engine's scenes as one JSON document, with objects nested under their parents and
 * component fields written through their type descriptions. Every object in those scenes gets its
 * id before any is written, because a field may refer to an object that comes later in the walk.
 * The objects are then written recursively, leaving out whatever is marked destroyed. A last pass
 * over the finished document repairs strings that are not valid UTF-8.
 */
#include "core/Engine.h"
#include "reflect/Context.h"
#include "scene_io/SceneFile.h"

#include <cmath>
#include <map>
#include <set>

namespace engine {
namespace {

using nlohmann::json;

// Transform values to 5 decimals, so float noise (89.99999) and -0 never reach the dump.
double tidy(float v) {
    // Rounding is done in double, so 0.1f comes out as 0.1 and not 0.10000000149. A value such as
    // -0.000001 rounds to -0, which compares equal to 0 and is replaced by plain 0.0 below.
    double d = std::round(static_cast<double>(v) * 1e5) / 1e5;
    return d == 0 ? 0.0 : d;
}

// Brings equal directions to one form: 450 becomes 90 through fmod, and -90 becomes 270 by adding
// a turn. The second tidy removes the digits that this arithmetic leaves behind.
double tidyAngle(float v) {
    double d = tidy(v);
    if (d >= 360 || d <= -360) d = std::fmod(d, 360.0);
    if (d < 0) d += 360;
    return tidy(static_cast<float>(d));
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the byte there starts none.
size_t utf8Length(std::string_view s, size_t i) {
    // Reading past the end gives 0, which is never a continuation byte, so a sequence cut off by
    // the end of the string fails the tests below without bounds checks of its own.
    auto at = [&](size_t k) -> unsigned { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto tail = [&](size_t k) { return at(k) >= 0x80 && at(k) <= 0xBF; };
    const unsigned c = at(0);
    if (c < 0x80) return 1;
    // The lead bytes 0xC0 and 0xC1 could only start overlong forms of ASCII, so the range begins
    // at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // No overlong forms, no surrogates.
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return at(1) >= low && at(1) <= high && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // No overlong forms, nothing past U+10FFFF.
        const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return at(1) >= low && at(1) <= high && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

// Names come from file names and game code as bytes; JSON text holds UTF-8 only, so each byte
// that is not part of a well-formed sequence becomes U+FFFD.
void makeUtf8(std::string& s) {
    // Well-formed text is the common case and returns without a copy; otherwise the good prefix is
    // kept and rebuilding starts at the first bad byte.
    size_t i = 0;
    while (i < s.size() && utf8Length(s, i) > 0) i += utf8Length(s, i);
    if (i == s.size()) return;
    std::string out = s.substr(0, i);
    while (i < s.size()) {
        const size_t n = utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Advances by one byte only, so the next byte is judged afresh. The bytes E2 82
            // followed by "A" give two replacement characters and then the "A".
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    s = std::move(out);
}

// Every string of the dump (keys are class and field names, already UTF-8).
void makeStringsUtf8(json& j) {
    // get_ref gives the string inside the document, so the repair happens in place.
    if (j.is_string()) makeUtf8(j.get_ref<std::string&>());
    else if (j.is_structured())
        for (json& item : j) makeStringsUtf8(item);
}

json vec(Vector3 v) { return json::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }

// The naming state of one dump: ids maps each object to its id, and taken holds the ids handed out
// so that none is given twice.
struct Dumper {
    std::map<const GameObject*, std::string> ids;
    std::set<std::string> taken;
    WriteContext ctx;

    // Counts up until the insert succeeds: three objects called "Enemy" become "Enemy#1",
    // "Enemy#2" and "Enemy#3", and a number already taken by a file id is passed over.
    std::string fresh(const std::string& base) {
        for (int k = 1;; ++k) {
            std::string id = base + "#" + std::to_string(k);
            if (taken.insert(id).second) return id;
        }
    }

    void assignIds(const std::vector<Scene*>& scenes) {
        std::vector<const GameObject*> all;
        std::map<std::string, int> uses;
        for (Scene* s : scenes)
            s->visit([&](GameObject& o) {
                if (o.markedDestroyed()) return false;
                all.push_back(&o);
                if (!o.fileId.empty()) ++uses[o.fileId];
                return true;
            });
        // File ids that occur once are kept and reserved first, so no generated id can take one.
        // An id shared by several objects is kept by none of them: two with "door" become "door#1"
        // and "door#2".
        for (const GameObject* o : all)
            if (!o->fileId.empty() && uses[o->fileId] == 1) {
                ids[o] = o->fileId;
                taken.insert(o->fileId);
            }
        for (const GameObject* o : all)
            if (!ids.count(o)) ids[o] = fresh(o->fileId.empty() ? o->name() : o->fileId);
    }

    std::string idOf(const GameObject& o) {
        auto it = ids.find(&o);
        if (it != ids.end()) return it->second;
        // Not in a dumped scene (a scene still being made): named, though nothing in the dump has it.
        return ids[&o] = fresh(o.name());
    }

    // Position, rotation and scale are world values, so each entry can be read without combining
    // it with its parents.
    json object(const GameObject& o) {
        const Transform& t = o.transform();
        const Vector3 e = t.eulerAngles();
        json out = json::object();
        out["id"] = idOf(o);
        out["name"] = o.name();
        out["tag"] = o.tag();
        out["layer"] = o.layer();
        out["active"] = o.activeSelf();
        out["transform"] = {{"position", vec(t.position())},
                            {"rotation", json::array({tidyAngle(e.x), tidyAngle(e.y), tidyAngle(e.z)})},
                            {"scale", vec(t.lossyScale())},
                            {"space", "world"}};
        json components = json::array();
        for (const auto& c : o.components()) {
            // The transform is itself in the component list, but its values are already written
            // above.
            if (c.get() == &t || c->markedDestroyed()) continue;
            const TypeInfo& type = c->type();
            json comp = {{"type", type.name}};
            if (auto* b = dynamic_cast<const Behaviour*>(c.get())) comp["enabled"] = b->enabled();
            json fields = json::object();
            // The field writers take the address that type.self gives, not the Component pointer.
            // ctx turns object and asset references into ids and paths.
            const void* self = type.self(c.get());
            for (const FieldInfo& f : type.fields) fields[f.name] = f.write(self, ctx);
            comp["fields"] = std::move(fields);
            components.push_back(std::move(comp));
        }
        out["components"] = std::move(components);
        json children = json::array();
        for (const Transform* child : t.children())
            if (!child->gameObject().markedDestroyed()) children.push_back(object(child->gameObject()));
        out["children"] = std::move(children);
        return out;
    }
};

} // namespace

json dumpState(Engine& engine) {
    const std::vector<Scene*> scenes = engine.scenes().frameScenes();
    Dumper d;
    d.assignIds(scenes);
    // Both callbacks must be in place before the first object is written, since field writers call
    // them. References use the same idOf as the objects' own "id" entries, so the two match.
    d.ctx.idOf = [&d](const GameObject& o) { return d.idOf(o); };
    d.ctx.assetPathOf = [](const Object& a) -> std::string {
        auto* asset = dynamic_cast<const Asset*>(&a);
        return asset ? asset->assetPath : std::string();
    };
    json out = json::object();
    json list = json::array();
    for (Scene* s : scenes) {
        json objects = json::array();
        for (GameObject* root : s->rootObjects())
            if (!root->markedDestroyed()) objects.push_back(d.object(*root));
        list.push_back({{"scene", s->name()}, {"objects", std::move(objects)}});
    }
    out["scenes"] = std::move(list);
    // Runs on the whole document, so an id and the references to it are repaired in the same way
    // and still match.
    makeStringsUtf8(out);
    return out;
}

} // namespace engine
