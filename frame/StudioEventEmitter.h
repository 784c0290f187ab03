#pragma once
// A sound event emitter with its own parameter list, and the class-wide list of emitters that
// played and were not stopped (stopped all at once on scene changes).
#include "core/Component.h"
#include "core/Ref.h"
#include "core/GameObject.h"

#include <string>
#include <vector>

namespace qmr {

/// One named parameter of an emitter's event.
struct EmitterParameter {
    std::string Name;
    float Value = 0;

    static void describe(engine::Describer<EmitterParameter>& d);
};

class StudioEventEmitter : public engine::Behaviour {
public:
    std::vector<EmitterParameter> Params;  // in order; a parameter must be listed to be set

    void onDestroy() override;

    /// Stores `value` in every Params entry named `name`; an unlisted name is logged and changes nothing.
    void SetParameter(const std::string& name, float value);
    /// The stored value of the first entry named `name`, 0 when there is none.
    float getParameter(const std::string& name) const;
    /// True while an instance of the event plays.
    bool IsPlaying() const;
    /// Leaves the playing list.
    void Stop();

    static void describe(engine::Describer<StudioEventEmitter>& d);
};

class RuntimeManager {
public:
    /// Emitters that played and were not stopped, in the order of their first play, each once.
    static std::vector<engine::Ref<StudioEventEmitter>> FSoundList;
    /// Stops every listed emitter, in list order, and empties the list.
    static void FSoundStop();
};

} // namespace qmr
