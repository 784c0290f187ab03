/*
 * Three components work over the sound emitters. The table builds its tag maps on its first frame;
 * after that soundCall and soundValue look up a tag, use up its entry when it is single-use, and
 * play the emitter or set one parameter. The mute component gathers emitters from its roots when
 * initialised and then applies mute flags by sound type. The listener takes its position from its
 * parent and its rotation from the main camera. Emitters are held through references, so each use
 * first checks that the emitter still exists.
 */
#include "frame/FMODSound.h"

#include "actions/ActionSound.h"
#include "audio/AudioSystem.h"
#include "log/Log.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {

void FMODValueChangerSetting::describe(engine::Describer<FMODValueChangerSetting>& d) {
    using F = FMODValueChangerSetting;
    d.field("studio", &F::studio);
    d.field("caller", &F::caller);
    d.field("isStudioCopy", &F::isStudioCopy);
    d.field("studioCONTENT", &F::studioCONTENT);
    d.field("isPlay", &F::isPlay);
    d.field("changeType", &F::changeType);
    d.field("parameterName", &F::parameterName);
    d.field("changeValue", &F::changeValue);
    d.field("changeValueMax", &F::changeValueMax);
    d.field("time", &F::time);
    d.field("isRealTime", &F::isRealTime);
    d.field("minTarget", &F::minTarget);
    d.field("maxTarget", &F::maxTarget);
    d.field("unit", &F::unit);
    d.field("useValue", &F::useValue);
    d.field("action", &F::action);
}

void FMODSoundCallSet::describe(engine::Describer<FMODSoundCallSet>& d) {
    d.field("tag", &FMODSoundCallSet::tag);
    d.field("studio", &FMODSoundCallSet::studio);
    d.field("studioCONTENT", &FMODSoundCallSet::studioCONTENT);
    d.field("isEnable", &FMODSoundCallSet::isEnable);
    d.field("isMany", &FMODSoundCallSet::isMany);
    d.field("copyStudio", &FMODSoundCallSet::copyStudio);
    d.field("playOne", &FMODSoundCallSet::playOne);
}

void FMODSoundChangerSet::describe(engine::Describer<FMODSoundChangerSet>& d) {
    d.field("tag", &FMODSoundChangerSet::tag);
    d.field("valueSet", &FMODSoundChangerSet::valueSet);
    d.field("isEnable", &FMODSoundChangerSet::isEnable);
    d.field("isMany", &FMODSoundChangerSet::isMany);
}

// ---- FMODSoundManager ----

namespace {

// Keeps the first index of a tag. For a list tagged "a", "b", "a" the map ends as a to 0 and b to
// 1, and entry 2 cannot be reached by tag.
void enter(engine::SerializedMap<std::string, int32_t>& map, const std::string& tag, size_t index,
           const std::string& owner, const char* list) {
    if (map.contains(tag)) {
        engine::log::warning("{}: FMODSoundManager.{} lists the tag \"{}\" twice; the first entry is kept", owner, list,
                             tag);
        return;
    }
    map.entries.emplace_back(tag, static_cast<int32_t>(index));
}

// The entry of `tag` when it is usable, after using it up when it is single-use.
template <class Set> Set* take(std::vector<Set>& list, const engine::SerializedMap<std::string, int32_t>& map,
                               const std::string& tag) {
    const int32_t* index = map.find(tag);
    // The map stores positions, not pointers. The range check covers a list that was shortened
    // after start, but reordering the list would make a tag reach a different entry.
    if (!index || *index < 0 || static_cast<size_t>(*index) >= list.size()) return nullptr;
    Set& entry = list[static_cast<size_t>(*index)];
    if (!entry.isEnable) return nullptr;
    // With isMany false this turns the entry off, so the next take of the tag returns null; with
    // isMany true it stays on. The use counts before the caller has looked at the emitter or the
    // change type.
    entry.isEnable = entry.isMany;
    return &entry;
}

} // namespace

