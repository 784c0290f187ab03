#pragma once
// Small records that components keep in their fields and lists.
#include "core/Ref.h"
#include "core/GameObject.h"

#include <string>

namespace qmr {

class ActionEvent;

/// An axis mask: which axes to change, lock, read or show.
struct XYZ {
    bool x = false;
    bool y = false;
    bool z = false;

    static void describe(engine::Describer<XYZ>& d);
};

/// An entry that fires while isEnable; firing keeps isEnable only when isMany.
struct ActionEvnetBasicSet {
    std::string CONTENT;  // designer's note
    engine::Ref<ActionEvent> actionEvent;
    bool isEnable = false;
    bool isMany = false;
    bool isOption = false;

    static void describe(engine::Describer<ActionEvnetBasicSet>& d);
};

} // namespace qmr
