/*
 * Runs the sound and vibration steps of an action chain. The engine-audio kinds look up the
 * scene's manager at the moment of use and hand it their clips or volume changes, then chain at
 * once or through a timed routine. The emitter kinds work on emitter components directly: one
 * plays and stops an emitter, the other drives its parameters and may borrow the emitter that the
 * first one holds. That emitter can be swapped at creation for a shared one or a copy, so the
 * parameter node settles its own emitters at its first run. Delays and ramps are routines that go
 * on after the action call has returned.
 */
#include "actions/ActionSound.h"

#include "audio/AudioSource.h"
#include "core/Engine.h"
#include "frame/GameData.h"
#include "frame/StudioEventEmitter.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"

namespace qmr {

namespace {

// Logged by the list-driven sound kinds when their list is empty.
constexpr const char* noListLine = "양심적으로 음악 리스트는 작성해서 와야지 켜주고 뭐하고 디제잉하고 레릿고!";

// Fetched anew at each use and possibly null, so callers test it before playing.
SoundManagerDummy* manager() { return SoundManagerDummy::instens.get(); }

} // namespace

// ---- ActionSound ----

void ActionSound::action() {
    engine::AudioClip* c = clip.get();
    if (!c) {
        // Nothing to play and no length to wait for.
        engine::log::error("{}: ActionSound.clip is not set; nothing plays", name());
        actionBase();
        return;
    }
    // Playing depends on a manager but the chain step below does not: without one, a node with
    // waitAciton still waits out the clip's length.
    if (SoundManagerDummy* m = manager()) m->playEffect(c, changer, loop, rePlay);
    // The wait is one clip length whatever loop says: a looping clip of 2.5 seconds still chains
    // after 2.5 seconds.
    if (waitAciton) startRoutine(waitAction(c->length));
    else actionBase();
}

void ActionSound::describe(engine::Describer<ActionSound>& d) {
    d.base<ActionEvent>();
    d.field("clip", &ActionSound::clip);
    d.field("changer", &ActionSound::changer);
    d.field("loop", &ActionSound::loop);
    d.field("rePlay", &ActionSound::rePlay);
    d.field("waitAciton", &ActionSound::waitAciton);
}
QMR_REGISTER(ActionSound);

// ---- ActionSoundChanger ----

void ActionSoundChanger::action() {
    // The return comes before the chain step, so an empty list ends the chain here.
    if (list.empty()) {
        engine::log::info(noListLine);
        return;
    }
    if (SoundManagerDummy* m = manager())
        for (const SubSoundChangerSet& entry : list) m->soundSizeChanger(entry.changer, entry.type, entry.remove, entry.layer);
    // Here waitAciton is a number of seconds, not the flag it is in ActionSound. Even 0 goes
    // through the routine, which is why chainsAtOnce answers false.
    startRoutine(waitAction(waitAciton));
}

void ActionSoundChanger::SubSoundChangerSet::describe(engine::Describer<SubSoundChangerSet>& d) {
    d.field("layer", &SubSoundChangerSet::layer);
    d.field("changer", &SubSoundChangerSet::changer);
    d.field("type", &SubSoundChangerSet::type);
    d.field("remove", &SubSoundChangerSet::remove);
}

void ActionSoundChanger::describe(engine::Describer<ActionSoundChanger>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionSoundChanger::list);
    d.field("waitAciton", &ActionSoundChanger::waitAciton);
}
QMR_REGISTER(ActionSoundChanger);

// ---- ActionSoundSubEffect ----

bool ActionSoundSubEffect::isEffectMute = false;
bool ActionSoundSubEffect::isFirstSetting = false;

// A stored true counts as muted; with nothing stored, effects are not muted.
bool ActionSoundSubEffect::savedEffectMute() {
    engine::SaveStore& store = engine::SaveStore::current();
    return store.exists(GameData::isEffect) && store.load<bool>(GameData::isEffect, false);
}

void ActionSoundSubEffect::awake() {
    // The flag is static, so one read serves all nodes of this kind, and later creations leave the
    // shared value alone.
    if (isFirstSetting) return;
    isEffectMute = savedEffectMute();
    isFirstSetting = true;
}

