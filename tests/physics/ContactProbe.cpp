/*
 * Holds the journal shared by the probes and registers the probe for scene data.
 */
#include "PhysicsScene.h"

namespace physicstest {

std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

void ContactProbe::describe(engine::Describer<ContactProbe>& d) { d.field("label", &ContactProbe::label); }
QMR_REGISTER(ContactProbe);

} // namespace physicstest
