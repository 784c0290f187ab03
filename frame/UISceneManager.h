#pragma once
// The persistent hub: the panels the stage frame hides and the scene-change state it asks about.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"

namespace qmr {

class UISceneManager : public engine::Behaviour {
public:
    static engine::Ref<UISceneManager> instens;

    engine::Ref<engine::GameObject> gameOverUI;  // the game-over panel
    bool isSceneChange = false;                  // a scene change is running

    /// Keeps the first hub alive as the instance.
    void awake() override;
    void onDestroy() override;

    bool getIsSceneChange() const { return isSceneChange; }

    static void describe(engine::Describer<UISceneManager>& d);
};

} // namespace qmr
