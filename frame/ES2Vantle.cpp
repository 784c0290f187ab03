/*
 * Keeps one shared instance, made on demand, and a cached prefab that is copied on each successful
 * ES2Init call.
 */
#include "frame/ES2Vantle.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "reflect/Describer.h"

namespace qmr {

engine::Ref<ES2Vantle> ES2Vantle::instens;
std::optional<engine::Prefab> ES2Vantle::eS2Init_;

// The latest component to wake takes over as the instance; an earlier one is not destroyed.
void ES2Vantle::awake() { instens = this; }

ES2Vantle* ES2Vantle::Instens() {
    if (ES2Vantle* current = instens.get()) return current;
    engine::Engine* engine = engine::Engine::tryCurrent();
    engine::Scene* scene = engine ? engine->scenes().activeScene() : nullptr;
    if (!scene) {
        engine::log::error("ES2Vantle.Instens: there is no active scene to make the instance in");
        return nullptr;
    }
    ES2Vantle& made = scene->createObject("ES2Vantle").addComponent<ES2Vantle>();
    // Set here too, so that the next call finds this object and does not make a second one.
    instens = &made;
    return &made;
}

engine::GameObject* ES2Vantle::ES2Init() {
    engine::log::info("프리팹 생성");
    // A failed load leaves the optional empty, so the next call tries again; after a success the
    // resource is not read again.
    if (!eS2Init_) eS2Init_ = engine::Resources::loadPrefab("ES2Init");
    if (!eS2Init_) return nullptr;
    return engine::Resources::instantiate(*eS2Init_);
}

void ES2Vantle::describe(engine::Describer<ES2Vantle>&) {}
QMR_REGISTER(ES2Vantle);

} // namespace qmr
