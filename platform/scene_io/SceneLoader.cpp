/*
 * Turns scene JSON into a plan and a plan into objects, collecting errors instead of stopping at
 * the first. planScene checks the shape and records objects parents first; buildScene then creates
 * them in that order and reads the component fields in a second pass, when every id is known. The
 * plan points into the JSON document, which therefore has to outlive it; ParsedFile holds both.
 * The functions append to the caller's `errors` list, and buildScene wakes nothing and removes
 * nothing, so its callers finish or discard what it made.
 */
#include "scene_io/SceneLoader.h"

#include "core/Engine.h"
#include "reflect/Codec.h"
#include "scene_io/AssetStore.h"
#include "scene_io/Content.h"
#include "scene_io/SceneFile.h"

#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

using nlohmann::json;

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

/// Where an object-level error happens: the object and the key path below it.
struct Place {
    // References only: a Place is valid while its object stays put in the plan's vector, so it
    // must not be used once another object has been added.
    const std::string& file;
    const ObjectPlan& object;
    std::vector<std::string>& errors;
    void error(const std::string& where, const std::string& message) const {
        errors.push_back(placeError(file, object.id, object.name, where, message));
    }
};

// Writes `out` only when all three numbers pass, so a bad vector leaves the default in place. As
// an example, 1e39 is a finite double but above the float maximum of about 3.4e38, and is refused.
bool readVector(const json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const json& v : j)
        if (!v.is_number()) return false;
    float f[3];
    for (size_t i = 0; i < 3; ++i) {
        // Tested as a double: a number beyond the float range has no float to convert to.
        const double d = j[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        f[i] = static_cast<float>(d);
    }
    out = {f[0], f[1], f[2]};
    return true;
}

void planTransform(const json& t, ObjectPlan& o, const Place& place) {
    if (!t.is_object()) return place.error("transform", "expected an object, got " + jsonKind(t));
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& key = it.key();
        const std::string where = "transform." + key;
        if (key == "position" || key == "rotation" || key == "scale") {
            // Picks the target by key, so the three vectors share one check and one message. A bad
            // one is reported and the loop goes on to the remaining keys.
            Vector3& v = key == "position" ? o.position : key == "rotation" ? o.rotation : o.scale;
            if (!readVector(it.value(), v))
                place.error(where, "expected an array of 3 finite numbers, got " + jsonKind(it.value()));
        } else if (key == "space") {
            if (it.value() == "local") o.worldSpace = false;
            else if (it.value() == "world") o.worldSpace = true;
            else place.error(where, "expected \"local\" or \"world\"");
        } else {
            place.error(where, "unknown key (a transform takes position, rotation, scale, space)");
        }
    }
}

void planLayer(const json& j, const LoadEnv& env, ObjectPlan& o, const Place& place) {
    if (j.is_number_integer()) {
        // An unsigned number too large for int64_t turns negative here, so the range test still
        // refuses it. The message uses dump() to show the number as the file has it. A value such
        // as 8.0 is not an integer in JSON terms and ends in the last error below.
        const int64_t layer = j.get<int64_t>();
        if (layer < 0 || layer > 31) return place.error("layer", "layer " + j.dump() + " is outside 0..31");
        o.layer = static_cast<int>(layer);
        return;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // Without content no name can be resolved, so every layer name is an error then, while
        // plain numbers still work.
        const int layer = env.content ? env.content->layerIndex(name) : -1;
        if (layer < 0)
            return place.error("layer", "unknown layer name " + inQuotes(name) +
                                            (env.content ? "" : " (no content is installed to name layers)"));
        o.layer = layer;
        return;
    }
    place.error("layer", "expected a layer number or name, got " + jsonKind(j));
}

