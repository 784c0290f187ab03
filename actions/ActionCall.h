#pragma once
// Calls into other components: nodes that hand a chain's turn to another component.
#include "actions/ActionEvent.h"
#include "core/GameObject.h"

#include <string>
#include <vector>

namespace qmr {

/// Calls the method `fuctionName` by name on the listed objects and on `gameObject`, at once or
/// after `delayTime` scaled seconds, then chains. Inactive objects are passed over.
class ActionCallSendFunction : public ActionEvent {
public:
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::Ref<engine::GameObject> gameObject;  // the scene data's name; the node's own object is Component::gameObject()
    std::string fuctionName;
    float delayTime = 0;  // scaled seconds

    using ActionEvent::action;
    void action() override;
    /// Calls the method on `target`'s object only, at once, then chains.
    void actionTarget(engine::Transform* target) override;
    bool chainsAtOnce() const override { return delayTime <= 0; }

    static void describe(engine::Describer<ActionCallSendFunction>& d);

private:
    void callAll(bool logMissing);
    engine::Routine callLater(float delay);
};

} // namespace qmr