void FMODSoundManager::start() {
    // enter keeps what is already in a map, so entries left from before would win over the current
    // lists.
    tagList.entries.clear();
    changeTagLIst.entries.clear();
    for (size_t i = 0; i < callList.size(); ++i) {
        FMODSoundCallSet& entry = callList[i];
        if (entry.copyStudio) {
            if (!entry.studio) {
                engine::log::error("{}: FMODSoundManager.callList entry {} (tag \"{}\") has no emitter to copy", name(), i,
                                   entry.tag);
            } else if (StudioEventEmitter* copy = vantleTooth::CopyComponent(entry.studio.get(), &gameObject())) {
                copy->targetPos = &transform();
                // From here on the tag plays this object's own copy, and the source emitter is
                // left alone. If CopyComponent returns null, the entry keeps the source emitter.
                entry.studio = copy;
            }
        }
        // The tag is entered even when there was no emitter to copy, so a later soundCall logs the
        // missing emitter and does not treat the tag as unknown.
        enter(tagList, entry.tag, i, name(), "callList");
    }
    for (size_t i = 0; i < changeList.size(); ++i) {
        FMODValueChangerSetting& set = changeList[i].valueSet;
        // The caller's emitter is read once, here, and replaces whatever studio held. Giving the
        // caller another emitter later does not reach this table.
        if (ActionFMOD_PlayCall* caller = set.caller.get()) set.studio = caller->studio;
        enter(changeTagLIst, changeList[i].tag, i, name(), "changeList");
    }
}

void FMODSoundManager::soundCall(const std::string& tag) {
    FMODSoundCallSet* entry = take(callList, tagList, tag);
    if (!entry) return;
    StudioEventEmitter* studio = entry->studio.get();
    if (!studio) {
        engine::log::error("{}: FMODSoundManager entry \"{}\" has no emitter", name(), tag);
        return;
    }
    if (entry->playOne) studio->PlayOne();
    else studio->Play();
}

void FMODSoundManager::soundValue(const std::string& tag) {
    FMODSoundChangerSet* entry = take(changeList, changeTagLIst, tag);
    // Only the None type goes on to SetParameter; time, unit and changeValueMax play no part in
    // this table.
    if (!entry || entry->valueSet.changeType != FMODChangeType::None) return;
    StudioEventEmitter* studio = entry->valueSet.studio.get();
    if (!studio) {
        engine::log::error("{}: FMODSoundManager change \"{}\" has no emitter", name(), tag);
        return;
    }
    studio->SetParameter(entry->valueSet.parameterName, entry->valueSet.changeValue);
}

void FMODSoundManager::describe(engine::Describer<FMODSoundManager>& d) {
    d.field("callList", &FMODSoundManager::callList);
    d.field("changeList", &FMODSoundManager::changeList);
    d.state("tagList", &FMODSoundManager::tagList);
    d.state("changeTagLIst", &FMODSoundManager::changeTagLIst);
    d.method("soundCall", &FMODSoundManager::soundCall);
    d.method("soundValue", &FMODSoundManager::soundValue);
}
QMR_REGISTER(FMODSoundManager);

// ---- FModSoundMute ----

void FModSoundMute::init() { firstSetting(); }

// Can run more than once: the list is not cleared and known emitters are skipped, so a further
// call only adds emitters that have appeared under the roots since. With roots A and A's child B,
// the emitters under B are found twice but listed once.
void FModSoundMute::firstSetting() {
    isFirstSetting = true;
    for (size_t i = 0; i < targetList.size(); ++i) {
        engine::Transform* root = targetList[i].get();
        if (!root) {
            // An unset root is reported and passed over, so the remaining roots are still
            // collected.
            engine::log::error("{}: FModSoundMute.targetList entry {} is not set", name(), i);
            continue;
        }
        std::vector<StudioEventEmitter*> found;
        vantleTooth::getChildsComponent(*root, found);
        // Overlapping roots would list an emitter twice and play it twice.
        for (StudioEventEmitter* e : found)
            if (std::find(fmodEmitterList.begin(), fmodEmitterList.end(), e) == fmodEmitterList.end())
                fmodEmitterList.emplace_back(e);
    }
}

