/*
 * Copies an object with its subtree into a scene and returns the copy of the root. The subtree is
 * first flattened into a list, then all objects and components are created, and only then are
 * fields copied, by writing each as scene data and reading it back into the copy. That detour
 * redirects references inside the subtree to the copies, while those leading outside keep their
 * targets. The index in the flattened list ties original, copy and reference token together.
 */
#include "core/Engine.h"
#include "log/Log.h"
#include "reflect/Context.h"
#include "scene_io/SceneFile.h"

#include <map>

namespace engine {
namespace {

struct Source {
    const GameObject* object;
    int parent;  // index in the list, -1 for the original
};

// Lists a parent before its children, with the index taken before the push. A with children B and
// D, where B has child C, gives A -1, B 0, C 1, D 0 as parent indices.
void collect(const GameObject& o, int parent, std::vector<Source>& out) {
    const int index = static_cast<int>(out.size());
    out.push_back({&o, parent});
    for (const Transform* child : o.transform().children())
        if (!child->gameObject().markedDestroyed()) collect(child->gameObject(), index, out);
}

} // namespace

GameObject& instantiate(const GameObject& original, Transform* parent) {
    Engine& engine = Engine::current();
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    std::vector<Source> sources;
    collect(original, -1, sources);
    std::map<const GameObject*, size_t> inside;
    for (size_t i = 0; i < sources.size(); ++i) inside.emplace(sources[i].object, i);

    // Pass 1: the objects and their components, asleep until every field is set.
    const bool wasConstructing = scene.constructing;
    // The earlier value is put back at the end instead of false, so a call made while the scene is
    // already under construction does not end that state early.
    scene.constructing = true;
    std::vector<GameObject*> copies;
    std::vector<std::pair<Component*, Component*>> pairs;  // original, copy
    for (size_t i = 0; i < sources.size(); ++i) {
        const GameObject& o = *sources[i].object;
        // A parent has a lower index than its children, so its copy already exists here.
        Transform* under = sources[i].parent >= 0 ? &copies[static_cast<size_t>(sources[i].parent)]->transform() : parent;
        GameObject& c = scene.createObject(o.name(), under);
        copies.push_back(&c);
        c.setTag(o.tag());
        c.setLayer(o.layer());
        const Transform& from = o.transform();
        Transform& to = c.transform();
        // A copy without a parent becomes a root, so it takes the original's world position and
        // rotation and appears in the same place even if the original was nested. In other cases
        // local values are kept, relative to the new parent.
        if (i == 0 && !parent) {
            to.setPosition(from.position());
            to.setRotation(from.rotation());
        } else {
            to.setLocalPosition(from.localPosition());
            to.setLocalRotation(from.localRotation());
        }
        to.setLocalScale(from.localScale());
        for (const auto& comp : o.components()) {
            if (comp.get() == &from || comp->markedDestroyed()) continue;
            Component* made = c.addComponent(comp->type());
            if (!made) continue;  // logged by addComponent
            if (auto* b = dynamic_cast<const Behaviour*>(comp.get()); b && !b->enabled())
                if (auto* mb = dynamic_cast<Behaviour*>(made)) mb->setEnabled(false);
            pairs.emplace_back(comp.get(), made);
        }
        if (!o.activeSelf()) c.setActive(false);
    }

    // Pass 2: every field through scene data. Objects of the copied subtree write as "#n" and read
    // back as their copies; everything else writes as a token that reads back as itself.
    std::vector<const GameObject*> outside;
    std::vector<const Object*> assets;
    WriteContext write;
    // "#2" stands for entry 2 of the copied list, "@0" for the first outside object. Each outside
    // reference gets a new entry, even to the same object.
    write.idOf = [&](const GameObject& g) -> std::string {
        if (auto it = inside.find(&g); it != inside.end()) return "#" + std::to_string(it->second);
        outside.push_back(&g);
        return "@" + std::to_string(outside.size() - 1);
    };
    write.assetPathOf = [&](const Object& a) -> std::string {
        assets.push_back(&a);
        return "@" + std::to_string(assets.size() - 1);
    };
    std::vector<std::string> errors;
    ReadContext read;
    read.file = "instantiate";
    read.errors = &errors;
    auto indexOf = [](const std::string& token) -> size_t { return std::stoul(token.substr(1)); };
    read.resolveObject = [&](const std::string& id) -> GameObject* {
        if (id.size() < 2) return nullptr;
        const size_t k = indexOf(id);
        if (id[0] == '#' && k < copies.size()) return copies[k];
        if (id[0] == '@' && k < outside.size()) return const_cast<GameObject*>(outside[k]);
        return nullptr;
    };
    read.resolveAsset = [&](const std::string& token, std::string& why) -> Object* {
        // A token without a number gets an index past the end, so it takes the error path and
        // never reaches std::stoul.
        const size_t k = token.size() > 1 ? indexOf(token) : assets.size();
        if (k < assets.size()) return const_cast<Object*>(assets[k]);
        why = "asset " + token + " is unknown";
        return nullptr;
    };
    // Starts only when every copy exists, so a field can refer to an object that comes later in
    // the list.
    for (auto [from, to] : pairs) {
        const TypeInfo& type = from->type();
        read.objectName = to->gameObject().name();
        read.component = type.name;
        const void* src = type.self(from);
        void* dst = type.self(to);
        for (const FieldInfo& f : type.fields) {
            read.pushField(f.name);
            // The write runs first and fills outside and assets, so the tokens it produces can be
            // resolved by the read around it.
            f.read(dst, f.write(src, write), read);
            read.popField();
        }
    }
    // Field errors are logged but do not stop the copy, which is still finished and returned.
    for (const std::string& e : errors) log::error("{}", e);

    scene.constructing = wasConstructing;
    // Called once the fields are set and the flag is restored; the root alone is passed.
    engine.finishConstruction({copies.front()});
    return *copies.front();
}

} // namespace engine
