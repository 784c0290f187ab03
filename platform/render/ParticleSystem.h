#pragma once
// ParticleSystem: an emitter that counts the particles it would show. Nothing is drawn headless;
// each frame (its update, on the frame's scaled seconds, so it freezes while time is stopped) it
// advances its playback time, emits `emissionRate` particles a second while playing and ages the
// live ones, dropping those older than `startLifetime`. The dump shows isPlaying, time and
// particleCount.
//
// Playback: play() starts emitting from the current time (from 0 once a cycle ran to its end);
// stop() ends emission and rewinds to 0, while the particles already out live on until they age
// out. A system that is not looping stops by itself at `duration`; a looping one starts its next
// cycle there. With playOnAwake it plays each time it is enabled on an active object.
#include "core/GameObject.h"

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem final : public Behaviour {
public:
    /// Seconds of one cycle; at least a millisecond.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    /// Particles a second while playing; 0 or less emits none.
    float emissionRate = 10.0f;
    /// Seconds a particle lives.
    float startLifetime = 5.0f;
    /// Live particles beyond this are not emitted.
    int32_t maxParticles = 1000;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    /// Moves playback to `seconds` into the cycle (kept within 0..duration); a value that is not
    /// a finite number is refused with a log line.
    void setTime(float seconds);
    int32_t particleCount() const { return count_; }

    void onEnable() override;
    void update() override;

    ~ParticleSystem() override;
    static void describe(Describer<ParticleSystem>& d);

private:
    float cycle() const;
    void emit(float seconds);

    bool playing_ = false;
    float time_ = 0;
    int32_t count_ = 0;         // live particles, kept equal to ages_.size()
    float emitCarry_ = 0;       // the part of a particle owed from earlier frames
    std::vector<float> ages_;   // seconds each live particle has lived
};

} // namespace engine
