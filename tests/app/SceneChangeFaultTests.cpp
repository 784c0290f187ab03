// Scene changes whose scene cannot load are faults the engine keeps, so the run can fail on them.
#include "support/World.h"

#include "core/SceneManager.h"

#include <fstream>

namespace qmr::test {
namespace {

// Asks a running engine for scenes it cannot load and checks that each request leaves one readable
// fault and does not disturb the scene already active. Every case builds a small project on disk,
// installs it, loads a good scene first, then makes the failing change and steps the world before
// looking at the faults.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // installContent reads it.
    std::ofstream(file, std::ios::binary) << text;
}

TEST(SceneChangeFault, AChangeToASceneThatCannotLoadIsAFaultNamingItAndTheRunningSceneStays) {
    struct Case {
        const char* name;
        bool (*change)(engine::SceneManager&);
        std::string fault;
    };
    const Case cases[] = {
        {"a name outside the build list", [](engine::SceneManager& s) { return s.loadScene("Nowhere"); },
         "Scene Nowhere is not in the build list and is not a scene file"},
        {"a build index outside the list", [](engine::SceneManager& s) { return s.loadScene(5); },
         "Scene 5 is not in the build list (2 scenes)"},
        {"a scene file with an error", [](engine::SceneManager& s) { return s.loadScene("Broken"); },
         "scenes/Broken.json: object \"gate\" (Gate), field \"transform.position\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps the fault count at one; a shared world would carry over
        // faults from earlier rows.
        World world;
        const std::filesystem::path content = world.saves.path / "content";
        writeFile(content / "project.json", R"({ "scenes": ["Start", "Broken"] })");
        writeFile(content / "scenes" / "Start.json", R"({ "objects": [ { "id": "one", "name": "One" } ] })");
        writeFile(content / "scenes" / "Broken.json",
                  R"({ "objects": [ { "id": "gate", "name": "Gate", "transform": { "position": [0, "up", 0] } } ] })");
        ASSERT_TRUE(world.installContent(content));
        ASSERT_NE(world.engine.scenes().loadSceneNow("Start"), nullptr);
        EXPECT_TRUE(world.engine.faults().empty());

        EXPECT_FALSE(c.change(world.engine.scenes()));
        // Two steps give a deferred change time to happen and would expose a fault that is
        // reported again each frame.
        world.step(2);
        ASSERT_EQ(world.engine.faults().size(), 1u);
        EXPECT_NE(world.engine.faults()[0].find(c.fault), std::string::npos) << world.engine.faults()[0];
        EXPECT_TRUE(world.log.contains(world.engine.faults()[0])) << "logged where it happened";
        ASSERT_NE(world.engine.scenes().activeScene(), nullptr);
        EXPECT_EQ(world.engine.scenes().activeScene()->name(), "Start");
    }
}

} // namespace
} // namespace qmr::test
