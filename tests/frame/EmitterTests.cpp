// The sound emitter on the audio system: play and stop, the playing list, the mute switches,
// one-shots, parameters, 3D placement and velocity, preloading, and the object's life events and contacts.
#include "SoundScene.h"
#include "physics/Rigidbody.h"

namespace qmr::test {
namespace {

class Emitter : public SoundTest {};

TEST_F(Emitter, PlayStartsTheEventWithItsParametersAndListsTheEmitterOnce) {
    world.load(scene({emitter("music", {{"Event", "event:/Music/Stage"},
                                        {"Params", {{{"Name", "scenechange"}, {"Value", 0}}}}})}));
    StudioEventEmitter& music = emitterOf("music");
    music.Play();
    // The second call reuses the looping instance: the history gains a record with the same
    // instance id, while the playing list stays at one entry.
    music.Play();
    EXPECT_TRUE(listed("music"));
    EXPECT_EQ(RuntimeManager::FSoundList.size(), 1u);
    EXPECT_TRUE(music.IsPlaying());
    const auto records = plays("event:/Music/Stage");
    ASSERT_EQ(records.size(), 2u) << "a second play restarts the looping instance";
    EXPECT_EQ(records[0].instance, records[1].instance);
    EXPECT_FLOAT_EQ(records[1].startParameters.at("scenechange"), 0);
    EXPECT_FLOAT_EQ(records[1].startParameters.at("dead"), 0) << "unlisted parameters keep the event's default";
}

TEST_F(Emitter, StopEndsTheInstanceAsAllowFadeoutSaysAndUnlistsIt) {
    struct Case {
        const char* name;
        bool allowFadeout;
        engine::AudioEnd end;
    };
    const Case cases[] = {
        {"fading out", true, engine::AudioEnd::fadeOut},
        {"cut at once", false, engine::AudioEnd::immediate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is static, so entries of an earlier case or test would otherwise still be in it
        // when this case checks that it is empty.
        RuntimeManager::FSoundList.clear();
        engine::Scene& s = world.load(scene({emitter("wind", {{"Event", "event:/SFX/Wind"}, {"AllowFadeout", c.allowFadeout}})}));
        StudioEventEmitter& wind = emitterOf("wind");
        wind.Play();
        // Taken before Stop(), so the test can still ask about this instance once the emitter has
        // let go of it.
        const engine::AudioInstanceId played = wind.instance();
        wind.Stop();
        EXPECT_TRUE(RuntimeManager::FSoundList.empty());
        EXPECT_FALSE(wind.IsPlaying());
        // Read before another frame runs: the way of ending is recorded by Stop() itself, even
        // when the fade still has to run. The ten frames below are enough for the fading instance
        // to be freed as well.
        EXPECT_EQ(audio().history().back().end, c.end);
        world.step(10);
        EXPECT_FALSE(audio().isValid(played)) << "the stopped instance is freed";
        // The next case loads an object with the same id, so this scene has to go first or the
        // lookup by id could meet two.
        world.engine.scenes().unloadSceneNow(s);
    }
}

TEST_F(Emitter, AMutedEmitterNeitherPlaysNorJoinsTheListButStillStops) {
    world.load(scene({emitter("fx", {{"Event", "event:/SFX/Click"}})}));
    StudioEventEmitter& fx = emitterOf("fx");
    fx.Play();
    ASSERT_TRUE(listed("fx"));
    fx.isMute = true;
    // Both muted calls are refused: the history stays at the one record made by the first Play().
    // The emitter is still listed from that call, which is why Stop() has something to end and
    // unlist.
    fx.Play();
    fx.PlayOne();
    EXPECT_EQ(plays("event:/SFX/Click").size(), 1u);
    fx.Stop();
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    EXPECT_FALSE(fx.IsPlaying());
    // Stop() does not lift the mute, so this play is refused too and the list stays empty.
    fx.Play();
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
}

TEST_F(Emitter, TheOnStartPlayObeysTheSwitchOfItsKind) {
    // isMusic and isEffect are the static switches, true meaning muted. preset is the isMute value
    // in the scene data, and muteAfter is what the field holds once the first frame has run.
    struct Case {
        const char* name;
        const char* soundType;
        bool isMusic;
        bool isEffect;
        bool preset;
        bool plays;
        bool muteAfter;
    };
    // Each switch reaches just its own kind, so muted effects leave the BGM emitter playing. In
    // the last row the preset mute blocks the start, and then the switch, which is off, overwrites
    // isMute with false: the emitter is silent but no longer muted.
    const Case cases[] = {
        {"music with nothing muted", "BGM", false, false, false, true, false},
        {"music with music muted", "BGM", true, false, false, false, true},
        {"music with only effects muted", "BGM", false, true, false, true, false},
        {"effect with effects muted", "EFFECT", false, true, false, false, true},
        {"a preset mute refuses the start, then the switch rules", "BGM", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the load, because the on-start play reads them during the first frame.
        StudioEventEmitter::isMusic = c.isMusic;
        StudioEventEmitter::isEffect = c.isEffect;
        engine::Scene& s = world.load(scene({emitter("e", {{"Event", "event:/Music/Stage"},
                                                           {"soundType", c.soundType},
                                                           {"isMute", c.preset},
                                                           {"PlayEvent", "ObjectStart"}})}));
        world.step();
        StudioEventEmitter& e = emitterOf("e");
        EXPECT_EQ(e.IsPlaying(), c.plays);
        EXPECT_EQ(e.isMute, c.muteAfter);
        world.engine.scenes().unloadSceneNow(s);
    }
}

TEST_F(Emitter, OneShotsOverlapWithPlayOneAndEndAfterTheirLength) {
    world.load(scene({emitter("click", {{"Event", "event:/SFX/Click"}})}));
    StudioEventEmitter& click = emitterOf("click");
    click.PlayOne();
    world.stepSeconds(0.2f);
    click.PlayOne();
    EXPECT_EQ(sounding("event:/SFX/Click"), 2) << "the first one plays on alone";
    world.stepSeconds(0.4f);
    EXPECT_EQ(sounding("event:/SFX/Click"), 1);
    EXPECT_EQ(plays("event:/SFX/Click")[0].end, engine::AudioEnd::playedOut);
    world.stepSeconds(0.2f);
    EXPECT_EQ(sounding("event:/SFX/Click"), 0);
    EXPECT_FALSE(click.IsPlaying());
}

TEST_F(Emitter, AOneShotHoldsWhileTimeIsStopped) {
    world.load(scene({emitter("click", {{"Event", "event:/SFX/Click"}})}));
    emitterOf("click").Play();
    world.engine.time().setTimeScale(0);
    // Two seconds is well past the click's length, so the click would be over if it did not follow
    // the time scale. Once the scale is back at 1, the 0.6 seconds below are enough to end it.
    world.stepSeconds(2);
    EXPECT_TRUE(emitterOf("click").IsPlaying());
    world.engine.time().setTimeScale(1);
    world.stepSeconds(0.6f);
    EXPECT_FALSE(emitterOf("click").IsPlaying());
}

TEST_F(Emitter, PlayOneOnALoopReplacesTheRunningLoopInsteadOfLeakingIt) {
    // With AllowFadeout off a loop is cut at once, so the counts below are exact without running a
    // frame for a fade to end.
    world.load(scene({emitter("wind", {{"Event", "event:/SFX/Wind"}, {"AllowFadeout", false}})}));
    StudioEventEmitter& wind = emitterOf("wind");
    wind.PlayOne();
    wind.PlayOne();
    EXPECT_EQ(sounding("event:/SFX/Wind"), 1);
    wind.Stop();
    EXPECT_EQ(sounding("event:/SFX/Wind"), 0) << "no loop is left sounding without a handle";
}

// Treated as a one-shot, the second play would leave the first instance to run out and start
// another. Here both records share one instance, and the first record is closed as restarted.
TEST_F(Emitter, ASnapshotIsNeverTreatedAsAOneShot) {
    world.load(scene({emitter("pause", {{"Event", "snapshot:/Pause"}})}));
    StudioEventEmitter& pause = emitterOf("pause");
    pause.Play();
    pause.Play();
    const auto records = plays("snapshot:/Pause");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].instance, records[1].instance) << "the instance is kept and restarted";
    EXPECT_EQ(records[0].end, engine::AudioEnd::restarted);
}

// plays is the number of records that two Play() calls, one second apart, add to the history.
// Joining the playing list does not depend on a successful start, so all three cases expect the
// emitter to be listed.
TEST_F(Emitter, WhatPlayDoesWhenItCannotStart) {
    struct Case {
        const char* name;
        Json fields;
        int plays;
    };
    const Case cases[] = {
        {"a TriggerOnce emitter plays only once", {{"Event", "event:/SFX/Click"}, {"TriggerOnce", true}}, 1},
        {"an empty event starts nothing", Json::object(), 0},
        {"an unknown event starts nothing", {{"Event", "event:/SFX/Nowhere"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeManager::FSoundList.clear();
        // The world is shared by all cases and its history keeps growing, so each case counts from
        // here.
        const size_t before = audio().history().size();
        engine::Scene& s = world.load(scene({emitter("e", c.fields)}));
        StudioEventEmitter& e = emitterOf("e");
        e.Play();
        // Long enough for the click to end, so the refused second play is due to TriggerOnce and
        // not to a click that still sounds.
        world.stepSeconds(1);
        e.Play();
        EXPECT_EQ(audio().history().size() - before, static_cast<size_t>(c.plays));
        EXPECT_TRUE(listed("e")) << "the emitter is listed all the same";
        world.engine.scenes().unloadSceneNow(s);
    }
    EXPECT_TRUE(world.log.contains("Audio event \"event:/SFX/Nowhere\" is not in any loaded bank"));
}

TEST_F(Emitter, ParametersReachThePlayingInstanceOnlyWhenListed) {
    // "dead" is listed twice on purpose, to show that SetParameter() does not stop at the first
    // match; "scenechange" is left out to show the unlisted case.
    world.load(scene({emitter("music", {{"Event", "event:/Music/Stage"},
                                        {"Params", {{{"Name", "dead"}, {"Value", 0}}, {{"Name", "dead"}, {"Value", 0}}}}})}));
    StudioEventEmitter& music = emitterOf("music");
    music.Play();
    music.SetParameter("dead", 0.5f);
    EXPECT_FLOAT_EQ(*audio().parameter(music.instance(), "dead"), 0.5f);
    EXPECT_FLOAT_EQ(music.Params[1].Value, 0.5f) << "every entry of the name is set";
    // The name is not in Params, so the call just logs: the instance stays at the event's default
    // of 1, not the 0 asked for. getParameter() answers 0 for such a name, which is not the
    // instance's value either.
    music.SetParameter("scenechange", 0);
    EXPECT_TRUE(world.log.contains("FMOD 변수명 없습니다scenechange"));
    EXPECT_FLOAT_EQ(*audio().parameter(music.instance(), "scenechange"), 1) << "an unlisted name leaves the instance alone";
    EXPECT_FLOAT_EQ(music.getParameter("scenechange"), 0);

    // Goes round the emitter straight to the instance. The two now differ, 0.9 in the instance and
    // 0.5 in Params, and getParameter() must answer from Params.
    audio().setParameter(music.instance(), "dead", 0.9f);
    EXPECT_FLOAT_EQ(music.getParameter("dead"), 0.5f) << "the stored value, not the instance's";
}

TEST_F(Emitter, AValueSetBeforeTheFirstPlayIsStoredAndAppliedByIt) {
    world.load(scene({emitter("music", {{"Event", "event:/Music/Stage"},
                                        {"Params", {{{"Name", "scenechange"}, {"Value", 1}}}}})}));
    StudioEventEmitter& music = emitterOf("music");
    // The scene data says 1 and this call overwrites the stored entry with 0, so the start
    // parameters recorded by the first play must show 0.
    music.SetParameter("scenechange", 0);
    EXPECT_FALSE(audio().isValid(music.instance())) << "no event was looked up yet, so no instance";
    music.Play();
    EXPECT_FLOAT_EQ(plays("event:/Music/Stage").back().startParameters.at("scenechange"), 0);
}

TEST_F(Emitter, A3DEventFollowsItsTargetWithTheOverriddenDistances) {
    Json target = object("target", {});
    // The transform is a key of the object beside its components, so it is added to the finished
    // object here.
    target["transform"] = {{"position", {4, 0, 2}}};
    world.load(scene({emitter("wind", {{"Event", "event:/SFX/Wind"},
                                       {"targetPos", ref("target")},
                                       {"OverrideAttenuation", true},
                                       {"OverrideMinDistance", 2},
                                       {"OverrideMaxDistance", 8}}),
                      target}));
    world.step();
    StudioEventEmitter& wind = emitterOf("wind");
    wind.Play();
    EXPECT_EQ(audio().attachedTo(wind.instance()), &world.object("target").transform());
    EXPECT_FLOAT_EQ(audio().distances(wind.instance())->min, 2);
    EXPECT_FLOAT_EQ(audio().distances(wind.instance())->max, 8);
    world.object("target").transform().setPosition({-1, 0, 0});
    // Moving the target does not reach the audio system by itself in this check: a frame runs
    // first, and then the instance's x must have gone from 4 to -1.
    world.step();
    EXPECT_FLOAT_EQ(audio().position(wind.instance())->x, -1);
}

TEST_F(Emitter, AnEmptyTargetBecomesTheEmittersOwnTransformAtTheFirstFrame) {
    world.load(scene({emitter("step", {{"Event", "event:/SFX/Step"}})}));
    world.step();
    StudioEventEmitter& step = emitterOf("step");
    // The field is empty in the scene data and filled during the first frame. Play() then attaches
    // the instance to whatever targetPos holds, so both cases, given target and own transform,
    // take the same path.
    EXPECT_EQ(step.targetPos.get(), &step.transform());
    step.Play();
    EXPECT_EQ(audio().attachedTo(step.instance()), &step.transform());
}

TEST_F(Emitter, PreloadWaitsForTheSamplesInARoutineBeforeTheOnStartPlay) {
    world.load(scene({emitter("music", {{"Event", "event:/Music/Stage"}, {"Preload", true}, {"PlayEvent", "ObjectStart"}})}));
    // Without Preload this one frame would be enough for the on-start play. Here it just gets the
    // routine waiting, and the play must have come after two more frames.
    world.step();
    StudioEventEmitter& music = emitterOf("music");
    EXPECT_FALSE(music.IsPlaying()) << "the frame goes on while the samples load";
    world.step(2);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(audio().sampleLoadingState(*audio().findEvent("event:/Music/Stage")), engine::AudioSampleState::loaded);
}

TEST_F(Emitter, PreloadOfSamplesThatFailGoesOnWithAWarning) {
    world.load(scene({emitter("broken", {{"Event", "event:/SFX/Broken"}, {"Preload", true}, {"PlayEvent", "ObjectStart"}})}));
    // The same three frames as a preload that succeeds: a failed load has to end the wait, or the
    // emitter would never start.
    world.step(3);
    EXPECT_EQ(plays("event:/SFX/Broken").size(), 1u);
    EXPECT_TRUE(world.log.contains("broken: the samples of event:/SFX/Broken did not load; the emitter starts without them"));
}

TEST_F(Emitter, TheObjectsLifeEventsPlayAndStopIt) {
    struct Case {
        const char* name;
        const char* playEvent;
        const char* stopEvent;
        bool playingAfterEnable;
        bool playingAfterDisable;
    };
    // In the second row the disable is what starts the sound, and with StopEvent "None" it goes on
    // although the object is inactive. In the third the stop is tied to the destroy, so a mere
    // disable must leave the loop alone.
    const Case cases[] = {
        {"plays on enable, stops on disable", "ObjectEnable", "ObjectDisable", true, false},
        {"plays on disable", "ObjectDisable", "None", false, true},
        {"plays on enable and keeps playing", "ObjectEnable", "ObjectDestroy", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeManager::FSoundList.clear();
        Json e = emitter("e", {{"Event", "event:/SFX/Wind"}, {"PlayEvent", c.playEvent}, {"StopEvent", c.stopEvent}});
        // The object starts inactive, so the setActive(true) below is its first enable and the
        // play can be checked right after the call, with no frame in between.
        e["active"] = false;
        engine::Scene& s = world.load(scene({e}));
        engine::GameObject& o = world.object("e");
        o.setActive(true);
        EXPECT_EQ(emitterOf("e").IsPlaying(), c.playingAfterEnable);
        o.setActive(false);
        EXPECT_EQ(emitterOf("e").IsPlaying(), c.playingAfterDisable);
        world.engine.scenes().unloadSceneNow(s);
    }
}

TEST_F(Emitter, ADestroyedEmitterLeavesTheListStopsItsLoopAndLetsItsOneShotPlayOut) {
    // StopEvent is "None" on both, so the way each sound ends comes from the emitter's own
    // clean-up and not from a configured stop.
    world.load(scene({emitter("wind", {{"Event", "event:/SFX/Wind"}, {"StopEvent", "None"}}),
                      emitter("click", {{"Event", "event:/SFX/Click"}, {"StopEvent", "None"}})}));
    emitterOf("wind").Play();
    emitterOf("click").Play();
    engine::destroy(world.object("wind"));
    engine::destroy(world.object("click"));
    // destroy() takes effect with the frame, so the step is needed before the list and the endings
    // are checked. The loop is faded out because nothing else would end it; the one-shot ends by
    // itself.
    world.step();
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    EXPECT_EQ(plays("event:/SFX/Wind").back().end, engine::AudioEnd::fadeOut);
    EXPECT_EQ(sounding("event:/SFX/Click"), 1);
    world.stepSeconds(0.5f);
    EXPECT_EQ(plays("event:/SFX/Click").back().end, engine::AudioEnd::playedOut);
}

TEST_F(Emitter, APlayOnDestroySoundsAfterTheObjectIsGone) {
    world.load(scene({emitter("crash", {{"Event", "event:/SFX/Click"}, {"PlayEvent", "ObjectDestroy"}})}));
    engine::destroy(world.object("crash"));
    world.step();
    EXPECT_EQ(sounding("event:/SFX/Click"), 1);
    // The play is made while the object is being destroyed, and the list must not keep an entry
    // for an emitter that is gone.
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
}

TEST_F(Emitter, StopAllStopsEveryPlayingInstanceAndSkipsDestroyedEmitters) {
    world.load(scene({emitter("a", {{"Event", "event:/Music/Stage"}}), emitter("b", {{"Event", "event:/SFX/Wind"}}),
                      emitter("c", {{"Event", "event:/SFX/Click"}}), emitter("d", {{"Event", "event:/SFX/Wind"}})}));
    for (const char* id : {"a", "b", "c", "d"}) emitterOf(id).Play();
    // Removed at once, with no frame run, so FSoundStop() meets the list right after one of its
    // emitters has died.
    engine::destroyImmediate(world.object("c"));
    RuntimeManager::FSoundStop();
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    for (const char* id : {"a", "b", "d"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(emitterOf(id).IsPlaying());
    }
    const size_t records = audio().history().size();
    // A second stop finds an empty list and must neither fail nor add to the history.
    RuntimeManager::FSoundStop();
    EXPECT_EQ(audio().history().size(), records);
}

/// A box "door" at the origin carrying the emitter, and a kinematic ball "mover" parked away.
std::string contactScene(bool trigger, Json emitterFields, const std::string& moverTag) {
    Json door = object("door", {component("BoxCollider", {{"isTrigger", trigger}, {"size", {2, 2, 2}}}),
                                component("StudioEventEmitter", std::move(emitterFields))});
    // Kinematic, so neither gravity nor the solid box moves the ball: it stays where the test puts
    // it. At x = 10 with radius 0.5 it is far from the door, so the contact begins when the test
    // moves it.
    Json mover = object("mover", {component("SphereCollider", {{"radius", 0.5f}}), component("Rigidbody", {{"isKinematic", true}})},
                        moverTag);
    mover["transform"] = {{"position", {10, 0, 0}}};
    return scene({door, mover});
}

TEST_F(Emitter, ContactsPlayAndStopItWhenTheirKindAndTheTagMatch) {
    // playingInside is checked while the ball overlaps the door and playingAfterLeaving once it is
    // back at x = 10.
    struct Case {
        const char* name;
        bool trigger;  // the door's collider is a trigger (else a solid box the mover bumps into)
        const char* playEvent;
        const char* stopEvent;
        const char* collisionTag;
        const char* moverTag;
        bool playingInside;
        bool playingAfterLeaving;
    };
    // An empty CollisionTag lets all comers through. A set tag is compared for trigger events
    // alone: with "PLAYER" asked for, an "NPC" is refused by the trigger door but still sets off
    // the solid one. The last two rows cross the kinds, and neither contact may start the sound.
    const Case cases[] = {
        {"a trigger entry plays and its exit stops", true, "TriggerEnter", "TriggerExit", "", "", true, false},
        {"a trigger exit plays", true, "TriggerExit", "None", "", "", false, true},
        {"a matching tag lets the entry through", true, "TriggerEnter", "TriggerExit", "PLAYER", "PLAYER", true, false},
        {"another tag is ignored", true, "TriggerEnter", "TriggerExit", "PLAYER", "NPC", false, false},
        {"a collision plays and its end stops", false, "CollisionEnter", "CollisionExit", "", "", true, false},
        {"the tag does not filter collisions", false, "CollisionEnter", "CollisionExit", "PLAYER", "NPC", true, false},
        {"a trigger emitter ignores collisions", false, "TriggerEnter", "None", "", "", false, false},
        {"a collision emitter ignores triggers", true, "CollisionEnter", "None", "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeManager::FSoundList.clear();
        engine::Scene& s = world.load(contactScene(c.trigger,
                                                   {{"Event", "event:/SFX/Wind"},
                                                    {"PlayEvent", c.playEvent},
                                                    {"StopEvent", c.stopEvent},
                                                    {"CollisionTag", c.collisionTag},
                                                    {"AllowFadeout", false}},
                                                   c.moverTag));
        // One frame with the ball outside, so that the move below is seen as an entry and the door
        // is known to be silent before it.
        world.step();
        StudioEventEmitter& door = emitterOf("door");
        EXPECT_FALSE(door.IsPlaying());
        // The box reaches from -1 to 1 along x and the ball now from 0.3 to 1.3, so they overlap.
        world.object("mover").transform().setPosition({0.8f, 0, 0});
        world.step(2);
        EXPECT_EQ(door.IsPlaying(), c.playingInside);
        world.object("mover").transform().setPosition({10, 0, 0});
        world.step(2);
        EXPECT_EQ(door.IsPlaying(), c.playingAfterLeaving);
        world.engine.scenes().unloadSceneNow(s);
    }
}

TEST_F(Emitter, A3DInstanceTakesTheVelocityOfTheEmittersRigidBody) {
    Json falling = emitter("falling", {{"Event", "event:/SFX/Wind"}});
    // The body is left at its defaults and so falls under gravity, gaining speed over the frames
    // below. "still" has no body and serves as the comparison.
    falling["components"].push_back(component("Rigidbody"));
    world.load(scene({falling, emitter("still", {{"Event", "event:/SFX/Wind"}})}));
    world.step();
    StudioEventEmitter& fallingEmitter = emitterOf("falling");
    fallingEmitter.Play();
    emitterOf("still").Play();
    world.step(10);
    const engine::Rigidbody& body = world.get<engine::Rigidbody>("falling");
    // Makes sure that the body is really moving; with a zero velocity the next check would pass
    // without the emitter passing anything on.
    ASSERT_LT(body.velocity.y, -1);
    EXPECT_EQ(audio().velocity(fallingEmitter.instance()), body.velocity);
    EXPECT_EQ(audio().velocity(emitterOf("still").instance()), engine::Vector3());
}

TEST_F(Emitter, TheStageStartTellsTheMusicTheSceneChangeIsOver) {
    // bgmEmitter is the link between the two objects. The emitter's own data sets "scenechange" to
    // 1, so the 0 checked at the end has to come from the manager's start in that same first
    // frame.
    world.load(scene({object("gm", {component("GameManager", {{"bgmEmitter", ref("music")}})}),
                      object("hub", {component("MovePoint")}),
                      emitter("music", {{"Event", "event:/Music/Stage"},
                                        {"soundType", "BGM"},
                                        {"PlayEvent", "ObjectStart"},
                                        {"Params", {{{"Name", "scenechange"}, {"Value", 1}}}}})}));
    world.step();
    StudioEventEmitter& music = emitterOf("music");
    ASSERT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(*audio().parameter(music.instance(), "scenechange"), 0);
}

} // namespace
} // namespace qmr::test
