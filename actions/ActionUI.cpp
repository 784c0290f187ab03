#include "actions/ActionUI.h"

#include "log/Log.h"
#include "frame/UISceneManager.h"
#include "reflect/Describer.h"

namespace qmr {

void ActionUIEnable::action() {
    if (UISceneManager* hub = UISceneManager::instens.get()) {
        hub->uiActive(true, enableList);
        hub->uiActive(false, disableList);
    } else {
        engine::log::error("{}: there is no hub to switch panels with", name());
    }
    actionBase();
}

void ActionUIEnable::describe(engine::Describer<ActionUIEnable>& d) {
    d.base<ActionEvent>();
    d.field("enableList", &ActionUIEnable::enableList);
    d.field("disableList", &ActionUIEnable::disableList);
}
QMR_REGISTER(ActionUIEnable);

} // namespace qmr
