#pragma once
// Saved progress and settings, held in memory by the hub for the whole run, with the map from
// stage to scene name. The values designers store in the asset are the first-run values: a first
// run writes them to the new save file. Fields are authoritative in memory; each setter saves the
// one entry it changes.
#include "core/Asset.h"
#include "frame/Language.h"
#include "frame/SceneMaps.h"
#include "frame/StageNum.h"

#include <optional>
#include <string>

namespace qmr {

class GameData : public engine::Asset {
public:
    // Save addresses ("file?tag=key") of this data.
    static constexpr const char* sceneSectionTag = "saveDataStage?tag={0}";
    static constexpr const char* fileName = "saveData";
    static constexpr const char* loginTag = "saveData?tag=login";
    static constexpr const char* isFirstSetting = "saveData?tag=IsFirstSetting";
    static constexpr const char* oneStageLockOff = "saveData?tag=oneStageLockOff";
    static constexpr const char* twoStageLockOff = "saveData?tag=twoStageLockOff";
    static constexpr const char* languageCode = "saveData?tag=languageCode";
    static constexpr const char* isMusic = "saveData?tag=isMusic";
    static constexpr const char* isEffect = "saveData?tag=isEffect";
    static constexpr const char* isClear = "saveData?tag=isClear";

    StageNum OneStageLockOff = StageNum::TEMPLE;  // furthest stage unlocked in the first play-through
    StageNum TwoStageLockOff = StageNum::NONE;    // the same for the second; -1: not begun
    bool IsReviewCall = false;                    // never show the review prompt
    Language LanguageCode = Language::ENG;
    StageNumStringDictionary stageName;  // stage to scene name
    bool IsMusicMute = false;
    bool IsEffectMute = false;

    /// Start-up load: creates the save file from these values when there is none, then reads the
    /// five saved values. An entry that is missing, of another type or unreadable leaves its field
    /// as it is (the store logs the last two).
    void loadData();
    /// Saves the two unlocked stages, the language and both mute flags, in that order.
    void SaveData();
    /// The saved first-setting flag; false when it was never saved.
    bool IsFirstSetting();
    /// First-run settings: the flag saved true, unlocked stages back to TEMPLE and -1, then SaveData.
    void firstSetting();
    /// firstSetting, unless it ran in an earlier run.
    void inGameJoin();
    /// Raises the unlocked stage of the first run (of the second with twoPlay); never lowers it.
    /// Saves that one entry when it changes.
    void setStageNum(StageNum stageNum, bool twoPlay);
    /// The scene name of a stage; nothing when the map has none.
    std::optional<std::string> getStageName(StageNum stageNumber) const;
    /// Sets and saves the language by its code.
    void changeLanguage(int code);
    /// Sets the emitters' music-muted switch and this flag, and saves it.
    void setMusic(bool value);
    /// Sets the emitters' effect-muted switch and this flag, and saves it.
    void setEffect(bool value);

    static void describe(engine::Describer<GameData>& d);
};

} // namespace qmr