void ActionSoundSubEffect::action() {
    // Read at every run: a setting changed during the run holds from the next run on.
    isEffectMute = savedEffectMute();
    // Tested before the empty-list check, so a muted node chains even when its list is empty.
    // waitAciton is not waited for on this path.
    if (isEffectMute) {
        ActionEvent::action();
        return;
    }
    if (list.empty()) {
        engine::log::info(noListLine);
        return;
    }
    if (SoundManagerDummy* m = manager()) {
        // Looked up once for the whole list. The manager call with a source is a separate
        // overload, so a null source must take the other call instead of being passed on.
        engine::AudioSource* own = source.get();
        for (const SubEffectCallSet& entry : list) {
            if (own) m->playEffect(entry.layer, entry.clip.get(), entry.changer, entry.loop, entry.rePlay, entry.remove, own);
            else m->playEffect(entry.layer, entry.clip.get(), entry.changer, entry.loop, entry.rePlay, entry.remove);
        }
    }
    startRoutine(waitAction(waitAciton));
}

void ActionSoundSubEffect::SubEffectCallSet::describe(engine::Describer<SubEffectCallSet>& d) {
    d.field("layer", &SubEffectCallSet::layer);
    d.field("clip", &SubEffectCallSet::clip);
    d.field("changer", &SubEffectCallSet::changer);
    d.field("loop", &SubEffectCallSet::loop);
    d.field("rePlay", &SubEffectCallSet::rePlay);
    d.field("remove", &SubEffectCallSet::remove);
}

void ActionSoundSubEffect::describe(engine::Describer<ActionSoundSubEffect>& d) {
    d.base<ActionEvent>();
    d.field("source", &ActionSoundSubEffect::source);
    d.field("list", &ActionSoundSubEffect::list);
    d.field("waitAciton", &ActionSoundSubEffect::waitAciton);
}
QMR_REGISTER(ActionSoundSubEffect);

// ---- ActionSoundSubEffectMulti ----

void ActionSoundSubEffectMulti::action() {
    if (list.empty()) {
        engine::log::info(noListLine);
        return;
    }
    if (SoundManagerDummy* m = manager()) {
        engine::AudioSource* own = source.get();
        for (const SubEffectMultiCallSet& entry : list) {
            // The entry itself goes in where the single-clip kind passes a clip, so the manager
            // receives the whole clip set.
            if (own) m->playEffect(entry.layer, entry, entry.changer, entry.loop, entry.rePlay, entry.remove, own);
            else m->playEffect(entry.layer, entry, entry.changer, entry.loop, entry.rePlay, entry.remove);
        }
    }
    startRoutine(waitAction(waitAciton));
}

void ActionSoundSubEffectMulti::describe(engine::Describer<ActionSoundSubEffectMulti>& d) {
    d.base<ActionEvent>();
    d.field("source", &ActionSoundSubEffectMulti::source);
    d.field("list", &ActionSoundSubEffectMulti::list);
    d.field("waitAciton", &ActionSoundSubEffectMulti::waitAciton);
}
QMR_REGISTER(ActionSoundSubEffectMulti);

// ---- ActionFMOD_PlayCall ----

void ActionFMOD_PlayCall::awake() {
    ActionFMOD_PlayCall* other = reciveStudio.get();
    // The shared emitter wins over copyStudio and targetPos, which are then not applied. It is
    // read as it stands now, so a copy made by the other node is shared only if that node's awake
    // ran earlier. A node without an emitter falls through to the cases below.
    if (other && other->studio) {
        studio = other->studio;
    } else if (copyStudio) {
        engine::Transform* at = targetPos ? targetPos.get() : &transform();
        // The copy is added to the object it follows, targetPos's or else this node's own. If no
        // copy comes back, studio keeps the emitter it had.
        if (StudioEventEmitter* copy = vantleTooth::CopyComponent(studio.get(), &at->gameObject())) {
            copy->targetPos = at;
            studio = copy;
        }
    } else if (engine::Transform* at = targetPos.get()) {
        // No copy is made here, so the emitter itself is redirected, and whatever else uses it
        // hears it from the new place too.
        if (StudioEventEmitter* e = studio.get()) e->targetPos = at;
    }
    ActionEvent::awake();
}

