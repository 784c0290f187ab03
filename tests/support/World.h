#pragma once
// Test world: a fresh engine, scenes from inline JSON, stepping by frames or seconds, input fed
// through engine.service<engine::Input>(), the captured log, a save store on a fresh temporary
// folder, and content folders installed as the run installs them. One World per test.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qmr::test {

/// A fresh temporary folder, removed (with what is in it) on destruction.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The folder the engine's save store writes to; it outlives the engine's shutdown.
    TempFolder saves;
    engine::Engine engine;
    engine::log::LogCapture log;

    /// Loads scene JSON (the scene-file format) as an additional scene and wakes it. A load
    /// error fails the test and returns the (possibly partial) scene.
    engine::Scene& load(std::string_view json, std::string fileName = "test.json");
    /// Every error a load of `json` reports (the scene is discarded when there are errors).
    std::vector<std::string> loadErrors(std::string_view json, std::string fileName = "test.json");
    /// Opens the content folder at `root` and installs it as the run does (build list, assets,
    /// prefabs, audio banks). A problem with the folder fails the test and returns false.
    bool installContent(const std::filesystem::path& root);

    /// The object with this file id (or, failing that, this name) in any loaded scene.
    engine::GameObject& object(std::string_view idOrName);
    /// The first component of type T on that object.
    template <class T> T& get(std::string_view idOrName) {
        T* c = object(idOrName).getComponent<T>();
        if (!c) ADD_FAILURE() << "object " << idOrName << " has no such component";
        return *c;
    }

    void step(int frames = 1) { engine.stepFrames(frames); }
    void stepSeconds(float seconds) { engine.stepSeconds(seconds); }
    /// Log texts captured so far (every level).
    std::vector<std::string> logTexts() const { return log.texts(); }
};

} // namespace qmr::test