void planComponent(const json& c, size_t index, ObjectPlan& o, const Place& place) {
    const std::string at = "components[" + std::to_string(index) + "]";
    if (!c.is_object()) return place.error(at, "expected a component object, got " + jsonKind(c));
    // A plan is added even when the type is bad, with `type` left null. That keeps the plan's
    // positions in step with the file's array and lets the remaining keys be checked as well.
    ComponentPlan plan;
    plan.index = index;
    std::string typeName;
    if (!c.contains("type") || !c["type"].is_string()) {
        place.error(at + ".type", c.contains("type") ? "expected a class name, got " + jsonKind(c["type"])
                                                     : "a component needs a \"type\"");
    } else {
        typeName = c["type"].get<std::string>();
        // The type is settled before the loop over the keys, because checking "fields" needs it
        // and the JSON object yields its keys in its own order, not by what depends on what.
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (typeName == "Transform")
            place.error(at + ".type", "the Transform is set by the object's \"transform\" key");
        else if (!type)
            place.error(at + ".type", "unknown component type " + inQuotes(typeName));
        else if (!type->isComponent)
            place.error(at + ".type", typeName + " is not a component");
        else if (!type->create)
            place.error(at + ".type", typeName + " cannot be created (it is abstract)");
        else
            plan.type = type;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        if (key == "enabled") {
            if (!it.value().is_boolean()) {
                place.error(at + ".enabled", "expected true or false, got " + jsonKind(it.value()));
                continue;
            }
            plan.enabled = it.value().get<bool>();
            plan.enabledGiven = true;
        } else if (key == "fields") {
            if (!it.value().is_object()) {
                place.error(at + ".fields", "expected an object of fields, got " + jsonKind(it.value()));
                continue;
            }
            // A pointer into the document, not a copy; the values are read only in buildScene.
            // With an unknown type there is nothing to check the field names against, so that
            // check is skipped.
            plan.fields = &it.value();
            if (!plan.type) continue;
            for (auto f = it.value().begin(); f != it.value().end(); ++f)
                if (!plan.type->findField(f.key()))
                    place.errors.push_back(placeError(place.file, o.id, o.name, "component " + plan.type->name +
                                                      ", field " + inQuotes(f.key()), "unknown field of " + plan.type->name));
        } else {
            place.error(at + "." + key, "unknown key (a component takes type, enabled, fields)");
        }
    }
    o.components.push_back(plan);
}

// State shared by one walk over a file. `ids` maps an id to an index in plan.objects rather than
// to a pointer, because the vector moves its elements as it grows.
struct Planner {
    const std::string& file;
    const LoadEnv& env;
    ScenePlan& plan;
    std::vector<std::string>& errors;
    std::map<std::string, size_t> ids;

    /// Plans the object `j` and its children; a root is at level 1.
    void object(const json& j, int parent, const std::string& at, size_t level) {
        if (!j.is_object()) {
            errors.push_back(placeError(file, "", "", at, "expected an object, got " + jsonKind(j)));
            return;
        }
        // The object is added before its children, so a parent's index is lower than theirs.
        // buildScene relies on this when it looks up the parent it has already made. Roots carry
        // -1 as their parent.
        const size_t index = plan.objects.size();
        plan.objects.emplace_back();
        ObjectPlan& o = plan.objects.back();
        o.parent = parent;
        if (parent < 0) plan.roots.push_back(index);

        // Id and name first, so every later error names the object.
        bool hasName = false;
        // A name of the wrong kind is passed over here and reported in the loop below, where the
        // error can carry the id.
        if (j.contains("name") && j["name"].is_string()) {
            o.name = j["name"].get<std::string>();
            hasName = true;
        }
        if (j.contains("id")) {
            const json& id = j["id"];
            if (id.is_string() && !id.get<std::string>().empty()) {
                o.id = id.get<std::string>();
                // Only a missing or wrongly typed name falls back to the id; an explicit empty
                // string stays the name.
                if (!hasName) o.name = o.id;
            } else {
                errors.push_back(placeError(file, "", o.name, at + ".id",
                                            "an id is a non-empty string, got " + (id.is_string() ? std::string("\"\"") : jsonKind(id))));
            }
        }
        Place place{file, o, errors};
        if (!o.id.empty()) {
            // emplace keeps the first holder of an id, which the message then names. The later
            // object stays in the plan, so its other errors are still found.
            auto [it, fresh] = ids.emplace(o.id, index);
            if (!fresh)
                place.error("id", "duplicate id " + inQuotes(o.id) + " (also the id of object " +
                                      inQuotes(plan.objects[it->second].name) + ")");
        }
        // Children are planned after this loop: until then `o` and `place` stay valid.
        const json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "id") continue;
            if (key == "name") {
                if (!v.is_string()) place.error("name", "expected a string, got " + jsonKind(v));
            } else if (key == "tag") {
                if (v.is_string()) o.tag = v.get<std::string>();
                else place.error("tag", "expected a string, got " + jsonKind(v));
            } else if (key == "layer") {
                planLayer(v, env, o, place);
            } else if (key == "active") {
                if (v.is_boolean()) o.active = v.get<bool>();
                else place.error("active", "expected true or false, got " + jsonKind(v));
            } else if (key == "transform") {
                planTransform(v, o, place);
            } else if (key == "components") {
                if (!v.is_array()) {
                    place.error("components", "expected an array, got " + jsonKind(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) planComponent(v[i], i, o, place);
            } else if (key == "children") {
                if (v.is_array()) children = &v;
                else place.error("children", "expected an array, got " + jsonKind(v));
            } else {
                place.error(key, "unknown key (an object takes id, name, tag, layer, active, transform, components, children)");
            }
        }
        // Comes before the depth test, so an object at the deepest level may still have an empty
        // "children" array.
        if (!children || children->empty()) return;
        // Planning recurses: a bound keeps a hostile file from overflowing the stack.
        if (level >= maxObjectDepth)
            return place.error("children", "objects nest deeper than " + std::to_string(maxObjectDepth) + " levels");
        // The path grows with each level, for instance objects[0].children[2]. It locates entries
        // that have no usable id, such as one that is not an object. From the first call on, `o`
        // and `place` may dangle, so only `index` is used.
        for (size_t i = 0; i < children->size(); ++i)
            object((*children)[i], static_cast<int>(index), at + ".children[" + std::to_string(i) + "]", level + 1);
    }
};

} // namespace

