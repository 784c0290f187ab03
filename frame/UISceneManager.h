#pragma once
// The persistent hub: the panels the stage frame hides, the scene-change state it asks about, and
// the saved progress and settings it holds for the whole run.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"

namespace qmr {

class GameData;

class UISceneManager : public engine::Behaviour {
public:
    static engine::Ref<UISceneManager> instens;

    engine::Ref<GameData> gameData;              // progress and settings (a data asset)
    engine::Ref<engine::GameObject> gameOverUI;  // the game-over panel
    bool isSceneChange = false;                  // a scene change is running

    /// Keeps the first hub alive as the instance.
    void awake() override;
    void onDestroy() override;

    bool getIsSceneChange() const { return isSceneChange; }

    static void describe(engine::Describer<UISceneManager>& d);
};

} // namespace qmr
