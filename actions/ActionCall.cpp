#include "actions/ActionCall.h"

#include "log/Log.h"
#include "core/Transform.h"
#include "reflect/Describer.h"

namespace qmr {

namespace {

bool reachable(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

} // namespace

void ActionCallSendFunction::callAll(bool logMissing) {
    // Held as references: a called method may destroy a later object of the list.
    const std::vector<engine::Ref<engine::GameObject>> targets = list;
    for (const engine::Ref<engine::GameObject>& t : targets)
        if (engine::GameObject* o = t.get(); reachable(o)) o->sendMessage(fuctionName);
    if (engine::GameObject* o = gameObject.get(); reachable(o)) o->sendMessage(fuctionName);
    else if (logMissing) engine::log::error("함수 실행할 오브젝트가 없음{}", CONTENTS);
}

void ActionCallSendFunction::action() {
    if (delayTime <= 0) {
        callAll(false);
        actionBase();
        return;
    }
    startRoutine(callLater(delayTime));
}

engine::Routine ActionCallSendFunction::callLater(float delay) {
    co_await engine::seconds(delay);
    callAll(true);
    actionBase();
}

void ActionCallSendFunction::actionTarget(engine::Transform* target) {
    if (target && target->gameObject().activeInHierarchy()) target->gameObject().sendMessage(fuctionName);
    actionBase();
}

void ActionCallSendFunction::describe(engine::Describer<ActionCallSendFunction>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCallSendFunction::list);
    d.field("gameObject", &ActionCallSendFunction::gameObject);
    d.field("fuctionName", &ActionCallSendFunction::fuctionName);
    d.field("delayTime", &ActionCallSendFunction::delayTime);
}
QMR_REGISTER(ActionCallSendFunction);

} // namespace qmr