bool safeContentPath(const std::string& path) {
    // Accepts a relative path without ".." parts. The root name test catches Windows paths such as
    // C:a, which name a drive without being absolute. Parts are compared whole, so "a..b" passes,
    // while "a/../b" is refused even though it stays inside the folder.
    if (path.empty()) return false;
    const std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::string placeError(const std::string& file, const std::string& objectId, const std::string& objectName,
                       const std::string& where, const std::string& message) {
    // File t.json, id gm, name GameManager and where "layer" give: t.json: object "gm"
    // (GameManager), field "layer": and the message. With only one of id and name, or both equal,
    // the parentheses are left out.
    std::string out = file.empty() ? std::string("scene data") : file;
    if (!objectId.empty() || !objectName.empty()) {
        out += ": object " + inQuotes(objectId.empty() ? objectName : objectId);
        if (!objectId.empty() && !objectName.empty() && objectName != objectId) out += " (" + objectName + ")";
    }
    if (!where.empty()) {
        // Components name themselves ("component X, field ..."); keys are quoted like fields.
        if (where.rfind("component ", 0) == 0) out += ", " + where;
        else out += ", field " + inQuotes(where);
    }
    return out + ": " + message;
}

void planScene(const json& doc, const std::string& file, const LoadEnv& env, ScenePlan& plan,
               std::vector<std::string>& errors) {
    plan.file = file;
    // The plan stays empty in this case, so a later buildScene makes no objects from it.
    if (!doc.is_object()) {
        errors.push_back(file + ": expected a scene object { \"scene\": ..., \"objects\": [...] }, got " + jsonKind(doc));
        return;
    }
    Planner planner{file, env, plan, errors, {}};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "scene") {
            // A wrong or empty scene name leaves sceneName empty, and callers then fall back to
            // the file name.
            if (v.is_string() && !v.get<std::string>().empty()) plan.sceneName = v.get<std::string>();
            else errors.push_back(file + ", key \"scene\": expected a scene name, got " + jsonKind(v));
        } else if (key == "objects") {
            if (!v.is_array()) {
                errors.push_back(file + ", key \"objects\": expected an array, got " + jsonKind(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) planner.object(v[i], -1, "objects[" + std::to_string(i) + "]", 1);
        } else {
            errors.push_back(file + ", key " + inQuotes(key) + ": unknown key (a scene file takes scene, objects)");
        }
    }
    if (!doc.contains("objects")) errors.push_back(file + ": a scene file needs \"objects\"");
}

std::unique_ptr<ParsedFile> parseSceneText(std::string_view text, const std::string& file, const LoadEnv& env,
                                           std::vector<std::string>& errors) {
    auto parsed = std::make_unique<ParsedFile>();
    // Null means the text is not valid JSON. Planning errors still give a result, so that the
    // caller can build it on trial and report the value errors too.
    if (!parseJson(text, file, parsed->doc, errors)) return nullptr;
    const size_t before = errors.size();
    planScene(parsed->doc, file, env, parsed->plan, errors);
    parsed->hasErrors = errors.size() != before;
    return parsed;
}

void readFields(const TypeInfo& type, void* self, const json& fields, ReadContext& ctx, bool reportUnknown) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.findField(it.key());
        // buildScene passes false because planComponent has already reported unknown names;
        // passing true as well would list each of them twice.
        if (!f && !reportUnknown) continue;
        // The field is on the context's path only while it is read, so each push needs its pop,
        // also when the field is unknown.
        ctx.pushField(it.key());
        if (!f) ctx.error("unknown field of " + type.name);
        else f->read(self, it.value(), ctx);
        ctx.popField();
    }
}

