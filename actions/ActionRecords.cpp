#include "actions/ActionRecords.h"

#include "actions/ActionEvent.h"

namespace qmr {

void XYZ::describe(engine::Describer<XYZ>& d) {
    d.field("x", &XYZ::x);
    d.field("y", &XYZ::y);
    d.field("z", &XYZ::z);
}

void ActionEvnetBasicSet::describe(engine::Describer<ActionEvnetBasicSet>& d) {
    d.field("CONTENT", &ActionEvnetBasicSet::CONTENT);
    d.field("actionEvent", &ActionEvnetBasicSet::actionEvent);
    d.field("isEnable", &ActionEvnetBasicSet::isEnable);
    d.field("isMany", &ActionEvnetBasicSet::isMany);
    d.field("isOption", &ActionEvnetBasicSet::isOption);
}

} // namespace qmr
