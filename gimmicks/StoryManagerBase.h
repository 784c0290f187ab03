#pragma once
// The event relay next to a gimmick: turns the gimmick's phases into the action graphs the
// designer wired, one optional action per phase, and switches object sets around the camera's
// quarter turns.
#include "core/Component.h"
#include "core/Ref.h"
#include "gimmicks/GimmickRecords.h"
#include "player/CameraHelpers.h"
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
    std::string CONTENTS;         // designer's note
    CamAngle camChangeEnables;    // object sets per camera quarter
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

    /// Before a camera turn: the leaving sets of the rig's current quarter (on, then off), then
    /// that quarter's leaving action.
    void enableActiveCamChangeBefore();
    /// After a camera turn: the entering sets of the rig's current quarter, then its entering action.
    void enableActiveCamChangeAfter();

    static void describe(engine::Describer<StoryManagerBase>& d);

private:
    engine::Ref<ActionEvent>* slot(GimmickActionType type);
    /// The sets of the rig's current quarter; null (logged when the scene has no rig) otherwise.
    const CamAngleOn* currentQuarter() const;
    /// `on` switched on, then `off` switched off, then `then` run when set.
    void switchQuarter(const enableObjects& on, const enableObjects& off, const engine::Ref<ActionEvent>& then);
    void camChangActionsOn(const enableObjects& set) const { camChangActions(set, true); }
    void camChangActionsOff(const enableObjects& set) const { camChangActions(set, false); }
    /// Objects, colliders, mesh colliders and mesh renderers of `set`, in that order; a renderer
    /// that is not a mesh renderer is logged and passed over.
    void camChangActions(const enableObjects& set, bool on) const;
};

} // namespace qmr