ReadContext makeReadContext(const std::string& file, const LoadEnv& env, std::vector<std::string>& errors) {
    ReadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    if (env.assets) {
        // The closure holds the store pointer instead of `env`, which callers may pass as a
        // temporary. `errors` is held by reference, so the list must outlive the returned context.
        AssetStore* store = env.assets;
        ctx.resolveAsset = [store, &errors](const std::string& path, std::string& why) -> Object* {
            Asset* a = store->load(path, errors);
            // The store has put its own errors into the same list by now; `why` adds the reason
            // for the field that asked for the asset.
            if (!a) why = "asset \"" + path + "\" could not be loaded";
            return a;
        };
    } else {
        ctx.resolveAsset = [](const std::string& path, std::string& why) -> Object* {
            why = "asset \"" + path + "\" cannot be loaded: no content is installed";
            return nullptr;
        };
    }
    return ctx;
}

bool buildScene(const ScenePlan& plan, Scene& into, Transform* parent, const LoadEnv& env,
                std::vector<GameObject*>& roots, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    // Pass 1: objects, transforms, components.
    std::vector<GameObject*> made(plan.objects.size(), nullptr);
    std::vector<std::vector<Component*>> components(plan.objects.size());
    std::map<std::string, GameObject*> byId;
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const ObjectPlan& o = plan.objects[i];
        // Planned roots go under `parent`, which is null for a whole scene. For the others the
        // parent is already made and has its transform, which the world values below are worked
        // out against.
        Transform* under = o.parent >= 0 ? &made[static_cast<size_t>(o.parent)]->transform() : parent;
        GameObject& go = into.createObject(o.name, under);
        made[i] = &go;
        if (o.parent < 0) roots.push_back(&go);
        go.fileId = o.id;
        if (!o.id.empty()) byId.emplace(o.id, &go);
        go.setTag(o.tag);
        go.setLayer(o.layer);
        Transform& t = go.transform();
        if (o.worldSpace) {
            t.setPosition(o.position);
            t.setRotation(Quaternion::euler(o.rotation));
            // World scale is divided by the parent's, axis by axis: 6 under a parent scale of 2
            // gives a local 3. A parent scale of 0 gives 0 instead of a division by zero.
            const Vector3 ps = under ? under->lossyScale() : Vector3::one();
            auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
            t.setLocalScale({div(o.scale.x, ps.x), div(o.scale.y, ps.y), div(o.scale.z, ps.z)});
        } else {
            t.setLocalPosition(o.position);
            t.setLocalEulerAngles(o.rotation);
            t.setLocalScale(o.scale);
        }
        for (const ComponentPlan& c : o.components) {
            Component* comp = c.type ? go.addComponent(*c.type) : nullptr;
            // Null is stored for a component without a usable type, so components[i][k] still
            // belongs to o.components[k] in the second pass.
            components[i].push_back(comp);
            if (!comp) continue;
            if (!c.enabledGiven) continue;
            // Before waking: a disabled behaviour gets awake but no onEnable.
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->setEnabled(c.enabled);
            else errors.push_back(placeError(plan.file, o.id, o.name, "component " + c.type->name,
                                             c.type->name + " is not a behaviour; it has no \"enabled\" flag"));
        }
        // Inactive last, so nothing above sees a half-made hierarchy change.
        if (!o.active) go.setActive(false);
    }

    // Pass 2: fields, with references resolved by file id.
    ReadContext ctx = makeReadContext(plan.file, env, errors);
    // Ids resolve only after the first pass, so a field of the first object can refer to the last
    // one in the file. With a duplicate id the first object is found, as in planning. The lambda
    // refers to the local map, so the context must not outlive this call.
    ctx.resolveObject = [&byId](const std::string& id) -> GameObject* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const ObjectPlan& o = plan.objects[i];
        ctx.objectId = o.id;
        ctx.objectName = o.name;
        for (size_t k = 0; k < o.components.size(); ++k) {
            const ComponentPlan& c = o.components[k];
            Component* comp = components[i][k];
            if (!comp || !c.fields) continue;
            ctx.component = c.type->name;
            readFields(*c.type, c.type->self(comp), *c.fields, ctx, false);  // the plan reported unknown ones
        }
        // Cleared so that the next object does not start out under this one's component name.
        ctx.component.clear();
    }
    // Tells only whether this call added errors. False does not mean that nothing was built:
    // `roots` holds the new top-level objects for the caller to deal with.
    return errors.size() == before;
}

void discardObjects(const std::vector<GameObject*>& roots) {
    Engine& engine = Engine::current();
    for (GameObject* r : roots)
        if (lookup(r->id())) engine.destroyObjectNow(*r);
}

LoadEnv installedEnv(Engine& engine) {
    auto* source = dynamic_cast<ContentSceneSource*>(engine.scenes().source());
    // An empty environment is a normal result: layer numbers and plain fields still load, while
    // layer names and asset references become errors.
    if (!source) return {};
    // Both pointers belong to the installed source, so they must not be kept after other content
    // is installed.
    return {&source->content(), &source->assets()};
}

} // namespace engine::detail
