/*
 * Announces through the log that it is no longer used, then joins the common GameObjectParent
 * start; the time and rate hooks have empty bodies, so calling them changes nothing.
 */
#include "gimmicks/ParticleManager.h"

#include "log/Log.h"
#include "gimmicks/DoTweenSet.h"
#include "reflect/Describer.h"
#include "render/ParticleSystem.h"

namespace qmr {

void ParticleManager::start() {
    engine::log::info("이거 지금 안써요");
    GameObjectParent::start();
}

void ParticleManager::timeStop() {}

void ParticleManager::timeStart() {}

void ParticleManager::changeRateOverTime(DoTweenSet&) {}

void ParticleManager::describe(engine::Describer<ParticleManager>& d) {
    d.base<GameObjectParent>();
    d.field("particle", &ParticleManager::particle);
}
QMR_REGISTER(ParticleManager);

} // namespace qmr
