#pragma once
// Animation: the legacy player of clips by name, without a state machine. Its clips are known by
// their names (AnimationClip::displayName); play starts one at once, crossFade fades it in over a
// time while the others fade out. A playing clip's time runs on the frame's scaled seconds in the
// animate phase; one that does not loop stops at its end. Unknown names log a warning and change
// nothing.
#include "anim/AnimationClip.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "reflect/Describer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One clip as the legacy player holds it (a scene dump shows them).
struct AnimationStateValue {
    std::string name;
    float time = 0;  // seconds into the clip
    float weight = 0;
    float targetWeight = 0;
    float fadeSpeed = 0;  // weight per second; 0 jumps
    bool enabled = false;
    static void describe(Describer<AnimationStateValue>& d);
};

class Animation final : public Behaviour {
public:
    /// The default clip: played on enable with playAutomatically, and by play("").
    Ref<AnimationClip> clip;
    std::vector<Ref<AnimationClip>> clips;
    bool playAutomatically = true;

    ~Animation() override;

    /// Plays the clip at once from its start, stopping the others ("" plays the default clip).
    bool play(std::string_view name = {});
    /// Fades the clip in over fadeLength seconds and every other one out.
    void crossFade(std::string_view name, float fadeLength = 0.3f);
    void stop();
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const;
    /// The clip's weight now (0 when not playing or unknown).
    float weightOf(std::string_view name) const;
    /// One step of `deltaTime` scaled seconds (the animate phase calls it).
    void evaluate(float deltaTime);

    void onEnable() override;
    void onDisable() override;
    static void describe(Describer<Animation>& d);

private:
    /// The clip of this name among clip and clips, else null.
    const AnimationClip* find(std::string_view name) const;
    AnimationStateValue* stateOf(std::string_view name, bool create);
    const AnimationStateValue* stateOf(std::string_view name) const;
    std::vector<AnimationStateValue> states_;
};

} // namespace engine
