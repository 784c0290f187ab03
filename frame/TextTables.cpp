/*
 * Looks up rows in the text tables, logs lookups that miss, and describes and registers the table
 * classes. A run is read in two steps: runStart turns a number into the index of its first row,
 * then the caller passes that index and the following ones to runRow until it returns null. Null
 * covers both a normal end and an index outside the table, and only the second is logged.
 */
#include "frame/TextTables.h"

#include "log/Log.h"
#include "reflect/Describer.h"

namespace qmr {
namespace detail {

namespace {
// Falls back to the class's table name for a table without an asset path, so a log line still says
// which table it concerns.
std::string tableLabel(const engine::Asset& table, const char* tableName) {
    return table.assetPath.empty() ? std::string(tableName) : table.assetPath;
}
} // namespace

// Only logs; returning null is left to the caller. In this file it serves negative indexes.
void logNoRow(const engine::Asset& table, const char* tableName, int index, size_t rows) {
    engine::log::error("{}: the text table has no row at {} ({} rows); nothing is shown", tableLabel(table, tableName),
                       index, rows);
}

void logRunOffEnd(const engine::Asset& table, const char* tableName, int index) {
    engine::log::error("{}: the text run reached row {} without its \"Null\" row; it ends there",
                       tableLabel(table, tableName), index);
}

} // namespace detail

namespace {

// Compared with a std::string, so the characters count, not the pointer. The match is exact:
// "null" or "Null " would be an ordinary row.
constexpr const char* endMarker = "Null";

// A run row: null at its marker column or past the end of the table (logged).
template <class Table, class Marker>
const typename Table::RowType* runRowOf(const Table& table, int index, Marker marker) {
    // Must come before the cast below: -1 as size_t is a huge number and would be reported as a
    // run that went off the end.
    if (index < 0) {
        detail::logNoRow(table, Table::tableName, index, table.dataArray.size());
        return nullptr;
    }
    // With five rows, index 5 lands here when the last row was not a marker. An empty table does
    // so at index 0.
    if (static_cast<size_t>(index) >= table.dataArray.size()) {
        detail::logRunOffEnd(table, Table::tableName, index);
        return nullptr;
    }
    const auto& row = table.dataArray[static_cast<size_t>(index)];
    // The marker row itself is never handed out. Other rows come back as pointers into dataArray,
    // so they must not outlive it.
    return row.*marker == endMarker ? nullptr : &row;
}

} // namespace

// Test the optional itself, not the number in it: 0 is a valid start, the table's first row.
std::optional<int> InGameDialogue::runStart(int number) const {
    return findFirst([number](const InGameDialogueData& r) { return r.dialoguenumber == number; });
}

// The row's number is not checked again, so only the marker separates one run from the next. If a
// run starts at 10 and row 12 has "Null" in kor, 10 and 11 give rows and 12 gives null without a
// log.
const InGameDialogueData* InGameDialogue::runRow(int index) const {
    return runRowOf(*this, index, &InGameDialogueData::kor);
}

std::optional<int> Narration::runStart(int number) const {
    return findFirst([number](const NarrationData& r) { return r.narrationnumber == number; });
}

// The kor column decides whatever language is shown.
const NarrationData* Narration::runRow(int index) const { return runRowOf(*this, index, &NarrationData::kor); }

std::optional<int> Tutorial::runStart(int number) const {
    return findFirst([number](const TutorialData& r) { return r.dialoguenumber == number; });
}

// Ends on eng, unlike the other two runs, so "Null" in kor alone does not stop a tutorial.
const TutorialData* Tutorial::runRow(int index) const { return runRowOf(*this, index, &TutorialData::eng); }

// A tip is a single row, so no marker is checked. An unknown number gives null, and nothing is
// logged here.
const TipData* Tip::findTip(int number) const {
    std::optional<int> at = findFirst([number](const TipData& r) { return r.dialoguenumber == number; });
    return at ? &dataArray[static_cast<size_t>(*at)] : nullptr;
}

std::string TextDataBase::screenful(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Puts the break between lines only: "a" and "b" give a, newline, b, and an empty list
        // gives an empty string.
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

// Out of line, so each class's type data lives in this file and a program that uses the class
// also links its registration.
Archievement::~Archievement() = default;
GameStartUI::~GameStartUI() = default;
Gimmick::~Gimmick() = default;
InGameDialogue::~InGameDialogue() = default;
InGameUI::~InGameUI() = default;
Narration::~Narration() = default;
StageSelect::~StageSelect() = default;
StatusMessage::~StatusMessage() = default;
Tip::~Tip() = default;
Tutorial::~Tutorial() = default;
TextBase::~TextBase() = default;

void Archievement::describe(engine::Describer<Archievement>& d) { describeTable(d); }
QMR_REGISTER(Archievement);

void GameStartUI::describe(engine::Describer<GameStartUI>& d) { describeTable(d); }
QMR_REGISTER(GameStartUI);

void Gimmick::describe(engine::Describer<Gimmick>& d) { describeTable(d); }
QMR_REGISTER(Gimmick);

void InGameDialogue::describe(engine::Describer<InGameDialogue>& d) { describeTable(d); }
QMR_REGISTER(InGameDialogue);

void InGameUI::describe(engine::Describer<InGameUI>& d) { describeTable(d); }
QMR_REGISTER(InGameUI);

void Narration::describe(engine::Describer<Narration>& d) { describeTable(d); }
QMR_REGISTER(Narration);

void StageSelect::describe(engine::Describer<StageSelect>& d) { describeTable(d); }
QMR_REGISTER(StageSelect);

void StatusMessage::describe(engine::Describer<StatusMessage>& d) { describeTable(d); }
QMR_REGISTER(StatusMessage);

void Tip::describe(engine::Describer<Tip>& d) { describeTable(d); }
QMR_REGISTER(Tip);

void Tutorial::describe(engine::Describer<Tutorial>& d) { describeTable(d); }
QMR_REGISTER(Tutorial);

// Has its own four fields and does not use the language columns of the row types.
void TextDataBase::describe(engine::Describer<TextDataBase>& d) {
    d.field("key", &TextDataBase::key);
    d.field("kor", &TextDataBase::kor);
    d.field("usa", &TextDataBase::usa);
    d.field("chn", &TextDataBase::chn);
}

void scriptTextData::describe(engine::Describer<scriptTextData>& d) { d.base<TextDataBase>(); }

void TextBase::describe(engine::Describer<TextBase>& d) {
    d.field("SheetName", &TextBase::SheetName);
    d.field("WorksheetName", &TextBase::WorksheetName);
    d.field("dataArray", &TextBase::dataArray);
}
QMR_REGISTER(TextBase);

} // namespace qmr
