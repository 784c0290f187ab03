/*
 * Keeps saved progress and settings in step between the fields in memory and tagged entries of the
 * save store. loadData fills the fields at start-up, each setter changes a field and writes its
 * own entry at once, and SaveData writes five entries together. The mute setters also drive the
 * static switches of StudioEventEmitter; loadData fills only the fields and leaves those switches
 * alone.
 */
#include "frame/GameData.h"

#include "log/Log.h"
#include "frame/StudioEventEmitter.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"

namespace qmr {

namespace {

engine::SaveStore& store() { return engine::SaveStore::current(); }

// A value that is missing or cannot be read keeps what the field holds.
template <class T> void loadInto(const char* address, T& field) {
    if (std::optional<T> v = store().load<T>(address)) field = *v;
}

} // namespace

void GameData::loadData() {
    engine::log::info("초기 데이터 불러오기");
    if (!store().exists(fileName)) {
        engine::log::info("파일이 없어요");
        SaveData();
    }
    loadInto(oneStageLockOff, OneStageLockOff);
    loadInto(twoStageLockOff, TwoStageLockOff);
    loadInto(languageCode, LanguageCode);
    loadInto(isMusic, IsMusicMute);
    loadInto(isEffect, IsEffectMute);
}

void GameData::SaveData() {
    engine::SaveStore& s = store();
    s.save(oneStageLockOff, OneStageLockOff);
    s.save(twoStageLockOff, TwoStageLockOff);
    s.save(languageCode, LanguageCode);
    s.save(isMusic, IsMusicMute);
    s.save(isEffect, IsEffectMute);
}

// True means the first-run settings have already been written, so inGameJoin calls firstSetting
// only on false.
bool GameData::IsFirstSetting() {
    engine::SaveStore& s = store();
    return s.exists(isFirstSetting) && s.load<bool>(isFirstSetting, false);
}

void GameData::firstSetting() {
    store().save(isFirstSetting, true);
    OneStageLockOff = StageNum::TEMPLE;
    TwoStageLockOff = StageNum::NONE;
    SaveData();
}

void GameData::inGameJoin() {
    if (!IsFirstSetting()) firstSetting();
}

void GameData::setStageNum(StageNum stageNum, bool twoPlay) {
    StageNum& unlocked = twoPlay ? TwoStageLockOff : OneStageLockOff;
    // Compares the enum numbers, so stages must be numbered in unlock order. From NONE (-1), stage
    // 0 gives -1 >= 0, false, and is stored; asking for stage 0 again returns here without a
    // write.
    if (static_cast<int32_t>(unlocked) >= static_cast<int32_t>(stageNum)) return;
    unlocked = stageNum;
    store().save(twoPlay ? twoStageLockOff : oneStageLockOff, unlocked);
}

std::optional<std::string> GameData::getStageName(StageNum stageNumber) const {
    if (const std::string* name = stageName.find(stageNumber)) return *name;
    return std::nullopt;
}

void GameData::changeLanguage(int code) {
    LanguageCode = static_cast<Language>(code);
    store().save(languageCode, static_cast<int32_t>(code));
}

void GameData::setMusic(bool value) {
    // True means muted here as well, despite the switch's name: the same value goes into
    // IsMusicMute.
    StudioEventEmitter::isMusic = value;
    IsMusicMute = value;
    store().save(isMusic, value);
}

void GameData::setEffect(bool value) {
    StudioEventEmitter::isEffect = value;
    IsEffectMute = value;
    store().save(isEffect, value);
}

void GameData::describe(engine::Describer<GameData>& d) {
    d.field("OneStageLockOff", &GameData::OneStageLockOff);
    d.field("TwoStageLockOff", &GameData::TwoStageLockOff);
    // IsReviewCall and stageName are described but have no save entry, so loadData never changes
    // them.
    d.field("IsReviewCall", &GameData::IsReviewCall);
    d.field("LanguageCode", &GameData::LanguageCode);
    d.field("stageName", &GameData::stageName);
    d.field("IsMusicMute", &GameData::IsMusicMute);
    d.field("IsEffectMute", &GameData::IsEffectMute);
}
QMR_REGISTER(GameData);

} // namespace qmr
