/*
 * Logs a refused state request; defined here, it lets the template header merely forward-declare
 * engine::Component.
 */
#include "creatures/AIStateRequest.h"

#include "core/Component.h"
#include "log/Log.h"

namespace qmr {

void logUnknownState(const engine::Component& creature, std::string_view text) {
    engine::log::error("{}: {} has no state \"{}\"; the request is ignored", creature.name(), creature.type().name, text);
}

} // namespace qmr
