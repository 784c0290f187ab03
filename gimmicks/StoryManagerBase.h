#pragma once
// The event relay next to a gimmick: turns the gimmick's phases into the action graphs the
// designer wired, one optional action per phase.
#include "core/Component.h"
#include "core/Ref.h"
#include "gimmicks/GimmickRecords.h"
#include "reflect/Describer.h"

#include <string>

namespace qmr {

class ActionEvent;

/// The action wired to each phase, in GimmickActionType order; each may be empty.
struct GimmickActionSet {
    engine::Ref<ActionEvent> activeOn;
    engine::Ref<ActionEvent> activeOff;
    engine::Ref<ActionEvent> gimmickSelectOn;
    engine::Ref<ActionEvent> gimmickSelectOff;
    engine::Ref<ActionEvent> gimmickAction;
    engine::Ref<ActionEvent> gimmickLookOn;
    engine::Ref<ActionEvent> gimmickReady;
    engine::Ref<ActionEvent> gimmickEnd;
    engine::Ref<ActionEvent> camRotate;

    static void describe(engine::Describer<GimmickActionSet>& d);
};

class StoryManagerBase : public engine::Behaviour {
public:
    std::string CONTENTS;  // designer's note
    GimmickActionSet eventActionSet;

    // Each runs its phase's action when one is wired.
    void gimmickActiveOn();
    void gimmickActiveOff();
    void gimmickSelectOn();
    void gimmickSelectOff();
    void gimmickAction();
    void gimmickLookOn();
    void gimmickReady();
    void gimmickEnd();
    void camRotate();

    /// Runs the phase of `kind`; none logs, values outside the enumeration do nothing.
    void actionCall(GimmickActionType kind);
    /// Rewires one phase (`change` may be null, which empties it).
    void changeAction(GimmickActionType type, ActionEvent* change);
    /// Resets every wired phase action, in phase order.
    void resetAction();

    static void describe(engine::Describer<StoryManagerBase>& d);

private:
    engine::Ref<ActionEvent>* slot(GimmickActionType type);
};

} // namespace qmr
