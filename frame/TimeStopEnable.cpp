#include "frame/TimeStopEnable.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {

void TimeStopEnable::awake() {
    for (size_t i = 0; i < enableTagetArr.size(); ++i)
        if (!enableTagetArr[i]) engine::log::error("{}: TimeStopEnable.enableTagetArr[{}] is not set", name(), i);
    record();
}

void TimeStopEnable::update() {
    const float scale = engine::Engine::current().time().timeScale();
    if (!isEnable && scale > 0) {
        isEnable = true;
        restore();
    } else if (isEnable && scale <= 0) {
        isEnable = false;
        record();
        for (const engine::Ref<engine::GameObject>& target : enableTagetArr)
            if (engine::GameObject* o = target.get()) o->setActive(false);
    }
}

// The object's own flag, not its state in the hierarchy: an object under an inactive parent is
// still switched on in its own right, and must come back that way.
void TimeStopEnable::record() {
    checkEnableArr.assign(enableTagetArr.size(), false);
    for (size_t i = 0; i < enableTagetArr.size(); ++i)
        if (const engine::GameObject* o = enableTagetArr[i].get()) checkEnableArr[i] = o->activeSelf();
}

void TimeStopEnable::restore() {
    const size_t count = std::min(enableTagetArr.size(), checkEnableArr.size());
    for (size_t i = 0; i < count; ++i)
        if (engine::GameObject* o = enableTagetArr[i].get()) o->setActive(checkEnableArr[i]);
}

void TimeStopEnable::describe(engine::Describer<TimeStopEnable>& d) {
    d.field("enableTagetArr", &TimeStopEnable::enableTagetArr);
    d.state("checkEnableArr", &TimeStopEnable::checkEnableArr);
    d.state("isEnable", &TimeStopEnable::isEnable);
}
QMR_REGISTER(TimeStopEnable);

} // namespace qmr
