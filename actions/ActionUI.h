#pragma once
// Interface actions: nodes that make one request to the hub and go on with their chain.
#include "actions/ActionEvent.h"
#include "frame/UIKind.h"

#include <vector>

namespace qmr {

/// Switches panel kinds on (enableList), then off (disableList), through the hub. NextScene in
/// either list releases a scene change waiting in the loader scene.
class ActionUIEnable : public ActionEvent {
public:
    std::vector<UIKind> enableList;
    std::vector<UIKind> disableList;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionUIEnable>& d);
};

} // namespace qmr
