// The components over the emitters: the tag-keyed sound table, the mute switch over subtrees, the
// listener's placement, footsteps, and the stage frame's saved mute settings.
#include "SoundScene.h"

#include "frame/FMODSound.h"
#include "frame/GameData.h"
#include "frame/TriggerFootFSound.h"
#include "frame/UISceneManager.h"
#include "frame/vantleTooth.h"

namespace qmr::test {
namespace {

class SoundTable : public SoundTest {
protected:
    FMODSoundManager& table() { return world.get<FMODSoundManager>("table"); }
    // The closing step matters: an entry with a caller gets its emitter at the first frame, so a
    // table is ready for use only after it. The "dead" parameter starts at 0, the value that tests
    // compare against for no change.
    void loadTable(Json calls, Json changes = Json::array()) {
        world.load(scene({object("table", {component("FMODSoundManager", {{"callList", calls}, {"changeList", changes}})}),
                          emitter("click", {{"Event", "event:/SFX/Click"}}),
                          emitter("music", {{"Event", "event:/Music/Stage"},
                                            {"Params", {{{"Name", "dead"}, {"Value", 0}}}}})}));
        world.step();
    }
};

TEST_F(SoundTable, SingleUseEntriesPlayOnceAndManyUseEntriesEveryTime) {
    loadTable({{{"tag", "once"}, {"studio", ref("click")}},
               {{"tag", "many"}, {"studio", ref("click")}, {"isMany", true}, {"playOne", true}}});
    for (int i = 0; i < 3; ++i) table().soundCall("once");
    EXPECT_EQ(plays("event:/SFX/Click").size(), 1u);
    // An entry is single-use unless it says `isMany`. Its first call clears `isEnable`, which is
    // why the other two calls added nothing.
    EXPECT_FALSE(table().callList[0].isEnable);
    for (int i = 0; i < 3; ++i) table().soundCall("many");
    // One play from "once" plus three from "many". No frame has been stepped in between, so the
    // first is still sounding too.
    EXPECT_EQ(sounding("event:/SFX/Click"), 4) << "PlayOne lets each one-shot play out";
    // A tag that is not in the table is ignored, and the total stays at four.
    table().soundCall("nothing");
    EXPECT_EQ(plays("event:/SFX/Click").size(), 4u);
}

TEST_F(SoundTable, AnimationEventsReachTheTableByName) {
    loadTable({{{"tag", "step"}, {"studio", ref("click")}}});
    // The call arrives by method name with a `std::string` argument, so both the name and the
    // parameter type of `soundCall` are part of what this route depends on.
    world.object("table").sendMessage("soundCall", std::string("step"));
    EXPECT_EQ(plays("event:/SFX/Click").size(), 1u);
}

TEST_F(SoundTable, ACopiedEmitterBelongsToTheTablesObject) {
    loadTable({{{"tag", "step"}, {"studio", ref("click")}, {"copyStudio", true}}});
    // The entry's own reference now points to the copy, so later calls by tag play that and leave
    // the shared emitter silent.
    StudioEventEmitter* copy = table().callList[0].studio.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &emitterOf("click"));
    EXPECT_EQ(&copy->gameObject(), &world.object("table"));
    EXPECT_EQ(copy->targetPos.get(), &world.object("table").transform());
    table().soundCall("step");
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_FALSE(emitterOf("click").IsPlaying());
}

TEST_F(SoundTable, ADuplicateTagKeepsItsFirstEntry) {
    // The two entries name different emitters, so the event that plays shows which of them was
    // kept.
    loadTable({{{"tag", "hit"}, {"studio", ref("click")}}, {{"tag", "hit"}, {"studio", ref("music")}}});
    table().soundCall("hit");
    EXPECT_EQ(plays("event:/SFX/Click").size(), 1u);
    EXPECT_TRUE(plays("event:/Music/Stage").empty());
    EXPECT_TRUE(world.log.contains("table: FMODSoundManager.callList lists the tag \"hit\" twice; the first entry is kept"));
}

TEST_F(SoundTable, ValueChangesSetTheParameterOnlyForTheirPlainKind) {
    loadTable(Json::array(),
              {{{"tag", "calm"}, {"valueSet", {{"studio", ref("music")}, {"parameterName", "dead"}, {"changeValue", 0.5}}}},
               {{"tag", "ramp"},
                {"valueSet", {{"studio", ref("music")}, {"changeType", "Timer"}, {"parameterName", "dead"}, {"changeValue", 1}}}}});
    // The Timer entry goes first, while the parameter is still at its initial 0; after "calm" has
    // written 0.5, an ignored change would be harder to tell.
    table().soundValue("ramp");
    EXPECT_FLOAT_EQ(emitterOf("music").getParameter("dead"), 0);
    EXPECT_FALSE(table().changeList[1].isEnable) << "the single-use entry is used up all the same";
    table().soundValue("calm");
    EXPECT_FLOAT_EQ(emitterOf("music").getParameter("dead"), 0.5f);
}

TEST_F(SoundTable, AnEntryWithoutAnEmitterIsLogged) {
    loadTable({{{"tag", "lost"}, {"copyStudio", true}}});
    // The missing emitter is reported twice: here while the table is set up, by index and tag, and
    // again by tag when the entry is called. The entry stays in the table in between.
    EXPECT_TRUE(world.log.contains("table: FMODSoundManager.callList entry 0 (tag \"lost\") has no emitter to copy"));
    table().soundCall("lost");
    EXPECT_TRUE(world.log.contains("table: FMODSoundManager entry \"lost\" has no emitter"));
}

TEST_F(SoundTable, AChangeWithACallerTakesTheCallersEmitterAtTheFirstFrame) {
    // The scene is spelled out because `loadTable` has no play call to refer to. The entry names
    // both a studio and a caller with different emitters, so the result shows that the caller's
    // wins.
    world.load(scene({object("table", {component("FMODSoundManager",
                                                 {{"changeList", {{{"tag", "calm"}, {"isMany", true},
                                                                   {"valueSet", {{"studio", ref("click")}, {"caller", ref("call")},
                                                                                 {"parameterName", "dead"}, {"changeValue", 0.5}}}}}}})}),
                      emitter("click", {{"Event", "event:/SFX/Click"}}),
                      emitter("music", {{"Event", "event:/Music/Stage"}, {"Params", {{{"Name", "dead"}, {"Value", 0}}}}}),
                      object("call", {component("ActionFMOD_PlayCall", {{"studio", ref("music")}})})}));
    world.step();
    EXPECT_EQ(table().changeList[0].valueSet.studio.get(), &emitterOf("music"));
    table().soundValue("calm");
    EXPECT_FLOAT_EQ(emitterOf("music").getParameter("dead"), 0.5f);
}

// `load` returns with the emitters already collected, so a test can go straight to the mute calls.
// Emitters without a "soundType" are treated as effects here, and "BGM" marks the music.
class SoundMute : public SoundTest {
protected:
    /// Roots "menu" (an effect and the music) and "fx" (an effect), with "menu" listed twice.
    FModSoundMute& load() {
        // "menu" has no emitter of its own; both sit on its children, so they are found only if
        // the collection goes down the subtree.
        Json menu = object("menu", {});
        menu["children"] = {emitter("button", {{"Event", "event:/SFX/Wind"}}),
                            emitter("music", {{"Event", "event:/Music/Stage"}, {"soundType", "BGM"}})};
        world.load(scene({object("mute", {component("FModSoundMute",
                                                     {{"targetList", {ref("menu"), ref("fx"), ref("menu")}}})}),
                          menu, emitter("fx", {{"Event", "event:/SFX/Wind"}})}));
        FModSoundMute& mute = world.get<FModSoundMute>("mute");
        // Runs the initialisation directly instead of waiting for a frame; this is what fills
        // `fmodEmitterList`.
        vantleTooth::initCall(&world.object("mute"));
        return mute;
    }
};

TEST_F(SoundMute, InitCollectsEveryEmitterOnce) {
    FModSoundMute& mute = load();
    EXPECT_TRUE(mute.isFirstSetting);
    ASSERT_EQ(mute.fmodEmitterList.size(), 3u) << "overlapping roots give no repeats";
    // The order follows the target list and then the children: "button" and "music" from "menu",
    // then "fx". The second mention of "menu" adds nothing.
    EXPECT_EQ(mute.fmodEmitterList[0].get(), &emitterOf("button"));
    EXPECT_EQ(mute.fmodEmitterList[1].get(), &emitterOf("music"));
    EXPECT_EQ(mute.fmodEmitterList[2].get(), &emitterOf("fx"));
}

TEST_F(SoundMute, MutingEffectsLeavesTheMusicAlone) {
    FModSoundMute& mute = load();
    // All three sound beforehand, so silence afterwards is the work of the mute call, and the
    // music shows that it was spared.
    for (const char* id : {"button", "music", "fx"}) emitterOf(id).Play();
    mute.EffectMuteOn();
    EXPECT_TRUE(emitterOf("button").isMute);
    EXPECT_FALSE(emitterOf("button").IsPlaying());
    EXPECT_FALSE(emitterOf("fx").IsPlaying());
    EXPECT_TRUE(emitterOf("music").IsPlaying());
    EXPECT_FALSE(emitterOf("music").isMute);

    mute.EffectMuteOff();
    EXPECT_FALSE(emitterOf("button").isMute);
    EXPECT_FALSE(emitterOf("button").IsPlaying()) << "effects are not restarted";
}

TEST_F(SoundMute, UnmutingMusicRestartsItUnlessTheSwitchStillMutes) {
    struct Case {
        const char* name;
        bool isMusic;
        bool playing;
    };
    const Case cases[] = {{"switch off: the music plays again", false, true}, {"switch on: it stays silent", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is static and would carry entries from the previous case into this one.
        RuntimeManager::FSoundList.clear();
        FModSoundMute& mute = load();
        emitterOf("music").Play();
        mute.BGMMuteOn();
        EXPECT_FALSE(emitterOf("music").IsPlaying());
        EXPECT_TRUE(emitterOf("music").isMute);
        // True means that music is muted. It is set after `BGMMuteOn`, so `BGMMuteOff` meets
        // exactly the value of the case.
        StudioEventEmitter::isMusic = c.isMusic;
        mute.BGMMuteOff();
        EXPECT_EQ(emitterOf("music").IsPlaying(), c.playing);
        EXPECT_EQ(emitterOf("music").isMute, c.isMusic);
        // Each case loads the same ids again, so the old scene has to go or lookups could find its
        // objects.
        world.engine.scenes().unloadSceneNow(*world.engine.scenes().findScene("Stage"));
    }
}

TEST_F(SoundMute, ADestroyedEmitterIsSkipped) {
    FModSoundMute& mute = load();
    // "fx" was collected during `load`, so the list still has an entry for an object that no
    // longer exists, and muting has to pass over it.
    engine::destroyImmediate(world.object("fx"));
    mute.EffectMuteOn();
    EXPECT_TRUE(emitterOf("button").isMute);
}

TEST_F(SoundTest, TheListenerFollowsItsParentAndTheMainCamera) {
    Json rig = object("rig", {});
    rig["transform"] = {{"position", {1, 2, 3}}};
    rig["children"] = {object("ears", {component("FMODSoundListener")})};
    Json camera = object("camera", {}, "MainCamera");
    // A yaw of 90 degrees turns the view from +z to +x, which is why the listener's forward x is
    // expected to be 1.
    camera["transform"] = {{"rotation", {0, 90, 0}}};
    world.load(scene({rig, camera}));
    world.step();
    engine::Transform& ears = world.object("ears").transform();
    // The parent moves after the first frame, so the check fails if the position is taken only
    // once at the start.
    world.object("rig").transform().setPosition({5, 0, -2});
    world.step();
    EXPECT_EQ(ears.position(), engine::Vector3(5, 0, -2));
    EXPECT_NEAR(ears.eulerAngles().y, 90, 1e-3);
    const engine::AudioListener listener = *audio().listener(0);
    EXPECT_NEAR(listener.position.x, 5, 1e-5);
    EXPECT_NEAR(listener.forward.x, 1, 1e-5) << "the audio system hears from there";
}

TEST_F(SoundTest, AListenerWithoutParentOrCameraSaysSo) {
    // The object sits at the root and no camera is tagged, so both sources are missing, and each
    // is expected to have its own message.
    world.load(scene({object("ears", {component("FMODSoundListener")})}));
    world.step(2);
    EXPECT_TRUE(world.log.contains("ears: FMODSoundListener has no parent to take its position from"));
    EXPECT_TRUE(world.log.contains("ears: FMODSoundListener finds no main camera to take its rotation from"));
}

class Footsteps : public SoundTest {
protected:
    // The emitter passed in is a template, which the component replaces with its own copy; the
    // step comes before the reference is returned. Tests reach the copy through `feet.studio`.
    TriggerFootFSound& load(Json fields) {
        fields["studio"] = ref("template");
        world.load(scene({object("model", {component("TriggerFootFSound", fields)}),
                          emitter("template", {{"Event", "event:/SFX/Step"}}), node("right", "right step"),
                          node("left", "left step")}));
        world.step();
        return world.get<TriggerFootFSound>("model");
    }
};

TEST_F(Footsteps, TheModelPlaysItsOwnCopyAtItself) {
    TriggerFootFSound& feet = load(Json::object());
    StudioEventEmitter* copy = feet.studio.get();
    ASSERT_NE(copy, &emitterOf("template"));
    EXPECT_EQ(&copy->gameObject(), &world.object("model"));
    EXPECT_EQ(copy->targetPos.get(), &world.object("model").transform());
    // The two method names lead to the same step sound, so one play is expected from each.
    world.object("model").sendMessage("RunSound");
    world.object("model").sendMessage("footCall");
    const auto steps = plays("event:/SFX/Step");
    ASSERT_EQ(steps.size(), 2u);
    // The second step cuts off the first, whose recorded end is therefore a fade-out and not a
    // natural finish.
    EXPECT_EQ(steps[0].end, engine::AudioEnd::fadeOut) << "each step stops the one before";
    EXPECT_FALSE(emitterOf("template").IsPlaying());
}

TEST_F(Footsteps, EachFootRunsItsActionWhenItHasOne) {
    struct Case {
        const char* name;
        Json fields;
        const char* foot;
        // The whole log expected from the call, not just a line in it: empty means that neither
        // the foot nor an action was reported.
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"a right step", {{"rightAction", ref("right")}, {"leftAction", ref("left")}}, "Right",
         {"오른발", "액션 발동 : right step"}},
        {"a left step", {{"rightAction", ref("right")}, {"leftAction", ref("left")}}, "Left",
         {"왼발", "액션 발동 : left step"}},
        {"a right step without its action", {{"leftAction", ref("left")}}, "Right", {}},
        {"an unknown foot", {{"rightAction", ref("right")}, {"leftAction", ref("left")}}, "Both", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerFootFSound& feet = load(c.fields);
        // Loading may have logged lines of its own, and the comparison below is exact.
        world.log.clear();
        // The scenes of earlier cases may have left plays behind, so only the increase is checked.
        const size_t before = plays("event:/SFX/Step").size();
        world.object("model").sendMessage("footCallAction", std::string(c.foot));
        EXPECT_EQ(world.logTexts(), c.log);
        EXPECT_EQ(plays("event:/SFX/Step").size(), before + 1) << "the step sounds in every case";
        EXPECT_TRUE(feet.studio->IsPlaying());
        world.engine.scenes().unloadSceneNow(*world.engine.scenes().findScene("Stage"));
    }
}

TEST_F(Footsteps, ADisabledModelOrOneWithoutAnEmitterIsSilent) {
    // The right action is set on purpose: without one, the foot's name would not be logged in any
    // case, and its absence at the end would prove nothing.
    TriggerFootFSound& feet = load({{"rightAction", ref("right")}});
    feet.setEnabled(false);
    feet.footCallAction("Right");
    feet.footCall();
    feet.setEnabled(true);
    // Now the component is enabled again but has no emitter; neither the sound nor the action may
    // run.
    feet.studio.reset();
    feet.footCallAction("Right");
    EXPECT_TRUE(plays("event:/SFX/Step").empty());
    EXPECT_FALSE(world.log.contains("오른발"));
}

TEST_F(SoundTest, TheStageFrameAppliesSavedMutesButNeverUnmutes) {
    struct Case {
        const char* name;
        // The first two are what the save holds. The third is the state of the static music switch
        // before the stage loads.
        bool savedMusic, savedEffect, switchMusicBefore;
        bool isMusic, isEffect;
    };
    // In the last row the switch is already on and the save holds no mute. It must stay on,
    // because the stage only ever turns a switch on from the save.
    const Case cases[] = {
        {"saved music mute", true, false, false, true, false},
        {"saved effect mute", false, true, false, false, true},
        {"nothing saved muted leaves a muted switch", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData data;
        data.IsMusicMute = c.savedMusic;
        data.IsEffectMute = c.savedEffect;
        // Both switches are static and keep the previous row's result, so each row sets them anew.
        StudioEventEmitter::isMusic = c.switchMusicBefore;
        StudioEventEmitter::isEffect = false;
        engine::Scene& hub = world.load(scene({object("hub", {component("UISceneManager")})}, "Hub"));
        // The stage finds the saved settings through the hub, so the hub has to be loaded and
        // given its data first. It holds the address of a local, so both scenes are unloaded
        // before `data` goes out of scope.
        UISceneManager::instens->gameData = &data;
        engine::Scene& stage = world.load(scene({object("gm", {component("GameManager")}),
                                                 emitter("music", {{"Event", "event:/Music/Stage"},
                                                                   {"soundType", "BGM"},
                                                                   {"PlayEvent", "ObjectStart"}})}));
        // The music starts by itself through "ObjectStart" in this frame, so the mute must already
        // be in force by then.
        world.step();
        EXPECT_EQ(StudioEventEmitter::isMusic, c.isMusic);
        EXPECT_EQ(StudioEventEmitter::isEffect, c.isEffect);
        EXPECT_EQ(emitterOf("music").IsPlaying(), !c.isMusic) << "the stage music obeys it from its first frame";
        world.engine.scenes().unloadSceneNow(stage);
        world.engine.scenes().unloadSceneNow(hub);
    }
}

} // namespace
} // namespace qmr::test
