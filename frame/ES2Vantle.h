#pragma once
// The small singleton beside the save store, and the "ES2Init" template it copies on request.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "resources/Resources.h"

#include <optional>

namespace qmr {

class ES2Vantle : public engine::Behaviour {
public:
    static engine::Ref<ES2Vantle> instens;
    /// The template resource "ES2Init", read on the first ES2Init call that finds it.
    static std::optional<engine::Prefab> eS2Init_;

    void awake() override;

    /// The instance; without one, a new object carrying an ES2Vantle is made in the active scene.
    /// Null, logged, when there is no engine or no active scene.
    static ES2Vantle* Instens();
    /// A new copy of the "ES2Init" template, a root of the active scene. Null when the template is
    /// missing or is no prefab (logged; nothing is kept then).
    static engine::GameObject* ES2Init();

    static void describe(engine::Describer<ES2Vantle>& d);
};

} // namespace qmr
