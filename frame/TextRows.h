#pragma once
// The rows of the sheet-generated text tables. Each row has a number, a designer's note, one text
// column per language and, for some kinds, extra columns; each field has a property of the same
// name with a capital first letter. Rows are plain records that own their strings; nothing writes
// to a row once its table is loaded.
//
// Index
//   LanguageColumns ..... the fourteen language columns most rows share, column(Language)
//   ArchievementData, GameStartUIData, InGameUIData, NarrationData, StageSelectData,
//   StatusMessageData, TipData, TutorialData
//   GimmickData ......... title and contents per language
//   InGameDialogueData .. line and speaker name per language, the speaking character
#include "frame/Language.h"
#include "reflect/Describer.h"

#include <string>
#include <utility>

namespace qmr {

/// The fourteen language columns of a row, in sheet order. ind, tur and vie belong to no language
/// of the game and are never shown.
struct LanguageColumns {
    std::string kor;
    std::string eng;
    std::string chi1;
    std::string chi2;
    std::string jpn;
    std::string fra;
    std::string ger;
    std::string spa_ar;
    std::string por_br;
    std::string tha;
    std::string ind;
    std::string tur;
    std::string vie;
    std::string rus;

    const std::string& Kor() const { return kor; }
    void Kor(std::string value) { kor = std::move(value); }
    const std::string& Eng() const { return eng; }
    void Eng(std::string value) { eng = std::move(value); }
    const std::string& Chi1() const { return chi1; }
    void Chi1(std::string value) { chi1 = std::move(value); }
    const std::string& Chi2() const { return chi2; }
    void Chi2(std::string value) { chi2 = std::move(value); }
    const std::string& Jpn() const { return jpn; }
    void Jpn(std::string value) { jpn = std::move(value); }
    const std::string& Fra() const { return fra; }
    void Fra(std::string value) { fra = std::move(value); }
    const std::string& Ger() const { return ger; }
    void Ger(std::string value) { ger = std::move(value); }
    const std::string& Spa_ar() const { return spa_ar; }
    void Spa_ar(std::string value) { spa_ar = std::move(value); }
    const std::string& Por_br() const { return por_br; }
    void Por_br(std::string value) { por_br = std::move(value); }
    const std::string& Tha() const { return tha; }
    void Tha(std::string value) { tha = std::move(value); }
    const std::string& Ind() const { return ind; }
    void Ind(std::string value) { ind = std::move(value); }
    const std::string& Tur() const { return tur; }
    void Tur(std::string value) { tur = std::move(value); }
    const std::string& Vie() const { return vie; }
    void Vie(std::string value) { vie = std::move(value); }
    const std::string& Rus() const { return rus; }
    void Rus(std::string value) { rus = std::move(value); }

    /// The column shown in `language`: its own, or eng for any value outside the eleven languages.
    const std::string& column(Language language) const;

protected:
    /// Adds the fourteen columns to a row's description, in sheet order.
    template <class T> static void describeColumns(engine::Describer<T>& d) {
        d.field("kor", &LanguageColumns::kor);
        d.field("eng", &LanguageColumns::eng);
        d.field("chi1", &LanguageColumns::chi1);
        d.field("chi2", &LanguageColumns::chi2);
        d.field("jpn", &LanguageColumns::jpn);
        d.field("fra", &LanguageColumns::fra);
        d.field("ger", &LanguageColumns::ger);
        d.field("spa_ar", &LanguageColumns::spa_ar);
        d.field("por_br", &LanguageColumns::por_br);
        d.field("tha", &LanguageColumns::tha);
        d.field("ind", &LanguageColumns::ind);
        d.field("tur", &LanguageColumns::tur);
        d.field("vie", &LanguageColumns::vie);
        d.field("rus", &LanguageColumns::rus);
    }
};

/// An achievement row. Nothing in the game reads this table.
struct ArchievementData : LanguageColumns {
    int dialoguenumber = 0;
    std::string name;
    std::string reward;
    std::string reward_change;
    std::string condition;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Name() const { return name; }
    void Name(std::string value) { name = std::move(value); }
    const std::string& Reward() const { return reward; }
    void Reward(std::string value) { reward = std::move(value); }
    const std::string& Reward_change() const { return reward_change; }
    void Reward_change(std::string value) { reward_change = std::move(value); }
    const std::string& Condition() const { return condition; }
    void Condition(std::string value) { condition = std::move(value); }

    static void describe(engine::Describer<ArchievementData>& d);
};

/// A start-screen row, found by position.
struct GameStartUIData : LanguageColumns {
    int messagenumber = 0;
    std::string explanation;

    int Messagenumber() const { return messagenumber; }
    void Messagenumber(int value) { messagenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }

    static void describe(engine::Describer<GameStartUIData>& d);
};

/// An interface row, found by position; its number is not consulted.
struct InGameUIData : LanguageColumns {
    int dialoguenumber = 0;
    std::string explanation;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }

    static void describe(engine::Describer<InGameUIData>& d);
};