void ActionFMOD_PlayCall::action() {
    if (!isUseCheck) {
        // A waitTime of 0 or less plays inside this call. Either way useChange below runs without
        // waiting for the sound.
        if (waitTime > 0) startRoutine(playLater(waitTime));
        else playCall();
    } else {
        stopCall();
    }
    useChange();
}

engine::Routine ActionFMOD_PlayCall::playLater(float delay) {
    co_await engine::seconds(delay);
    // The emitter and isPlayOne are read after the delay, so a change made during the wait counts.
    playCall();
}

// Also registered as a method, like stopCall. Neither touches isUseCheck, so a direct call leaves
// the toggle's turn as it was: after a direct playCall on an unused node, the next action plays
// again instead of stopping.
void ActionFMOD_PlayCall::playCall() {
    StudioEventEmitter* e = studio.get();
    if (!e) {
        engine::log::info("STUDIO가 등록되어있지 않습니다{}", name());
        return;
    }
    if (isPlayOne) e->PlayOne();
    else e->Play();
}

void ActionFMOD_PlayCall::stopCall() {
    if (StudioEventEmitter* e = studio.get()) e->Stop();
}

void ActionFMOD_PlayCall::describe(engine::Describer<ActionFMOD_PlayCall>& d) {
    d.base<ActionEvent>();
    d.field("reciveStudio", &ActionFMOD_PlayCall::reciveStudio);
    d.field("targetPos", &ActionFMOD_PlayCall::targetPos);
    d.field("studio", &ActionFMOD_PlayCall::studio);
    d.field("studioCONTENT", &ActionFMOD_PlayCall::studioCONTENT);
    d.field("copyStudio", &ActionFMOD_PlayCall::copyStudio);
    d.field("isPlayOne", &ActionFMOD_PlayCall::isPlayOne);
    d.field("waitTime", &ActionFMOD_PlayCall::waitTime);
    d.method("playCall", &ActionFMOD_PlayCall::playCall);
    d.method("stopCall", &ActionFMOD_PlayCall::stopCall);
}
QMR_REGISTER(ActionFMOD_PlayCall);

// ---- ActionFMOD_ChangeValue ----

void ActionFMOD_ChangeValue::action() {
    // Must happen once only: a second firstSet could add further emitter copies and would send
    // Rotate entries back to their start.
    if (!isFirstSet) {
        firstSet();
        isFirstSet = true;
    }
    changerCall();
    actionBase();
}

void ActionFMOD_ChangeValue::firstSet() {
    for (FMODValueChangerSetting& entry : changerList) {
        ActionFMOD_PlayCall* caller = entry.caller.get();
        // Read at the first run because the caller may replace its emitter in awake. A differing
        // emitter is taken over even when it is null, and the entry is then skipped in
        // changerCall. If both already match, the copy branch can still apply.
        if (caller && caller->studio.get() != entry.studio.get()) {
            entry.studio = caller->studio;
        } else if (entry.isStudioCopy && entry.studio) {
            if (StudioEventEmitter* copy = vantleTooth::CopyComponent(entry.studio.get(), &gameObject())) {
                copy->targetPos = &transform();
                entry.studio = copy;
            }
        }
        // Outside the branches above, so a Rotate entry gets its start value wherever its emitter
        // came from.
        if (entry.changeType == FMODChangeType::Rotate) entry.useValue = entry.changeValue;
    }
}

void ActionFMOD_ChangeValue::changerCall() {
    for (size_t i = 0; i < changerList.size(); ++i) {
        // A reference, because Rotate keeps its progress in the entry between runs.
        FMODValueChangerSetting& entry = changerList[i];
        StudioEventEmitter* studio = entry.studio.get();
        if (!studio) {
            engine::log::error("{}: ActionFMOD_ChangeValue.changerList entry {} has no emitter; it is skipped", name(), i);
            continue;
        }
        switch (entry.changeType) {
        case FMODChangeType::None:
            // The parameter is set at once even when the play is delayed; time holds back just the
            // play.
            studio->SetParameter(entry.parameterName, entry.changeValue);
            if (entry.isPlay) {
                if (entry.time > 0) startRoutine(playLater(studio, entry.time));
                else studio->Play();
            }
            break;
        case FMODChangeType::Timer: startRoutine(timerChange(studio, entry)); break;
        case FMODChangeType::Range: break;
        case FMODChangeType::Rotate:
            if (entry.isPlay) studio->Play();
            // Sends the current value, then prepares the next. With changeValue 0, unit 1 and
            // changeValueMax 2, successive runs send 0, 1, 2, 0: the maximum itself is still sent,
            // since only a value above it wraps.
            studio->SetParameter(entry.parameterName, entry.useValue);
            entry.useValue += entry.unit;
            if (entry.useValue > entry.changeValueMax) entry.useValue = entry.changeValue;
            break;
        case FMODChangeType::Power: studio->SetParameter(entry.parameterName, entry.useValue); break;
        case FMODChangeType::DelayTime: startRoutine(delayChange(studio, entry)); break;
        }
    }
}

