#include "frame/UISceneManager.h"

#include "frame/GameData.h"

namespace qmr {

engine::Ref<UISceneManager> UISceneManager::instens;

void UISceneManager::awake() {
    if (!instens) instens = this;
}

void UISceneManager::onDestroy() {
    if (instens == this) instens.reset();
}

void UISceneManager::describe(engine::Describer<UISceneManager>& d) {
    d.field("gameData", &UISceneManager::gameData);
    d.field("gameOverUI", &UISceneManager::gameOverUI);
    d.field("isSceneChange", &UISceneManager::isSceneChange);
}
QMR_REGISTER(UISceneManager);

} // namespace qmr
