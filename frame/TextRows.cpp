/*
 * Chooses which of a row's strings is shown for a language, and names the rows' fields for the
 * reflection layer. The four selectors are switches of one shape: each hands back a reference to a
 * string inside the row, so nothing is copied and the result is good only while the row lives and
 * stays where it is. The describe functions pair a field's name, as a string, with a pointer to
 * the member. A new language therefore needs a column, a case in each selector and an entry in
 * each hand-written or shared column list.
 */
#include "frame/TextRows.h"

#include "reflect/Describer.h"

namespace qmr {

// English has no case of its own and arrives through default, together with None and any value the
// switch does not name: Por_BR gives por_br, while None gives eng. The choice depends on the
// language alone, not on what the column holds, so an empty fra comes back as an empty string and
// is not replaced by eng.
const std::string& LanguageColumns::column(Language language) const {
    switch (language) {
    case Language::KOR: return kor;
    case Language::CHI_1: return chi1;
    case Language::CHI_2: return chi2;
    case Language::JPN: return jpn;
    case Language::Fra: return fra;
    case Language::Ger: return ger;
    case Language::Spa_AR: return spa_ar;
    case Language::Por_BR: return por_br;
    case Language::Tha: return tha;
    case Language::Rus: return rus;
    default: return eng;
    }
}

// GimmickData does not derive from LanguageColumns, so column is not available for it and this
// switch repeats the mapping over the title members. Keep its cases in step with contents, or a
// gimmick would show its title in one language and its text in another.
const std::string& GimmickData::title(Language language) const {
    switch (language) {
    case Language::KOR: return kor_title;
    case Language::CHI_1: return chi1_title;
    case Language::CHI_2: return chi2_title;
    case Language::JPN: return jpn_title;
    case Language::Fra: return fra_title;
    case Language::Ger: return ger_title;
    case Language::Spa_AR: return spa_ar_title;
    case Language::Por_BR: return por_br_title;
    case Language::Tha: return tha_title;
    case Language::Rus: return rus_title;
    default: return eng_title;
    }
}

// The partner of title, with the same cases and the same English default: for JPN the pair is
// jpn_title and jpn_contents, for None it is eng_title and eng_contents.
const std::string& GimmickData::contents(Language language) const {
    switch (language) {
    case Language::KOR: return kor_contents;
    case Language::CHI_1: return chi1_contents;
    case Language::CHI_2: return chi2_contents;
    case Language::JPN: return jpn_contents;
    case Language::Fra: return fra_contents;
    case Language::Ger: return ger_contents;
    case Language::Spa_AR: return spa_ar_contents;
    case Language::Por_BR: return por_br_contents;
    case Language::Tha: return tha_contents;
    case Language::Rus: return rus_contents;
    default: return eng_contents;
    }
}

// Covers only the name; the spoken line of the same row comes from the inherited column. Both must
// map a language alike for name and line to match. The result is the name to show, not the speaker
// field, which holds one value for all languages.
const std::string& InGameDialogueData::speakerName(Language language) const {
    switch (language) {
    case Language::KOR: return kor_speaker;
    case Language::CHI_1: return chi1_speaker;
    case Language::CHI_2: return chi2_speaker;
    case Language::JPN: return jpn_speaker;
    case Language::Fra: return fra_speaker;
    case Language::Ger: return ger_speaker;
    case Language::Spa_AR: return spa_ar_speaker;
    case Language::Por_BR: return por_br_speaker;
    case Language::Tha: return tha_speaker;
    case Language::Rus: return rus_speaker;
    default: return eng_speaker;
    }
}

// The row's own five fields come first, then describeColumns adds the fourteen inherited ones,
// nineteen in all. The string is what the describer is given as the name, so renaming a member
// alone leaves the described name as it was.
void ArchievementData::describe(engine::Describer<ArchievementData>& d) {
    d.field("dialoguenumber", &ArchievementData::dialoguenumber);
    d.field("name", &ArchievementData::name);
    d.field("reward", &ArchievementData::reward);
    d.field("reward_change", &ArchievementData::reward_change);
    d.field("condition", &ArchievementData::condition);
    describeColumns(d);
}

void GameStartUIData::describe(engine::Describer<GameStartUIData>& d) {
    d.field("messagenumber", &GameStartUIData::messagenumber);
    d.field("explanation", &GameStartUIData::explanation);
    describeColumns(d);
}

void InGameUIData::describe(engine::Describer<InGameUIData>& d) {
    d.field("dialoguenumber", &InGameUIData::dialoguenumber);
    d.field("explanation", &InGameUIData::explanation);
    describeColumns(d);
}

void NarrationData::describe(engine::Describer<NarrationData>& d) {
    d.field("narrationnumber", &NarrationData::narrationnumber);
    d.field("explanation", &NarrationData::explanation);
    describeColumns(d);
}

void StageSelectData::describe(engine::Describer<StageSelectData>& d) {
    d.field("dialoguenumber", &StageSelectData::dialoguenumber);
    d.field("explanation", &StageSelectData::explanation);
    describeColumns(d);
}

// The number and the note are called messagenumber and messageexplanation here, unlike the
// dialoguenumber and explanation of most other rows, so this list cannot be swapped for one of
// theirs.
void StatusMessageData::describe(engine::Describer<StatusMessageData>& d) {
    d.field("messagenumber", &StatusMessageData::messagenumber);
    d.field("messageexplanation", &StatusMessageData::messageexplanation);
    describeColumns(d);
}

// nexttimer is a float among int and string fields; the describer gets its type from the member
// pointer, as it does for the others.
void TipData::describe(engine::Describer<TipData>& d) {
    d.field("dialoguenumber", &TipData::dialoguenumber);
    d.field("explanation", &TipData::explanation);
    d.field("nexttimer", &TipData::nexttimer);
    describeColumns(d);
}

void TutorialData::describe(engine::Describer<TutorialData>& d) {
    d.field("dialoguenumber", &TutorialData::dialoguenumber);
    d.field("explanation", &TutorialData::explanation);
    describeColumns(d);
}

// All thirty fields are written out, two of the row's own and fourteen pairs, because the shared
// column helper works on LanguageColumns members, which this row lacks. The ind, tur and vie pairs
// are described too, although neither title nor contents ever returns them.
void GimmickData::describe(engine::Describer<GimmickData>& d) {
    d.field("dialoguenumber", &GimmickData::dialoguenumber);
    d.field("explanation", &GimmickData::explanation);
    d.field("kor_title", &GimmickData::kor_title);
    d.field("kor_contents", &GimmickData::kor_contents);
    d.field("eng_title", &GimmickData::eng_title);
    d.field("eng_contents", &GimmickData::eng_contents);
    d.field("chi1_title", &GimmickData::chi1_title);
    d.field("chi1_contents", &GimmickData::chi1_contents);
    d.field("chi2_title", &GimmickData::chi2_title);
    d.field("chi2_contents", &GimmickData::chi2_contents);
    d.field("jpn_title", &GimmickData::jpn_title);
    d.field("jpn_contents", &GimmickData::jpn_contents);
    d.field("fra_title", &GimmickData::fra_title);
    d.field("fra_contents", &GimmickData::fra_contents);
    d.field("ger_title", &GimmickData::ger_title);
    d.field("ger_contents", &GimmickData::ger_contents);
    d.field("spa_ar_title", &GimmickData::spa_ar_title);
    d.field("spa_ar_contents", &GimmickData::spa_ar_contents);
    d.field("por_br_title", &GimmickData::por_br_title);
    d.field("por_br_contents", &GimmickData::por_br_contents);
    d.field("tha_title", &GimmickData::tha_title);
    d.field("tha_contents", &GimmickData::tha_contents);
    d.field("ind_title", &GimmickData::ind_title);
    d.field("ind_contents", &GimmickData::ind_contents);
    d.field("tur_title", &GimmickData::tur_title);
    d.field("tur_contents", &GimmickData::tur_contents);
    d.field("vie_title", &GimmickData::vie_title);
    d.field("vie_contents", &GimmickData::vie_contents);
    d.field("rus_title", &GimmickData::rus_title);
    d.field("rus_contents", &GimmickData::rus_contents);
}

// The inherited line columns are listed by hand, each followed by its speaker column, instead of
// through describeColumns. Calling that helper here as well would describe the fourteen line
// columns a second time. A column added to LanguageColumns must be added to this list too, since
// the helper's list does not reach it.
void InGameDialogueData::describe(engine::Describer<InGameDialogueData>& d) {
    d.field("dialoguenumber", &InGameDialogueData::dialoguenumber);
    d.field("explanation", &InGameDialogueData::explanation);
    d.field("speaker", &InGameDialogueData::speaker);
    d.field("kor", &InGameDialogueData::kor);
    d.field("kor_speaker", &InGameDialogueData::kor_speaker);
    d.field("eng", &InGameDialogueData::eng);
    d.field("eng_speaker", &InGameDialogueData::eng_speaker);
    d.field("chi1", &InGameDialogueData::chi1);
    d.field("chi1_speaker", &InGameDialogueData::chi1_speaker);
    d.field("chi2", &InGameDialogueData::chi2);
    d.field("chi2_speaker", &InGameDialogueData::chi2_speaker);
    d.field("jpn", &InGameDialogueData::jpn);
    d.field("jpn_speaker", &InGameDialogueData::jpn_speaker);
    d.field("fra", &InGameDialogueData::fra);
    d.field("fra_speaker", &InGameDialogueData::fra_speaker);
    d.field("ger", &InGameDialogueData::ger);
    d.field("ger_speaker", &InGameDialogueData::ger_speaker);
    d.field("spa_ar", &InGameDialogueData::spa_ar);
    d.field("spa_ar_speaker", &InGameDialogueData::spa_ar_speaker);
    d.field("por_br", &InGameDialogueData::por_br);
    d.field("por_br_speaker", &InGameDialogueData::por_br_speaker);
    d.field("tha", &InGameDialogueData::tha);
    d.field("tha_speaker", &InGameDialogueData::tha_speaker);
    d.field("ind", &InGameDialogueData::ind);
    d.field("ind_speaker", &InGameDialogueData::ind_speaker);
    d.field("tur", &InGameDialogueData::tur);
    d.field("tur_speaker", &InGameDialogueData::tur_speaker);
    d.field("vie", &InGameDialogueData::vie);
    d.field("vie_speaker", &InGameDialogueData::vie_speaker);
    d.field("rus", &InGameDialogueData::rus);
    d.field("rus_speaker", &InGameDialogueData::rus_speaker);
}

} // namespace qmr
