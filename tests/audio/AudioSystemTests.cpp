/*
 * Drives the audio system through a running engine, stepping whole frames and then checking
 * playback states, handles, play records and log texts. Apart from the last test, which builds a
 * bare engine, the tests make fresh AudioWorlds with a small JSON bank loaded, so instances,
 * records and log lines don't carry over. Time moves when the engine steps, by 1/30 s of real time
 * a frame, so lengths and fades can be checked as frame counts. Console output is a global switch
 * that the fixture turns off and on again, while its log capture still collects the lines that the
 * tests compare.
 */
#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::AudioEnd;
using engine::AudioInstanceId;
using engine::AudioPlaybackState;
using engine::AudioSampleState;
using engine::AudioStopMode;
using engine::AudioSystem;

// The frame counts in the tests rest on these lengths: Door's 1 s is 30 frames at normal speed.
// Temple and Pause loop, so they need a stop to end. Lost is there for a sample load that fails,
// and Step for a parameter default other than 0.
constexpr const char* testBank = R"({ "events": [
    { "path": "event:/Music/Temple", "length": 0, "loop": true, "is3D": false,
      "parameters": { "scenechange": 0, "dead": 0 } },
    { "path": "event:/SFX/Door", "length": 1.0, "is3D": true },
    { "path": "event:/SFX/Step", "length": 0.5, "is3D": true, "parameters": { "surface": 2 } },
    { "path": "snapshot:/Pause", "loop": true },
    { "path": "event:/SFX/Lost", "length": 0.1, "samplesMissing": true } ] })";

/// The engine's audio system with the test bank loaded.
struct AudioWorld {
    // Members are built in this order and destroyed in reverse. The engine must come first,
    // because audio is a reference to a service that it owns.
    engine::Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();
    engine::log::LogCapture log;
    AudioWorld() {
        engine::log::setConsoleEnabled(false);
        // An ASSERT can't stand in a constructor, as it returns from the function, so a bank that
        // fails to load is reported and the test runs on.
        EXPECT_TRUE(audio.loadBank(nlohmann::json::parse(testBank), "test bank"));
    }
    // This body runs before the members are destroyed, so the console is back on while the engine
    // goes down.
    ~AudioWorld() { engine::log::setConsoleEnabled(true); }

    /// A started instance of `path`.
    AudioInstanceId play(std::string_view path) {
        const engine::AudioEventDescription* d = audio.findEvent(path);
        EXPECT_NE(d, nullptr) << path;
        // The EXPECT above reports a wrong path but doesn't stop, so null must be caught here. The
        // default id returned is one that isValid() refuses.
        if (!d) return {};
        const AudioInstanceId id = audio.createInstance(*d);
        EXPECT_TRUE(audio.start(id));
        return id;
    }
    /// Steps until `id` stops (at most `limit` frames); the number of frames stepped.
    int framesUntilStopped(AudioInstanceId id, int limit = 1000) {
        int frames = 0;
        // The limit keeps a loop that nobody stopped from hanging the test. A released instance is
        // freed when it stops, and its dead handle reads as stopped too, so the wait also ends for
        // it.
        while (audio.playbackState(id) != AudioPlaybackState::stopped && frames < limit) {
            engine.step();
            ++frames;
        }
        return frames;
    }
    // Scene and object share the name, and a call makes a new scene for its object. The scene owns
    // the transform, so the reference is good until the object is destroyed.
    engine::Transform& makeTransform(const char* name) {
        return engine.scenes().createScene(name).createObject(name).transform();
    }
    void setTimeScale(float s) { engine.time().setTimeScale(s); }
};

