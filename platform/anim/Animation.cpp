/*
 * Plays clips by name, each with its own time and weight. play, crossFade and stop just set up the
 * entries in states_; evaluate then moves times and weights on and resets the entries that are
 * done. An entry is added when its clip is first played and is later reset to its bare name, not
 * erased.
 */
#include "anim/Animation.h"

#include "anim/AnimatorSystem.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationStateValue::describe(Describer<AnimationStateValue>& d) {
    d.field("name", &AnimationStateValue::name);
    d.field("time", &AnimationStateValue::time);
    d.field("weight", &AnimationStateValue::weight);
    d.field("targetWeight", &AnimationStateValue::targetWeight);
    d.field("fadeSpeed", &AnimationStateValue::fadeSpeed);
    d.field("enabled", &AnimationStateValue::enabled);
}

Animation::~Animation() = default;

const AnimationClip* Animation::find(std::string_view name) const {
    // The default clip is tried first, then the list in order, so the first of two clips with one
    // name wins.
    if (const AnimationClip* c = clip.get(); c && c->displayName() == name) return c;
    for (const Ref<AnimationClip>& r : clips)
        if (const AnimationClip* c = r.get(); c && c->displayName() == name) return c;
    return nullptr;
}

AnimationStateValue* Animation::stateOf(std::string_view name, bool create) {
    for (AnimationStateValue& s : states_)
        if (s.name == name) return &s;
    if (!create) return nullptr;
    // Adding an entry can move the others, so a pointer from an earlier call must not be used
    // after this.
    states_.push_back({std::string(name)});
    return &states_.back();
}

const AnimationStateValue* Animation::stateOf(std::string_view name) const {
    return const_cast<Animation*>(this)->stateOf(name, false);
}

bool Animation::play(std::string_view name) {
    std::string wanted(name);
    if (wanted.empty() && clip) wanted = clip->displayName();
    if (!find(wanted)) {
        log::warning("{}: the animation has no clip \"{}\"", this->name(), wanted);
        return false;
    }
    // The wanted clip is reset too, so playing a clip that already runs starts it again from 0.
    for (AnimationStateValue& s : states_) s = {s.name};
    AnimationStateValue& s = *stateOf(wanted, true);
    s.enabled = true;
    s.weight = s.targetWeight = 1;
    return true;
}

void Animation::crossFade(std::string_view name, float fadeLength) {
    if (!find(name)) {
        log::warning("{}: the animation has no clip \"{}\"", this->name(), name);
        return;
    }
    // Written as a negation so that NaN is caught as well; such lengths cut straight to the clip.
    if (!(fadeLength > 0) || !std::isfinite(fadeLength)) {
        play(name);
        return;
    }
    // A fade of 0.5 seconds gives a speed of 2, so a clip picked up at weight 0.4 reaches 1 after
    // 0.3 seconds.
    const float speed = 1 / fadeLength;
    for (AnimationStateValue& s : states_) {
        s.targetWeight = 0;
        s.fadeSpeed = speed;
    }
    AnimationStateValue& s = *stateOf(name, true);
    // A clip that is still fading out keeps its time and weight and is faded back in from there.
    if (!s.enabled) s.time = 0;
    s.enabled = true;
    s.targetWeight = 1;
    s.fadeSpeed = speed;
}

void Animation::stop() {
    for (AnimationStateValue& s : states_) s = {s.name};
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationStateValue* s = stateOf(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationStateValue& s) { return s.enabled; });
}

float Animation::weightOf(std::string_view name) const {
    const AnimationStateValue* s = stateOf(name);
    return s && s->enabled ? s->weight : 0.0f;
}

void Animation::evaluate(float deltaTime) {
    if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return;
    for (AnimationStateValue& s : states_) {
        if (!s.enabled) continue;
        s.time += deltaTime;
        if (s.weight != s.targetWeight) {
            // Weights run from 0 to 1, so a step of 1 covers any distance at once. The min and max
            // below stop a step at the target instead of beyond it.
            const float step = s.fadeSpeed > 0 ? s.fadeSpeed * deltaTime : 1.0f;
            s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                                 : std::max(s.targetWeight, s.weight - step);
        }
        const AnimationClip* c = find(s.name);
        const bool ended = c && !c->isLooping && s.time >= c->length;
        // A clip is dropped once faded out, at its end when it does not loop, or when its name no
        // longer finds a clip. Testing the target weight too keeps a clip that is on its way up.
        if ((s.weight <= 0 && s.targetWeight <= 0) || ended || !c) s = {s.name};
    }
}

void Animation::onEnable() {
    AnimatorSystem::current().add(*this);
    // onDisable leaves the entries alone, so a clip that was playing goes on after a new enable
    // and is not restarted.
    if (playAutomatically && clip && !isPlaying()) play();
}

void Animation::onDisable() {
    if (AnimatorSystem* s = AnimatorSystem::tryCurrent()) s->remove(*this);
}

void Animation::describe(Describer<Animation>& d) {
    d.field("clip", &Animation::clip);
    d.field("clips", &Animation::clips);
    d.field("playAutomatically", &Animation::playAutomatically);
    d.state("states", &Animation::states_);
}
QMR_REGISTER(Animation);

} // namespace engine