/// A narration row: a run starts at the first row with the number and ends at "Null" in kor.
struct NarrationData : LanguageColumns {
    int narrationnumber = 0;
    std::string explanation;

    int Narrationnumber() const { return narrationnumber; }
    void Narrationnumber(int value) { narrationnumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }

    static void describe(engine::Describer<NarrationData>& d);
};

/// A stage-selection row, found by position.
struct StageSelectData : LanguageColumns {
    int dialoguenumber = 0;
    std::string explanation;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }

    static void describe(engine::Describer<StageSelectData>& d);
};

/// A toast or status-line row, found by position.
struct StatusMessageData : LanguageColumns {
    int messagenumber = 0;
    std::string messageexplanation;

    int Messagenumber() const { return messagenumber; }
    void Messagenumber(int value) { messagenumber = value; }
    const std::string& Messageexplanation() const { return messageexplanation; }
    void Messageexplanation(std::string value) { messageexplanation = std::move(value); }

    static void describe(engine::Describer<StatusMessageData>& d);
};

/// A hint row, found by number; nexttimer is the hint timer's wait in seconds.
struct TipData : LanguageColumns {
    int dialoguenumber = 0;
    std::string explanation;
    float nexttimer = 0;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }
    float Nexttimer() const { return nexttimer; }
    void Nexttimer(float value) { nexttimer = value; }

    static void describe(engine::Describer<TipData>& d);
};

/// A tutorial row: a run starts at the first row with the number and ends at "Null" in eng.
struct TutorialData : LanguageColumns {
    int dialoguenumber = 0;
    std::string explanation;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }

    static void describe(engine::Describer<TutorialData>& d);
};

/// A gimmick row: a title and a contents column per language. Gimmick number n is the row at n - 1.
struct GimmickData {
    int dialoguenumber = 0;
    std::string explanation;
    std::string kor_title;
    std::string kor_contents;
    std::string eng_title;
    std::string eng_contents;
    std::string chi1_title;
    std::string chi1_contents;
    std::string chi2_title;
    std::string chi2_contents;
    std::string jpn_title;
    std::string jpn_contents;
    std::string fra_title;
    std::string fra_contents;
    std::string ger_title;
    std::string ger_contents;
    std::string spa_ar_title;
    std::string spa_ar_contents;
    std::string por_br_title;
    std::string por_br_contents;
    std::string tha_title;
    std::string tha_contents;
    std::string ind_title;
    std::string ind_contents;
    std::string tur_title;
    std::string tur_contents;
    std::string vie_title;
    std::string vie_contents;
    std::string rus_title;
    std::string rus_contents;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }
    const std::string& Kor_title() const { return kor_title; }
    void Kor_title(std::string value) { kor_title = std::move(value); }
    const std::string& Kor_contents() const { return kor_contents; }
    void Kor_contents(std::string value) { kor_contents = std::move(value); }
    const std::string& Eng_title() const { return eng_title; }
    void Eng_title(std::string value) { eng_title = std::move(value); }
    const std::string& Eng_contents() const { return eng_contents; }
    void Eng_contents(std::string value) { eng_contents = std::move(value); }
    const std::string& Chi1_title() const { return chi1_title; }
    void Chi1_title(std::string value) { chi1_title = std::move(value); }
    const std::string& Chi1_contents() const { return chi1_contents; }
    void Chi1_contents(std::string value) { chi1_contents = std::move(value); }
    const std::string& Chi2_title() const { return chi2_title; }
    void Chi2_title(std::string value) { chi2_title = std::move(value); }
    const std::string& Chi2_contents() const { return chi2_contents; }
    void Chi2_contents(std::string value) { chi2_contents = std::move(value); }
    const std::string& Jpn_title() const { return jpn_title; }
    void Jpn_title(std::string value) { jpn_title = std::move(value); }
    const std::string& Jpn_contents() const { return jpn_contents; }
    void Jpn_contents(std::string value) { jpn_contents = std::move(value); }
    const std::string& Fra_title() const { return fra_title; }
    void Fra_title(std::string value) { fra_title = std::move(value); }
    const std::string& Fra_contents() const { return fra_contents; }
    void Fra_contents(std::string value) { fra_contents = std::move(value); }
    const std::string& Ger_title() const { return ger_title; }
    void Ger_title(std::string value) { ger_title = std::move(value); }
    const std::string& Ger_contents() const { return ger_contents; }
    void Ger_contents(std::string value) { ger_contents = std::move(value); }
    const std::string& Spa_ar_title() const { return spa_ar_title; }
    void Spa_ar_title(std::string value) { spa_ar_title = std::move(value); }
    const std::string& Spa_ar_contents() const { return spa_ar_contents; }
    void Spa_ar_contents(std::string value) { spa_ar_contents = std::move(value); }
    const std::string& Por_br_title() const { return por_br_title; }
    void Por_br_title(std::string value) { por_br_title = std::move(value); }
    const std::string& Por_br_contents() const { return por_br_contents; }
    void Por_br_contents(std::string value) { por_br_contents = std::move(value); }
    const std::string& Tha_title() const { return tha_title; }
    void Tha_title(std::string value) { tha_title = std::move(value); }
    const std::string& Tha_contents() const { return tha_contents; }
    void Tha_contents(std::string value) { tha_contents = std::move(value); }
    const std::string& Ind_title() const { return ind_title; }
    void Ind_title(std::string value) { ind_title = std::move(value); }
    const std::string& Ind_contents() const { return ind_contents; }
    void Ind_contents(std::string value) { ind_contents = std::move(value); }
    const std::string& Tur_title() const { return tur_title; }
    void Tur_title(std::string value) { tur_title = std::move(value); }
    const std::string& Tur_contents() const { return tur_contents; }
    void Tur_contents(std::string value) { tur_contents = std::move(value); }
    const std::string& Vie_title() const { return vie_title; }
    void Vie_title(std::string value) { vie_title = std::move(value); }
    const std::string& Vie_contents() const { return vie_contents; }
    void Vie_contents(std::string value) { vie_contents = std::move(value); }
    const std::string& Rus_title() const { return rus_title; }
    void Rus_title(std::string value) { rus_title = std::move(value); }
    const std::string& Rus_contents() const { return rus_contents; }
    void Rus_contents(std::string value) { rus_contents = std::move(value); }

    /// The title column shown in `language` (eng_title outside the eleven languages).
    const std::string& title(Language language) const;
    /// The contents column shown in `language` (eng_contents outside the eleven languages).
    const std::string& contents(Language language) const;

    static void describe(engine::Describer<GimmickData>& d);
};