// A frame moves a one-shot on by 1/30 s times the time scale, so 1 s of sound lasts 30 frames at
// 1, 60 at 0.5 and 15 at 2. The record's times are scaled as well, which is why the length reads 1
// s in each case.
TEST(AudioOneShot, EndsAfterItsLengthOfScaledTime) {
    struct Case {
        const char* name;
        float timeScale;
        int frames;
    };
    const Case cases[] = {
        {"normal speed: 1 s is 30 frames", 1.0f, 30},
        {"half speed takes twice the frames", 0.5f, 60},
        {"double speed takes half", 2.0f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case brings the scale back to its default and leaves exactly one
        // record in the history.
        AudioWorld w;
        w.setTimeScale(c.timeScale);
        const AudioInstanceId door = w.play("event:/SFX/Door");
        EXPECT_EQ(w.audio.playbackState(door), AudioPlaybackState::playing);
        EXPECT_EQ(w.framesUntilStopped(door), c.frames);
        ASSERT_EQ(w.audio.history().size(), 1u);
        const engine::AudioPlayRecord& r = w.audio.history()[0];
        EXPECT_EQ(r.end, AudioEnd::playedOut);
        ASSERT_TRUE(r.endTime);
        EXPECT_NEAR(*r.endTime - r.startTime, 1.0, 1e-4);
        // Nobody asked this sound to stop, so the moment it ran out serves as both stop and end.
        // After a fade the two can differ.
        EXPECT_EQ(r.stopTime, r.endTime);
    }
}

TEST(AudioOneShot, HoldsWhileTheTimeScaleIsZero) {
    AudioWorld w;
    const AudioInstanceId door = w.play("event:/SFX/Door");
    // 10 frames use up a third of the second and the 300 at scale 0 use up nothing, so 20 frames
    // are left once time runs again.
    w.engine.stepFrames(10);
    w.setTimeScale(0);
    w.engine.stepFrames(300);
    EXPECT_EQ(w.audio.playbackState(door), AudioPlaybackState::playing);
    w.setTimeScale(1);
    EXPECT_EQ(w.framesUntilStopped(door), 20);
}

TEST(AudioLoop, PlaysUntilStoppedAndAnImmediateStopIsAtOnce) {
    AudioWorld w;
    const AudioInstanceId music = w.play("event:/Music/Temple");
    const AudioInstanceId pause = w.play("snapshot:/Pause");
    // 3000 frames of 1/30 s make the 100 s expected as the end time below. Rounding adds up over
    // that many frames, hence the wider tolerance there.
    w.engine.stepFrames(3000);
    EXPECT_EQ(w.audio.playbackState(music), AudioPlaybackState::playing);
    EXPECT_EQ(w.audio.playbackState(pause), AudioPlaybackState::playing);
    EXPECT_TRUE(w.audio.stop(music, AudioStopMode::immediate));
    EXPECT_EQ(w.audio.playbackState(music), AudioPlaybackState::stopped);
    // Records stand in the order of the starts, so the music is at 0, and its record stays in the
    // history after it has ended.
    EXPECT_EQ(w.audio.history()[0].end, AudioEnd::immediate);
    EXPECT_NEAR(w.audio.history()[0].endTime.value(), 100.0, 1e-3);
    EXPECT_TRUE(w.audio.isValid(music)) << "stopping does not free an unreleased instance";
}

// The fade runs on unscaled time, unlike the playing of a one-shot, so a sound can still fade out
// while the game is paused.
TEST(AudioFadeOut, StopTakesTheFadeTimeOfUnscaledTimeEvenWhilePaused) {
    struct Case {
        const char* name;
        float timeScale;
    };
    const Case cases[] = {{"running", 1.0f}, {"paused", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioWorld w;
        const AudioInstanceId music = w.play("event:/Music/Temple");
        w.engine.stepFrames(3);
        w.setTimeScale(c.timeScale);
        EXPECT_TRUE(w.audio.stop(music, AudioStopMode::allowFadeOut));
        // A stop with a fade leaves the instance in a state between playing and stopped, and it
        // counts as sounding until the fade is over.
        EXPECT_EQ(w.audio.playbackState(music), AudioPlaybackState::stopping);
        w.engine.stepFrames(5);
        EXPECT_EQ(w.audio.playbackState(music), AudioPlaybackState::stopping);
        w.engine.step();  // 6 frames of 1/30 s: the 0.2 s fade is done
        EXPECT_EQ(w.audio.playbackState(music), AudioPlaybackState::stopped);
        const engine::AudioPlayRecord& r = w.audio.history()[0];
        EXPECT_EQ(r.end, AudioEnd::fadeOut);
        EXPECT_NEAR(r.stopTime.value(), 0.1, 1e-4);
        // The record keeps scaled time even though the fade doesn't. Running, the stop at 0.1 s
        // plus the 0.2 s fade gives 0.3 s; paused, the scaled clock stands still and the end reads
        // 0.1 s, the same as the stop.
        EXPECT_NEAR(r.endTime.value(), c.timeScale > 0 ? 0.3 : 0.1, 1e-4);
    }
}

TEST(AudioFadeOut, AnImmediateStopCutsAFadeShortAndASecondFadeDoesNotRestartIt) {
    AudioWorld w;
    const AudioInstanceId a = w.play("event:/Music/Temple");
    const AudioInstanceId b = w.play("event:/Music/Temple");
    w.audio.stop(a, AudioStopMode::allowFadeOut);
    w.audio.stop(b, AudioStopMode::allowFadeOut);
    w.engine.stepFrames(3);
    // The last stop decides how the record ends: it reads immediate although a fade had already
    // begun.
    w.audio.stop(a, AudioStopMode::immediate);
    // Half of b's 6 fade frames have gone. A second request that began the fade again would need 6
    // more frames, not the 3 expected below.
    w.audio.stop(b, AudioStopMode::allowFadeOut);
    EXPECT_EQ(w.audio.playbackState(a), AudioPlaybackState::stopped);
    EXPECT_EQ(w.audio.history()[0].end, AudioEnd::immediate);
    EXPECT_EQ(w.framesUntilStopped(b), 3);
}

TEST(AudioInstance, ReleasedOneShotPlaysOutThenItsHandleIsInvalid) {
    AudioWorld w;
    const AudioInstanceId door = w.play("event:/SFX/Door");
    // Releasing a sounding instance takes effect when the sound ends. Until then the handle works
    // as before, and afterwards both the handle and its slot are given up.
    EXPECT_TRUE(w.audio.release(door));
    EXPECT_TRUE(w.audio.isValid(door));
    EXPECT_EQ(w.framesUntilStopped(door), 30);
    EXPECT_FALSE(w.audio.isValid(door));

    // The freed slot is reused; the old handle stays invalid.
    const AudioInstanceId next = w.play("event:/SFX/Step");
    // Both handles now have the same index, yet the old one is refused and the new one accepted,
    // so an index alone doesn't identify an instance.
    EXPECT_EQ(next.index, door.index);
    EXPECT_FALSE(w.audio.isValid(door));
    w.log.clear();
    // A call on a stale handle returns false and logs one line, so the two calls here account for
    // the two lines counted below.
    EXPECT_FALSE(w.audio.start(door));
    EXPECT_FALSE(w.audio.setParameter(door, "surface", 1));
    EXPECT_EQ(w.log.lines().size(), 2u);
    EXPECT_TRUE(w.log.containsPart("is not valid"));
    // 2 is the default from the bank, while the refused call tried to write 1 into the slot that
    // both handles point at.
    EXPECT_EQ(w.audio.parameter(next, "surface"), 2.0f) << "the stale handle touched nothing";
    EXPECT_FALSE(w.audio.isValid(AudioInstanceId{}));
}

TEST(AudioInstance, ReleaseFreesAStoppedInstanceAtOnceAndAReleasedLoopPlaysOn) {
    AudioWorld w;
    const engine::AudioEventDescription& music = *w.audio.findEvent("event:/Music/Temple");
    const AudioInstanceId idle = w.audio.createInstance(music);
    EXPECT_EQ(w.audio.playbackState(idle), AudioPlaybackState::stopped);
    // An instance that was never started counts as stopped, so there is no sound to wait for and
    // the release frees it without a step.
    EXPECT_TRUE(w.audio.release(idle));
    EXPECT_FALSE(w.audio.isValid(idle));

    const AudioInstanceId loop = w.play("event:/Music/Temple");
    w.audio.release(loop);
    w.engine.stepFrames(100);
    EXPECT_EQ(w.audio.playbackState(loop), AudioPlaybackState::playing);
    // A released loop has no end of its own, so without this stop it would stay alive. It is freed
    // once the fade is done.
    w.audio.stop(loop, AudioStopMode::allowFadeOut);
    w.framesUntilStopped(loop);
    EXPECT_FALSE(w.audio.isValid(loop));
}

TEST(AudioInstance, StartingASoundingInstanceRestartsIt) {
    AudioWorld w;
    const AudioInstanceId door = w.play("event:/SFX/Door");
    w.engine.stepFrames(20);
    // The restart closes the running record and opens another under the same handle. The sound
    // begins from zero, so it takes 30 more frames and not the 10 that were left.
    EXPECT_TRUE(w.audio.start(door));
    EXPECT_EQ(w.framesUntilStopped(door), 30);
    ASSERT_EQ(w.audio.history().size(), 2u);
    EXPECT_EQ(w.audio.history()[0].end, AudioEnd::restarted);
    EXPECT_EQ(w.audio.history()[1].end, AudioEnd::playedOut);
    // The number in a record names the instance and not the start, so two starts of one instance
    // share it.
    EXPECT_EQ(w.audio.history()[0].instance, w.audio.history()[1].instance);
}

TEST(AudioParameters, StartAtTheirDefaultsAndOnlyDeclaredNamesCanBeSet) {
    AudioWorld w;
    const engine::AudioEventDescription& d = *w.audio.findEvent("event:/Music/Temple");
    const AudioInstanceId music = w.audio.createInstance(d);
    EXPECT_EQ(w.audio.parameter(music, "scenechange"), 0.0f);
    EXPECT_EQ(w.audio.parameter(music, "dead"), 0.0f);

    EXPECT_TRUE(w.audio.setParameter(music, "scenechange", 1.0f));
    EXPECT_EQ(w.audio.parameter(music, "scenechange"), 1.0f);
    EXPECT_EQ(w.audio.parameter(w.audio.createInstance(d), "scenechange"), 0.0f) << "each instance has its own";

    w.log.clear();
    // Names are matched by case, so SceneChange is not the declared scenechange.
    EXPECT_FALSE(w.audio.setParameter(music, "SceneChange", 2.0f));
    EXPECT_FALSE(w.audio.setParameter(music, "dead", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(w.log.texts(), (std::vector<std::string>{
                                 "Audio event event:/Music/Temple has no parameter \"SceneChange\"",
                                 "Audio event event:/Music/Temple: parameter \"dead\" cannot be nan"}));
    // An undeclared name reads as nullopt, which tells it apart from a declared parameter whose
    // value is 0.
    EXPECT_EQ(w.audio.parameter(music, "SceneChange"), std::nullopt);
    // NaN is not equal to anything, so this would fail if the refused value had been stored.
    EXPECT_EQ(w.audio.parameter(music, "dead"), 0.0f);
    EXPECT_EQ(w.audio.parameter(w.audio.createInstance(*w.audio.findEvent("event:/SFX/Door")), "scenechange"),
              std::nullopt);
}

// In frames of 1/30 s, the music starts at 0 and the door at 3. Two parameters change at 5, the
// stop and a third change come at 6, the music's fade ends at 12 and the door plays out at 33.
TEST(AudioHistory, RecordsStartsParametersAndStopsInOrder) {
    AudioWorld w;
    const engine::AudioEventDescription& d = *w.audio.findEvent("event:/Music/Temple");
    const AudioInstanceId music = w.audio.createInstance(d);
    w.audio.setParameter(music, "scenechange", 1);  // before the start: shows as the start value
    w.audio.start(music);
    w.engine.stepFrames(3);
    const AudioInstanceId door = w.play("event:/SFX/Door");
    w.engine.stepFrames(2);
    w.audio.setParameter(music, "dead", 1);
    w.audio.setParameter(music, "scenechange", 0);
    w.engine.step();
    w.audio.stop(music, AudioStopMode::allowFadeOut);
    w.audio.setParameter(music, "dead", 0);  // still sounding while it fades
    // 3 of the door's 30 frames have gone, so this steps 27 more, well past the end of the music's
    // 6-frame fade.
    w.framesUntilStopped(door);
    w.audio.setParameter(music, "dead", 1);  // silent: not a change of what played

    const auto& h = w.audio.history();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].path, "event:/Music/Temple");
    EXPECT_EQ(h[0].instance, 1u);
    EXPECT_DOUBLE_EQ(h[0].startTime, 0.0);
    // The start values hold each declared parameter, including dead, which nobody had set by then.
    EXPECT_EQ(h[0].startParameters, (std::map<std::string, float, std::less<>>{{"dead", 0}, {"scenechange", 1}}));
    // Of the five calls that set a parameter, the first went into the start values and the last
    // came after the music had ended, which leaves three changes.
    ASSERT_EQ(h[0].changes.size(), 3u);
    EXPECT_EQ(h[0].changes[0].name, "dead");
    EXPECT_EQ(h[0].changes[0].value, 1.0f);
    EXPECT_NEAR(h[0].changes[0].time, 5.0 / 30, 1e-4);
    EXPECT_EQ(h[0].changes[1].name, "scenechange");
    EXPECT_EQ(h[0].changes[1].value, 0.0f);
    EXPECT_EQ(h[0].changes[2].name, "dead");
    EXPECT_EQ(h[0].changes[2].value, 0.0f);
    EXPECT_NEAR(h[0].changes[2].time, 6.0 / 30, 1e-4);
    EXPECT_EQ(h[0].end, AudioEnd::fadeOut);
    EXPECT_NEAR(h[0].stopTime.value(), 6.0 / 30, 1e-4);
    EXPECT_NEAR(h[0].endTime.value(), 12.0 / 30, 1e-4);

    EXPECT_EQ(h[1].path, "event:/SFX/Door");
    EXPECT_EQ(h[1].instance, 2u);
    EXPECT_NEAR(h[1].startTime, 3.0 / 30, 1e-4);
    EXPECT_EQ(h[1].end, AudioEnd::playedOut);
    EXPECT_NEAR(h[1].endTime.value(), 33.0 / 30, 1e-4);
}

TEST(AudioHistory, KeepsTheLastStartsAndInstancesWhoseRecordWasDroppedPlayOn) {
    AudioWorld w;
    const AudioInstanceId music = w.play("event:/Music/Temple");  // instance 1, the oldest record
    const engine::AudioEventDescription& door = *w.audio.findEvent("event:/SFX/Door");
    const size_t starts = AudioSystem::historyLength + 10;
    AudioInstanceId last;
    for (size_t i = 0; i < starts; ++i) {
        last = w.audio.createInstance(door);
        w.audio.start(last);
        // No frame is stepped in this loop, so the doors all start at time 0 and are still
        // sounding when released. They free themselves when they play out.
        w.audio.release(last);
    }
    // This must be a reference: the last door is still playing here, and h.back() is read again
    // below to see how it ended.
    const auto& h = w.audio.history();
    ASSERT_EQ(h.size(), AudioSystem::historyLength);
    // The music and historyLength + 10 doors make 11 starts too many, so numbers 1 to 11 are gone
    // and 12 is the oldest. The last door's number is starts + 1 because the music took number 1.
    EXPECT_EQ(h.front().instance, 12u) << "the music and the first ten doors are dropped";
    EXPECT_EQ(h.back().instance, static_cast<uint32_t>(starts + 1));

    w.log.clear();
    // The music's own record has been dropped, so this change and the stop have no record to go
    // into. Both must still work and log nothing.
    EXPECT_TRUE(w.audio.setParameter(music, "dead", 1));
    EXPECT_TRUE(w.audio.stop(music, AudioStopMode::immediate));
    EXPECT_EQ(w.audio.playbackState(music), AudioPlaybackState::stopped);
    EXPECT_GT(w.framesUntilStopped(last), 0);
    EXPECT_EQ(h.back().end, AudioEnd::playedOut);
    EXPECT_TRUE(w.log.lines().empty());
}

TEST(Audio3D, AttachedInstanceFollowsItsTransformAtTheEndOfEachFrame) {
    AudioWorld w;
    engine::Transform& t = w.makeTransform("door");
    t.setPosition({1, 2, 3});
    const AudioInstanceId door = w.play("event:/SFX/Door");
    EXPECT_TRUE(w.audio.attach(door, t));
    // Attaching takes over the position at once, whereas later moves of the transform wait for the
    // end of the frame.
    EXPECT_EQ(w.audio.position(door), engine::Vector3(1, 2, 3));
    EXPECT_EQ(w.audio.attachedTo(door), &t);
    t.setPosition({4, 5, 6});
    EXPECT_EQ(w.audio.position(door), engine::Vector3(1, 2, 3));
    w.engine.step();
    EXPECT_EQ(w.audio.position(door), engine::Vector3(4, 5, 6));

    // From here on t refers to a destroyed transform and must not be used again.
    engine::destroyImmediate(t.gameObject());
    w.engine.step();
    EXPECT_EQ(w.audio.position(door), engine::Vector3(4, 5, 6)) << "keeps its last position";
    EXPECT_EQ(w.audio.attachedTo(door), nullptr);

    engine::Transform& other = w.makeTransform("other");
    w.audio.attach(door, other);
    w.audio.set3DPosition(door, {9, 9, 9});
    // If the instance were still attached, the next step would replace (9, 9, 9) with this
    // position.
    other.setPosition({7, 7, 7});
    w.engine.step();
    EXPECT_EQ(w.audio.position(door), engine::Vector3(9, 9, 9)) << "a position of its own detaches it";
}

TEST(Audio3D, AnInstanceAttachedWithABodyTakesItsVelocityUntilDetached) {
    AudioWorld w;
    engine::Transform& cart = w.makeTransform("cart");
    engine::Rigidbody& body = cart.gameObject().addComponent<engine::Rigidbody>();
    // Gravity would change the velocity in the physics steps, and the values compared below would
    // no longer match.
    body.useGravity = false;
    body.velocity = {2, 0, 0};
    const AudioInstanceId door = w.play("event:/SFX/Door");
    EXPECT_EQ(w.audio.velocity(door), engine::Vector3()) << "still until a body gives it one";
    EXPECT_TRUE(w.audio.attach(door, cart, &body));
    EXPECT_EQ(w.audio.velocity(door), engine::Vector3(2, 0, 0));
    body.velocity = {0, 0, -3};
    w.engine.step();
    EXPECT_EQ(w.audio.velocity(door), body.velocity) << "taken again at the end of the frame";

    // This has to be a copy, because the body's velocity changes before the comparison.
    const engine::Vector3 last = body.velocity;
    EXPECT_TRUE(w.audio.detach(door));
    body.velocity = {5, 5, 5};
    w.engine.step();
    EXPECT_EQ(w.audio.velocity(door), last) << "detached, it keeps the last one";

    // Attaching again without a body clears the velocity left over from the earlier attachment.
    EXPECT_TRUE(w.audio.attach(door, cart));
    EXPECT_EQ(w.audio.velocity(door), engine::Vector3()) << "attached without a body it stands still";
    EXPECT_EQ(w.audio.velocity(AudioInstanceId{}), std::nullopt);
}

TEST(Audio3D, DistancesDefaultOverrideAndResetWithANegativeValue) {
    AudioWorld w;
    const AudioInstanceId door = w.play("event:/SFX/Door");
    auto range = [&] {
        const engine::AudioDistances d = w.audio.distances(door).value();
        return std::pair(d.min, d.max);
    };
    // The bank gives Door no distances, so these are the system's defaults.
    EXPECT_EQ(range(), std::pair(1.0f, 20.0f));
    EXPECT_TRUE(w.audio.setMinMaxDistance(door, 2, 50));
    EXPECT_EQ(range(), std::pair(2.0f, 50.0f));
    // The two ends are handled apart: the negative minimum goes back to its default of 1 while the
    // maximum becomes 5.
    EXPECT_TRUE(w.audio.setMinMaxDistance(door, -1, 5));
    EXPECT_EQ(range(), std::pair(1.0f, 5.0f));
    w.log.clear();
    // A negative value is replaced by its default before the order is checked, so this asks for 30
    // to 20 and is refused. The earlier range of 1 to 5 stays whole.
    EXPECT_FALSE(w.audio.setMinMaxDistance(door, 30, -1)) << "30 above the default maximum of 20";
    EXPECT_FALSE(w.audio.setMinMaxDistance(door, 1, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(w.log.lines().size(), 2u);
    EXPECT_EQ(range(), std::pair(1.0f, 5.0f));
}

TEST(AudioListener, FollowsAnAttachedTransformAndBadIndicesAreRefused) {
    AudioWorld w;
    ASSERT_EQ(w.audio.listenerCount(), 1);
    EXPECT_EQ(w.audio.listener(0)->position, engine::Vector3::zero());
    EXPECT_EQ(w.audio.listener(0)->forward, engine::Vector3::forward());

    engine::Transform& ears = w.makeTransform("ears");
    EXPECT_TRUE(w.audio.attachListener(0, ears));
    ears.setPosition({0, 1.5f, -10});
    // A quarter turn about the y axis brings forward onto +x. The sine and cosine leave small
    // rounding errors, so the directions are compared with a tolerance.
    ears.setEulerAngles({0, 90, 0});
    w.engine.step();
    const engine::AudioListener l = w.audio.listener(0).value();
    EXPECT_EQ(l.position, engine::Vector3(0, 1.5f, -10));
    EXPECT_NEAR(l.forward.x, 1, 1e-5);
    EXPECT_NEAR(l.forward.z, 0, 1e-5);
    EXPECT_NEAR(l.up.y, 1, 1e-5);

    EXPECT_TRUE(w.audio.setListenerCount(2));
    EXPECT_TRUE(w.audio.setListener(1, {{5, 0, 0}, engine::Vector3::back(), engine::Vector3::up()}));
    // Listener 1 was placed and not attached, so this step must leave it where it is, even though
    // listener 0 follows the ears.
    w.engine.step();
    EXPECT_EQ(w.audio.listener(1)->position, engine::Vector3(5, 0, 0));
    EXPECT_EQ(w.audio.listener(1)->forward, engine::Vector3::back());

    w.log.clear();
    // With two listeners the valid indices are 0 and 1. Each of these four refused calls logs one
    // line, and the refused counts leave the count at 2.
    EXPECT_FALSE(w.audio.setListener(2, {}));
    EXPECT_FALSE(w.audio.attachListener(-1, ears));
    EXPECT_FALSE(w.audio.setListenerCount(0));
    EXPECT_FALSE(w.audio.setListenerCount(AudioSystem::maxListeners + 1));
    EXPECT_EQ(w.log.lines().size(), 4u);
    EXPECT_EQ(w.audio.listener(2), std::nullopt);
    EXPECT_EQ(w.audio.listenerCount(), 2);

    EXPECT_TRUE(w.audio.setListener(0, {}));
    ears.setPosition({3, 3, 3});
    w.engine.step();
    EXPECT_EQ(w.audio.listener(0)->position, engine::Vector3::zero()) << "a placed listener no longer follows";
}

TEST(AudioSampleData, LoadsAtTheNextEndOfFrameOrFails) {
    AudioWorld w;
    const engine::AudioEventDescription& door = *w.audio.findEvent("event:/SFX/Door");
    const engine::AudioEventDescription& lost = *w.audio.findEvent("event:/SFX/Lost");
    EXPECT_EQ(w.audio.sampleLoadingState(door), AudioSampleState::unloaded);
    // The loading state belongs to the event, so no instance is needed. The request just marks the
    // event as loading; the step settles it, as failed for Lost because the bank says its samples
    // are missing.
    w.audio.loadSampleData(door);
    w.audio.loadSampleData(lost);
    EXPECT_EQ(w.audio.sampleLoadingState(door), AudioSampleState::loading);
    w.engine.step();
    EXPECT_EQ(w.audio.sampleLoadingState(door), AudioSampleState::loaded);
    EXPECT_EQ(w.audio.sampleLoadingState(lost), AudioSampleState::failed);
    w.audio.loadSampleData(lost);
    EXPECT_EQ(w.audio.sampleLoadingState(lost), AudioSampleState::loading) << "a failed load is tried again";
    // Unloading needs no step, unlike loading.
    w.audio.unloadSampleData(door);
    EXPECT_EQ(w.audio.sampleLoadingState(door), AudioSampleState::unloaded);
}

TEST(AudioEvents, LookupAnswersOneShotAnd3DAndAnUnknownPathIsAnError) {
    AudioWorld w;
    const engine::AudioEventDescription* music = w.audio.findEvent("event:/Music/Temple");
    const engine::AudioEventDescription* step = w.audio.findEvent("event:/SFX/Step");
    ASSERT_TRUE(music && step);
    EXPECT_FALSE(music->isOneshot());
    EXPECT_FALSE(music->is3D);
    EXPECT_TRUE(step->isOneshot());
    EXPECT_TRUE(step->is3D);
    EXPECT_FLOAT_EQ(step->length, 0.5f);
    EXPECT_EQ(w.audio.findEvent("event:/Music/Temple"), music) << "the same description each time";

    w.log.clear();
    // This differs from the real path by the case of one letter, so lookup must be exact. The
    // empty path is an ordinary miss with the same message.
    EXPECT_EQ(w.audio.findEvent("event:/Music/temple"), nullptr);
    EXPECT_EQ(w.audio.findEvent(""), nullptr);
    EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"Audio event \"event:/Music/temple\" is not in any loaded bank",
                                                       "Audio event \"\" is not in any loaded bank"}));
}

TEST(AudioBank, BrokenBanksLoadNothingAndNameTheFileAndTheEvent) {
    struct Case {
        const char* name;
        const char* bank;
        std::vector<std::string> errors;
    };
    // This prefix holds the bank name passed to loadBank() below, and the two must stay the same.
    const std::string b = "Audio bank assets/Audio/Extra: ";
    // Each bank but the last has a single mistake, so one message is expected. The misspelt
    // length, for one, comes with a loop, or the missing length would add a second error. An event
    // without a usable path is named by its index, counted from 0.
    const Case cases[] = {
        {"not an object", R"([ { "path": "event:/A", "length": 1 } ])",
         {b + "it must be an object with an \"events\" list"}},
        {"events not a list", R"({ "events": { "path": "event:/A" } })", {b + "\"events\" must be a list"}},
        {"unknown top-level key", R"({ "events": [ { "path": "event:/A", "length": 1 } ], "event": [] })",
         {b + "unknown key \"event\""}},
        {"event not an object", R"({ "events": [ { "path": "event:/A", "length": 1 }, "event:/B" ] })",
         {b + "event 1 is not an object"}},
        {"no path", R"({ "events": [ { "length": 1 } ] })", {b + "event 0 has no \"path\" text"}},
        {"path of the wrong kind", R"({ "events": [ { "path": "Music/Temple", "loop": true } ] })",
         {b + "event Music/Temple: the path must start with \"event:/\" or \"snapshot:/\""}},
        {"one-shot without a length", R"({ "events": [ { "path": "event:/A" } ] })",
         {b + "event event:/A: a one-shot needs a \"length\" in seconds"}},
        {"negative length", R"({ "events": [ { "path": "event:/A", "length": -1 } ] })",
         {b + "event event:/A: \"length\" must be a number of seconds, 0 or more"}},
        {"length as text", R"({ "events": [ { "path": "event:/A", "length": "1" } ] })",
         {b + "event event:/A: \"length\" must be a number of seconds, 0 or more"}},
        {"loop not a bool", R"({ "events": [ { "path": "event:/A", "length": 1, "loop": 1 } ] })",
         {b + "event event:/A: \"loop\" must be true or false"}},
        {"parameters as a list", R"({ "events": [ { "path": "event:/A", "length": 1, "parameters": ["x"] } ] })",
         {b + "event event:/A: \"parameters\" must be an object of names and default values"}},
        {"parameter default as text",
         R"({ "events": [ { "path": "event:/A", "length": 1, "parameters": { "x": "0" } } ] })",
         {b + "event event:/A: parameter \"x\" must have a number as its default"}},
        {"misspelt key", R"({ "events": [ { "path": "event:/A", "lenght": 1, "loop": true } ] })",
         {b + "event event:/A: unknown key \"lenght\""}},
        {"listed twice", R"({ "events": [ { "path": "event:/A", "length": 1 }, { "path": "event:/A", "length": 2 } ] })",
         {b + "event event:/A is listed twice"}},
        {"already loaded from another bank",
         R"({ "events": [ { "path": "event:/A", "length": 1 }, { "path": "event:/SFX/Door", "length": 1 } ] })",
         {b + "event event:/SFX/Door is already loaded from bank test bank"}},
        {"every problem is reported",
         R"({ "events": [ { "path": "event:/A", "is3D": "yes" }, { "path": "event:/B", "length": 1, "x": 0 } ] })",
         {b + "event event:/A: \"is3D\" must be true or false", b + "event event:/A: a one-shot needs a \"length\" in seconds",
          b + "event event:/B: unknown key \"x\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test bank must be loaded first: one case clashes with its Door, and Door must still
        // be found after each refusal.
        AudioWorld w;
        w.log.clear();
        EXPECT_FALSE(w.audio.loadBank(nlohmann::json::parse(c.bank), "assets/Audio/Extra"));
        EXPECT_EQ(w.log.texts(), c.errors);
        for (const auto& l : w.log.lines()) EXPECT_EQ(l.level, engine::log::Level::error);
        w.log.clear();
        // In several cases event:/A is sound and stands before the broken entry, as in the clash
        // over Door, yet it must not be found either.
        EXPECT_EQ(w.audio.findEvent("event:/A"), nullptr) << "a broken bank loads none of its events";
        EXPECT_NE(w.audio.findEvent("event:/SFX/Door"), nullptr);
    }
}

TEST(AudioBank, FilesAreReadAndUnreadableOnesAreNamed) {
    // The process id keeps test runs at the same time from sharing one folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qmr-audio-" + std::to_string(::getpid()));
    // This also creates dir itself, so it must come before the files, since a file stream doesn't
    // create folders. The folder is named like a bank to give a path that exists but can't be read
    // as a file.
    std::filesystem::create_directories(dir / "Folder.json");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // bank is loaded.
    std::ofstream(dir / "Main.json") << R"({ "events": [ { "path": "event:/UI/Click", "length": 0.25 } ] })";
    struct Case {
        const char* name;
        const char* file;
        std::string text;  // empty: not written
        std::string error;
    };
    // Columns count from 1. In Bad.json the brace after the stray comma is in column 28, and in
    // Far.json the number begins in column 15. In Deep.json the first bracket is in column 42 and
    // opens level 4, so level 257, the first beyond the limit, opens 253 columns later, in column
    // 295.
    const Case cases[] = {
        {"a syntax error", "Bad.json", "{ \"events\": [\n  { \"path\": \"event:/UI/X\", } ] }", "is not valid JSON: line 2, column 28: JSON syntax error"},
        {"a number too large for a double", "Far.json",
         "{ \"events\": [\n  { \"path\": \"event:/UI/X\",\n    \"length\": 1e400 } ] }",
         "is not valid JSON: line 3, column 15: number too large for a double: 1e400"},
        {"nesting without a bound", "Deep.json",
         "{ \"events\": [\n  { \"path\": \"event:/UI/X\", \"parameters\": " + std::string(100000, '[') +
             std::string(100000, ']') + " } ] }",
         "is not valid JSON: line 2, column 295: JSON nests deeper than 256 levels"},
        {"a missing file", "Missing.json", "", "cannot be read: no such file"},
        {"a folder", "Folder.json", "", "cannot be read: it is a folder"},
    };
    for (const Case& c : cases)
        if (!c.text.empty()) std::ofstream(dir / c.file) << c.text;
    {
        // The world lives in this inner block so that the engine is gone before the folder is
        // deleted.
        AudioWorld w;
        w.log.clear();
        EXPECT_TRUE(w.audio.loadBank(dir / "Main.json"));
        ASSERT_NE(w.audio.findEvent("event:/UI/Click"), nullptr);
        // Loaded by path alone, a bank takes its path as its name.
        EXPECT_EQ(w.audio.findEvent("event:/UI/Click")->bank, (dir / "Main.json").string());
        // One world serves all the cases, so the log is cleared before each load to count just
        // that load's line.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            w.log.clear();
            EXPECT_FALSE(w.audio.loadBank(dir / c.file));
            ASSERT_EQ(w.log.lines().size(), 1u);
            EXPECT_EQ(w.log.lines()[0].level, engine::log::Level::error);
            // The comparison covers the beginning of the message, so more detail may follow it.
            EXPECT_TRUE(w.log.lines()[0].text.starts_with("Audio bank " + (dir / c.file).string() + " " + c.error))
                << w.log.lines()[0].text;
        }
        w.log.clear();
        EXPECT_EQ(w.audio.findEvent("event:/UI/X"), nullptr) << "a bank that cannot be read loads nothing";
    }
    std::filesystem::remove_all(dir);
}

TEST(AudioSystemCurrent, EachEngineHasItsOwnSystemInItsFrame) {
    // This must come before the engine is built, and it also needs the engines of earlier tests to
    // be gone.
    EXPECT_EQ(AudioSystem::tryCurrent(), nullptr);
    engine::Engine e;
    AudioSystem& a = AudioSystem::current();
    EXPECT_EQ(&e.service<AudioSystem>(), &a);
    ASSERT_TRUE(a.loadBank(nlohmann::json::parse(testBank), "test bank"));
    AudioInstanceId door = a.createInstance(*a.findEvent("event:/SFX/Door"));
    a.start(door);
    // 1.1 s outlasts the 1 s door. Nothing here asks the audio system to advance, so the stop must
    // come from the engine's own frame.
    e.stepSeconds(1.1f);
    EXPECT_EQ(a.playbackState(door), AudioPlaybackState::stopped) << "the engine's frame advances its own system";
}

} // namespace
