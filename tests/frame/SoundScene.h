#pragma once
// Sound tests: a bank of test events loaded into the world's audio system, a fixture that starts
// every test with the mute switches off and no playing emitters, and readers of the audio record.
#include "StageScene.h"

#include "audio/AudioSystem.h"
#include "frame/StudioEventEmitter.h"

#include <fstream>
#include <string>
#include <vector>

namespace qmr::test {

/// Events: a looping music track, a 0.5 s one-shot, a looping 3D effect, a 3D one-shot, an event
/// whose samples never load, and a snapshot.
inline Json soundBank() {
    return Json::parse(R"({ "events": [
        { "path": "event:/Music/Stage", "loop": true, "parameters": { "scenechange": 1, "dead": 0 } },
        { "path": "event:/SFX/Click", "length": 0.5, "parameters": { "pitch": 0 } },
        { "path": "event:/SFX/Wind", "loop": true, "is3D": true },
        { "path": "event:/SFX/Step", "length": 0.3, "is3D": true },
        { "path": "event:/SFX/Broken", "length": 0.3, "samplesMissing": true },
        { "path": "snapshot:/Pause", "length": 0.1 } ] })");
}

/// An emitter object with these fields.
inline Json emitter(const std::string& id, Json fields = Json::object()) {
    return object(id, {component("StudioEventEmitter", std::move(fields))});
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundTest : public StageTest {
protected:
    SoundTest() {
        StudioEventEmitter::isMusic = false;
        StudioEventEmitter::isEffect = false;
        EXPECT_TRUE(audio().loadBank(soundBank(), "test bank"));
    }
    ~SoundTest() override {
        StudioEventEmitter::isMusic = false;
        StudioEventEmitter::isEffect = false;
    }
    engine::AudioSystem& audio() { return world.engine.service<engine::AudioSystem>(); }
    StudioEventEmitter& emitterOf(const std::string& id) { return world.get<StudioEventEmitter>(id); }
    /// Starts of `path` so far, in order.
    std::vector<engine::AudioPlayRecord> plays(const std::string& path) {
        std::vector<engine::AudioPlayRecord> out;
        for (const engine::AudioPlayRecord& r : audio().history())
            if (r.path == path) out.push_back(r);
        return out;
    }
    /// How many instances of `path` are sounding (not silent) now.
    int sounding(const std::string& path) {
        int n = 0;
        for (const engine::AudioPlayRecord& r : audio().history())
            if (r.path == path && !r.endTime) ++n;
        return n;
    }
    bool listed(const std::string& id) {
        int n = 0;
        for (const auto& e : RuntimeManager::FSoundList)
            if (e.get() == &emitterOf(id)) ++n;
        return n == 1;
    }
};

} // namespace qmr::test