// Both parameters are taken by value because the routine outlives the loop that starts it; later
// edits to changerList do not reach a running ramp. The emitter is fetched again at each step, and
// a null one is passed over while the time runs on.
engine::Routine ActionFMOD_ChangeValue::timerChange(engine::Ref<StudioEventEmitter> studio, FMODValueChangerSetting set) {
    float elapsed = 0;
    // With a time of 0 or less the loop is skipped, which also avoids dividing by zero, and the
    // end value is set at once. Time is added before the value is sent: from 0 to 10 over 2
    // seconds, a first step of 0.5 sends 2.5.
    while (elapsed < set.time) {
        const engine::Time& clock = engine::Engine::current().time();
        elapsed += set.isRealTime ? clock.unscaledDeltaTime() : clock.deltaTime();
        // Not clamped: the last step may pass the end by up to one frame before the end is set.
        if (StudioEventEmitter* e = studio.get())
            e->SetParameter(set.parameterName, set.changeValue + (set.changeValueMax - set.changeValue) * elapsed / set.time);
        co_await vantleTooth::WaitFrame();
    }
    if (StudioEventEmitter* e = studio.get()) e->SetParameter(set.parameterName, set.changeValueMax);
}

engine::Routine ActionFMOD_ChangeValue::delayChange(engine::Ref<StudioEventEmitter> studio, FMODValueChangerSetting set) {
    if (StudioEventEmitter* e = studio.get()) {
        // The first value goes in before the play, so the sound starts with it; changeValueMax
        // follows after the wait.
        e->SetParameter(set.parameterName, set.changeValue);
        if (set.isPlay) e->Play();
    }
    co_await engine::seconds(set.time);
    if (StudioEventEmitter* e = studio.get()) e->SetParameter(set.parameterName, set.changeValueMax);
}

engine::Routine ActionFMOD_ChangeValue::playLater(engine::Ref<StudioEventEmitter> studio, float delay) {
    co_await engine::seconds(delay);
    if (StudioEventEmitter* e = studio.get()) e->Play();
}

void ActionFMOD_ChangeValue::describe(engine::Describer<ActionFMOD_ChangeValue>& d) {
    d.base<ActionEvent>();
    d.field("changerList", &ActionFMOD_ChangeValue::changerList);
    d.state("isFirstSet", &ActionFMOD_ChangeValue::isFirstSet);
}
QMR_REGISTER(ActionFMOD_ChangeValue);

// ---- ActionCallViblation ----

void ActionCallViblation::action() {
    // A useTime of 0 or less gives the single pulse.
    if (useTime > 0) startRoutine(pulses());
    else engine::Haptics::current().pulse(viblationType);
    actionBase();
}

engine::Routine ActionCallViblation::pulses() {
    float elapsed = 0;
    while (elapsed < useTime) {
        // A stopped clock neither pulses nor uses up the stream's time.
        if (const float dt = engine::Engine::current().time().deltaTime(); dt > 0) {
            // Time is counted before the loop test, so steps of 0.25 with a useTime of 1 give four
            // pulses.
            elapsed += dt;
            engine::Haptics::current().pulse(viblationType);
        }
        // Waits outside the test above: with a stopped clock the loop would otherwise spin without
        // ever yielding the frame.
        co_await vantleTooth::WaitFrame();
    }
}

void ActionCallViblation::describe(engine::Describer<ActionCallViblation>& d) {
    d.base<ActionEvent>();
    d.field("viblationType", &ActionCallViblation::viblationType);
    d.field("useTime", &ActionCallViblation::useTime);
}
QMR_REGISTER(ActionCallViblation);

} // namespace qmr
