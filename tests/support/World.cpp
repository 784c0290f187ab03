#include "support/World.h"

#include "scene_io/SceneFile.h"

namespace qmr::test {

World::World() { engine::log::setConsoleEnabled(false); }

World::~World() { engine::log::setConsoleEnabled(true); }

engine::Scene& World::load(std::string_view json, std::string fileName) {
    std::vector<std::string> errors;
    engine::Scene* scene = engine::loadSceneFromString(engine, json, fileName, errors);
    for (const std::string& e : errors) ADD_FAILURE() << "scene load error: " << e;
    if (!scene) {
        ADD_FAILURE() << "the scene did not load";
        return engine.scenes().createScene("empty");
    }
    return *scene;
}

std::vector<std::string> World::loadErrors(std::string_view json, std::string fileName) {
    std::vector<std::string> errors;
    engine::loadSceneFromString(engine, json, fileName, errors);
    return errors;
}

engine::GameObject& World::object(std::string_view idOrName) {
    engine::GameObject* byName = nullptr;
    for (engine::Scene* s : engine.scenes().frameScenes()) {
        engine::GameObject* found = nullptr;
        s->visit([&](engine::GameObject& o) {
            if (!found && o.fileId == idOrName) found = &o;
            if (!byName && o.name() == idOrName) byName = &o;
            return true;
        });
        if (found) return *found;
    }
    if (byName) return *byName;
    ADD_FAILURE() << "no object " << idOrName;
    static_assert(true);
    return engine.scenes().createScene("missing").createObject(std::string(idOrName));
}

} // namespace qmr::test
