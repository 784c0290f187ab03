#include "frame/StudioEventEmitter.h"

#include "core/GameObject.h"
#include "core/Log.h"

#include <algorithm>

namespace qmr {

std::vector<engine::Ref<StudioEventEmitter>> RuntimeManager::FSoundList;

void EmitterParameter::describe(engine::Describer<EmitterParameter>& d) {
    d.field("Name", &EmitterParameter::Name);
    d.field("Value", &EmitterParameter::Value);
}

void StudioEventEmitter::onDestroy() {
    // A destroyed emitter must not stay listed: the next stop-all would reach a dead object.
    std::erase_if(RuntimeManager::FSoundList, [this](const engine::Ref<StudioEventEmitter>& e) { return e == this; });
}

void StudioEventEmitter::SetParameter(const std::string& name, float value) {
    bool found = false;
    for (EmitterParameter& p : Params)
        if (p.Name == name) {
            p.Value = value;
            found = true;
        }
    if (!found) engine::log::info("FMOD 변수명 없습니다{}", name);
}

float StudioEventEmitter::getParameter(const std::string& name) const {
    for (const EmitterParameter& p : Params)
        if (p.Name == name) return p.Value;
    return 0;
}

bool StudioEventEmitter::IsPlaying() const {
    // Emitters never start an event instance here, so none is playing.
    return false;
}

void StudioEventEmitter::Stop() {
    std::erase_if(RuntimeManager::FSoundList, [this](const engine::Ref<StudioEventEmitter>& e) { return e == this; });
}

void StudioEventEmitter::describe(engine::Describer<StudioEventEmitter>& d) {
    d.field("Params", &StudioEventEmitter::Params);
    d.method("Stop", &StudioEventEmitter::Stop);
}
QMR_REGISTER(StudioEventEmitter);

void RuntimeManager::FSoundStop() {
    // Walk a snapshot: each Stop edits the list. An emitter listed twice is stopped once.
    const std::vector<engine::Ref<StudioEventEmitter>> snapshot = FSoundList;
    std::vector<StudioEventEmitter*> stopped;
    for (const engine::Ref<StudioEventEmitter>& e : snapshot) {
        StudioEventEmitter* emitter = e.get();
        if (!emitter || std::find(stopped.begin(), stopped.end(), emitter) != stopped.end()) continue;
        stopped.push_back(emitter);
        emitter->Stop();
    }
    FSoundList.clear();
}

} // namespace qmr