/// A dialogue row: the line and the shown speaker name per language, and the speaking character by
/// its kind's name ("Zuror", "Crow", "Mom", "Dad", "Grm", "Cam1" to "Cam4"; any other text is no
/// character). A run starts at the first row with the number and ends at "Null" in kor.
struct InGameDialogueData : LanguageColumns {
    int dialoguenumber = 0;
    std::string explanation;
    std::string speaker;
    std::string kor_speaker;
    std::string eng_speaker;
    std::string chi1_speaker;
    std::string chi2_speaker;
    std::string jpn_speaker;
    std::string fra_speaker;
    std::string ger_speaker;
    std::string spa_ar_speaker;
    std::string por_br_speaker;
    std::string tha_speaker;
    std::string ind_speaker;
    std::string tur_speaker;
    std::string vie_speaker;
    std::string rus_speaker;

    int Dialoguenumber() const { return dialoguenumber; }
    void Dialoguenumber(int value) { dialoguenumber = value; }
    const std::string& Explanation() const { return explanation; }
    void Explanation(std::string value) { explanation = std::move(value); }
    const std::string& Speaker() const { return speaker; }
    void Speaker(std::string value) { speaker = std::move(value); }
    const std::string& Kor_speaker() const { return kor_speaker; }
    void Kor_speaker(std::string value) { kor_speaker = std::move(value); }
    const std::string& Eng_speaker() const { return eng_speaker; }
    void Eng_speaker(std::string value) { eng_speaker = std::move(value); }
    const std::string& Chi1_speaker() const { return chi1_speaker; }
    void Chi1_speaker(std::string value) { chi1_speaker = std::move(value); }
    const std::string& Chi2_speaker() const { return chi2_speaker; }
    void Chi2_speaker(std::string value) { chi2_speaker = std::move(value); }
    const std::string& Jpn_speaker() const { return jpn_speaker; }
    void Jpn_speaker(std::string value) { jpn_speaker = std::move(value); }
    const std::string& Fra_speaker() const { return fra_speaker; }
    void Fra_speaker(std::string value) { fra_speaker = std::move(value); }
    const std::string& Ger_speaker() const { return ger_speaker; }
    void Ger_speaker(std::string value) { ger_speaker = std::move(value); }
    const std::string& Spa_ar_speaker() const { return spa_ar_speaker; }
    void Spa_ar_speaker(std::string value) { spa_ar_speaker = std::move(value); }
    const std::string& Por_br_speaker() const { return por_br_speaker; }
    void Por_br_speaker(std::string value) { por_br_speaker = std::move(value); }
    const std::string& Tha_speaker() const { return tha_speaker; }
    void Tha_speaker(std::string value) { tha_speaker = std::move(value); }
    const std::string& Ind_speaker() const { return ind_speaker; }
    void Ind_speaker(std::string value) { ind_speaker = std::move(value); }
    const std::string& Tur_speaker() const { return tur_speaker; }
    void Tur_speaker(std::string value) { tur_speaker = std::move(value); }
    const std::string& Vie_speaker() const { return vie_speaker; }
    void Vie_speaker(std::string value) { vie_speaker = std::move(value); }
    const std::string& Rus_speaker() const { return rus_speaker; }
    void Rus_speaker(std::string value) { rus_speaker = std::move(value); }

    /// The speaker-name column shown in `language` (eng_speaker outside the eleven languages).
    const std::string& speakerName(Language language) const;

    static void describe(engine::Describer<InGameDialogueData>& d);
};

} // namespace qmr