// Walks a copy of the list, so a change to fmodEmitterList while f runs cannot invalidate the
// loop. Destroyed emitters give null and are skipped, and soundType is read on each call, not when
// the emitter was collected.
template <class F> void FModSoundMute::forEach(FMODSoundType type, F&& f) {
    const std::vector<engine::Ref<StudioEventEmitter>> snapshot = fmodEmitterList;
    for (const engine::Ref<StudioEventEmitter>& e : snapshot)
        if (StudioEventEmitter* emitter = e.get(); emitter && emitter->soundType == type) f(*emitter);
}

void FModSoundMute::EffectMuteOn() {
    forEach(FMODSoundType::EFFECT, [](StudioEventEmitter& e) {
        e.isMute = true;
        e.Stop();
    });
}

void FModSoundMute::EffectMuteOff() {
    forEach(FMODSoundType::EFFECT, [](StudioEventEmitter& e) {
        // Takes the value of the shared switch, not plain false: while isEffect is true the
        // emitter stays muted.
        e.isMute = StudioEventEmitter::isEffect;
        e.Stop();
    });
}

void FModSoundMute::BGMMuteOn() {
    forEach(FMODSoundType::BGM, [](StudioEventEmitter& e) {
        e.isMute = true;
        e.Stop();
    });
}

void FModSoundMute::BGMMuteOff() {
    forEach(FMODSoundType::BGM, [](StudioEventEmitter& e) {
        // Here too a true switch means muted. The flag is set before Play, so playback starts with
        // the new value already in place.
        e.isMute = StudioEventEmitter::isMusic;
        e.Play();
    });
}

void FModSoundMute::describe(engine::Describer<FModSoundMute>& d) {
    d.field("targetList", &FModSoundMute::targetList);
    d.state("fmodEmitterList", &FModSoundMute::fmodEmitterList);
    d.state("isFirstSetting", &FModSoundMute::isFirstSetting);
    d.method("init", &FModSoundMute::init);
    d.method("firstSetting", &FModSoundMute::firstSetting);
    d.method("EffectMuteOn", &FModSoundMute::EffectMuteOn);
    d.method("EffectMuteOff", &FModSoundMute::EffectMuteOff);
    d.method("BGMMuteOn", &FModSoundMute::BGMMuteOn);
    d.method("BGMMuteOff", &FModSoundMute::BGMMuteOff);
}
QMR_REGISTER(FModSoundMute);

// ---- FMODSoundListener ----

void FMODSoundListener::start() {
    _transform = &transform();
    // Both sources are looked up once. Moving this object to another parent, or tagging another
    // camera later, does not change what lateUpdate follows.
    posTran = transform().parent();
    engine::GameObject* camera = engine::GameObject::findWithTag("MainCamera");
    rotTran = camera ? &camera->transform() : nullptr;
    if (!posTran) engine::log::error("{}: FMODSoundListener has no parent to take its position from", name());
    if (!rotTran) engine::log::error("{}: FMODSoundListener finds no main camera to take its rotation from", name());
    // The listener is attached even when a source is missing; lateUpdate then leaves that part of
    // the placement unwritten.
    engine::AudioSystem::current().attachListener(0, transform());
}

void FMODSoundListener::lateUpdate() {
    engine::Transform* own = _transform.get();
    if (!own) return;
    // Writing the parent's position every frame overrides any offset this object had from it. Each
    // source is checked separately, so losing the camera does not stop the position from
    // following.
    if (engine::Transform* p = posTran.get()) own->setPosition(p->position());
    if (engine::Transform* r = rotTran.get()) own->setRotation(r->rotation());
}

// All three references are found by start, so they are listed as state and not as fields.
void FMODSoundListener::describe(engine::Describer<FMODSoundListener>& d) {
    d.state("_transform", &FMODSoundListener::_transform);
    d.state("posTran", &FMODSoundListener::posTran);
    d.state("rotTran", &FMODSoundListener::rotTran);
}
QMR_REGISTER(FMODSoundListener);

} // namespace qmr
