/*
 * Sets up an engine for one test, with its own save folder and a quiet console, and gives helpers
 * to load scenes, install content and find objects. Problems are reported through ADD_FAILURE,
 * which fails the test but lets it run on, so load and object hand back a substitute instead of a
 * null.
 */
#include "support/World.h"

#include "save/SaveStore.h"
#include "scene_io/SceneFile.h"

#include <atomic>
#include <unistd.h>

namespace qmr::test {

namespace {

// The process id separates test programs running side by side, the counter separates folders
// within one process. A parameterised test has '/' in its name, which would otherwise make nested
// folders. Leftovers at the path are removed, but the folder is not created here.
std::filesystem::path uniqueFolder() {
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "world";
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("qmr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(dir);
    return dir;
}

} // namespace

TempFolder::TempFolder() : path(uniqueFolder()) {}

// The error_code form reports a failed removal without throwing, which a destructor must not do.
TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

World::World() {
    engine::log::setConsoleEnabled(false);
    engine.service<engine::SaveStore>().setFolder(saves.path);
}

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

// Returns the errors without failing the test, for tests that expect a bad scene.
std::vector<std::string> World::loadErrors(std::string_view json, std::string fileName) {
    std::vector<std::string> errors;
    engine::loadSceneFromString(engine, json, fileName, errors);
    return errors;
}

bool World::installContent(const std::filesystem::path& root) {
    std::vector<std::string> errors;
    std::optional<engine::Content> content = engine::Content::open(root, errors);
    for (const std::string& e : errors) ADD_FAILURE() << "content error: " << e;
    if (!content) return false;
    engine::installContent(engine, *content);
    return true;
}

// An id match beats a name match, even when the name turns up in an earlier scene; among equal
// names the first one visited wins.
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
