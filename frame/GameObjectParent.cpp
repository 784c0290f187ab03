/*
 * Puts a component on the manager's stop and start lists, so that one call there sets or clears
 * isTimeStop on the components listed. The first frame leads through start to startSet, which
 * registers once; the other hooks are plain defaults for derived kinds to override.
 */
#include "frame/GameObjectParent.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "frame/GameManager.h"
#include "reflect/Describer.h"
#include "render/Renderer.h"

namespace qmr {

void GameObjectParent::start() { startSet(); }

void GameObjectParent::timeStop() { isTimeStop = true; }

void GameObjectParent::timeStart() { isTimeStop = false; }

void GameObjectParent::guiSetting() {}

void GameObjectParent::changeAction(const std::string&, ActionEvent*) {
    engine::log::info("이것은 액션 변경 장치가 없습니다");
}

void GameObjectParent::startSet() {
    // The lists accept duplicates, so a second registration would run the hooks twice per call.
    if (firstStart) return;
    GameManager* manager = GameManager::instens.get();
    if (!manager) {
        // Not retried later: without a manager now, this component never takes part in stopping time.
        engine::log::info("게임오브젝트가 없어요{}", name());
        return;
    }
    firstStart = true;
    // Bound late, so an override of timeStop is what runs.
    manager->stopeMathod.add(*this, &GameObjectParent::timeStop);
    manager->startMathod.add(*this, &GameObjectParent::timeStart);
}

void GameObjectParent::describe(engine::Describer<GameObjectParent>& d) {
    d.field("checkCONTENTS", &GameObjectParent::checkCONTENTS);
    d.field("CONTENTS", &GameObjectParent::CONTENTS);
    d.state("isTimeStop", &GameObjectParent::isTimeStop);
    d.field("isGuiTest", &GameObjectParent::isGuiTest);
    d.field("outLineRenderer", &GameObjectParent::outLineRenderer);
    d.state("firstStart", &GameObjectParent::firstStart);
}
QMR_REGISTER(GameObjectParent);

} // namespace qmr
