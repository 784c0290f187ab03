/*
 * Simulates emission as a playback clock plus one age per live particle. play, stop and setTime
 * change playback state but leave live particles alone; update does the rest in a fixed order: it
 * ages and drops old particles, walks the clock through the frame while emit adds new ones, then
 * publishes the count. Fractions of a particle carry over between frames, so a slow rate still
 * emits when frames are short.
 */
#include "render/ParticleSystem.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
ParticleSystem::~ParticleSystem() = default;

// Zero, negative, NaN and infinite durations become 0.001, so every pass of a looping update uses
// up some time.
float ParticleSystem::cycle() const { return std::isfinite(duration) && duration > 0.001f ? duration : 0.001f; }

void ParticleSystem::play() {
    // A cycle that ran to its end plays again from the start.
    if (!playing_ && time_ >= cycle()) time_ = 0;
    playing_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    time_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::setTime(float seconds) {
    if (!std::isfinite(seconds)) {
        log::error("{}: particle time {} refused; it stays {}", name(), seconds, time_);
        return;
    }
    time_ = std::clamp(seconds, 0.0f, cycle());
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    const float dt = Engine::current().time().deltaTime();
    if (dt <= 0) return;
    const float lifetime = startLifetime;
    // Ageing comes before emission, so a particle made in this frame starts at age 0.
    for (float& age : ages_) age += dt;
    std::erase_if(ages_, [lifetime](float age) { return age >= lifetime; });
    if (playing_) {
        const float length = cycle();
        // Looping with a duration of 5, time_ at 4.5 and a frame of 1 second: the first pass emits
        // for 0.5 and wraps to 0, the second emits for 0.5 and leaves time_ at 0.5.
        float left = dt;
        // A long frame may cross the end of several cycles; each crossing counts.
        while (left > 0 && playing_) {
            const float run = std::min(left, length - time_);
            emit(run);
            time_ += run;
            left -= run;
            if (time_ < length) break;
            if (looping) {
                time_ = 0;
            } else {
                time_ = length;
                playing_ = false;
            }
        }
    }
    count_ = static_cast<int32_t>(ages_.size());
}

void ParticleSystem::emit(float seconds) {
    if (!(emissionRate > 0) || !std::isfinite(emissionRate)) return;
    // At 10 a second, a frame of 0.25 brings 2.5: 2 are made and 0.5 stays; the next such frame
    // reaches 3.0 and makes 3.
    emitCarry_ += emissionRate * seconds;
    const float whole = std::floor(emitCarry_);
    emitCarry_ -= whole;
    const size_t room = maxParticles > 0 ? static_cast<size_t>(maxParticles) : 0;
    const size_t wanted = static_cast<size_t>(std::min(whole, 1e6f));
    // Particles beyond the room are lost, not postponed, as the carry has already given them up.
    const size_t made = std::min(wanted, room > ages_.size() ? room - ages_.size() : 0);
    ages_.insert(ages_.end(), made, 0.0f);
}

void ParticleSystem::describe(Describer<ParticleSystem>& d) {
    d.field("duration", &ParticleSystem::duration);
    d.field("looping", &ParticleSystem::looping);
    d.field("playOnAwake", &ParticleSystem::playOnAwake);
    d.field("emissionRate", &ParticleSystem::emissionRate);
    d.field("startLifetime", &ParticleSystem::startLifetime);
    d.field("maxParticles", &ParticleSystem::maxParticles);
    d.state("isPlaying", &ParticleSystem::playing_);
    d.state("time", &ParticleSystem::time_);
    d.state("particleCount", &ParticleSystem::count_);
}
QMR_REGISTER(ParticleSystem);

} // namespace engine
