#pragma once
// The sheet-generated text tables: one data asset per kind of text, its rows in sheet order. The
// hub loads each kind once from "DiscriptionFolder/<table name>" (loadTextTable) and keeps it for
// the run. Readers find rows by position (interface, start screen, status, stage selection,
// gimmicks), as a run from a number to a "Null" marker (dialogue, narration, tutorial) or by number
// (hints). Every read is bounds-checked: a position past the end is no row (null, logged), and a
// run that reaches the end of its table ends there.
//
// Index
//   TextTable<Row> ...... SheetName, WorksheetName, dataArray, rowAt, findFirst
//   by position ......... Archievement, GameStartUI, InGameUI, StageSelect, StatusMessage, Gimmick
//   runs ................ InGameDialogue, Narration, Tutorial: runStart, runRow
//   by number ........... Tip: findTip
//   older reader ........ TextDataBase, scriptTextData, TextBase
//   loading ............. tableFolder, loadTextTable
#include "core/Asset.h"
#include "core/Ref.h"
#include "frame/TextRows.h"
#include "reflect/Describer.h"
#include "resources/Resources.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmr {

namespace detail {
/// Logs a read past the end of a table, naming the table.
void logNoRow(const engine::Asset& table, const char* tableName, int index, size_t rows);
/// Logs a run that reached the end of its table without its "Null" marker.
void logRunOffEnd(const engine::Asset& table, const char* tableName, int index);
} // namespace detail

/// The three fields every table kind has. Read-only at run time.
template <class Row> class TextTable : public engine::Asset {
public:
    using RowType = Row;

    std::string SheetName;      // the source spreadsheet
    std::string WorksheetName;  // the source worksheet
    std::vector<Row> dataArray; // the rows in sheet order; empty when the file has none

    /// The row at `index` (from 0), or null, logged, when the table has no such row. Valid while
    /// the table lives (for the run, once loaded by the hub).
    const Row* rowAt(int index, const char* tableName) const {
        if (index < 0 || static_cast<size_t>(index) >= dataArray.size()) {
            detail::logNoRow(*this, tableName, index, dataArray.size());
            return nullptr;
        }
        return &dataArray[static_cast<size_t>(index)];
    }
    /// The index of the first row that `matches`, in array order; nothing when none does.
    template <class Pred> std::optional<int> findFirst(Pred matches) const {
        for (size_t i = 0; i < dataArray.size(); ++i)
            if (matches(dataArray[i])) return static_cast<int>(i);
        return std::nullopt;
    }

protected:
    template <class T> static void describeTable(engine::Describer<T>& d) {
        d.field("SheetName", &TextTable::SheetName);
        d.field("WorksheetName", &TextTable::WorksheetName);
        d.field("dataArray", &TextTable::dataArray);
    }
};

/// Achievement texts. Nothing in the game reads them.
class Archievement : public TextTable<ArchievementData> {
public:
    static constexpr const char* tableName = "Archievement";
    const ArchievementData* row(int index) const { return rowAt(index, tableName); }
    ~Archievement() override;
    static void describe(engine::Describer<Archievement>& d);
};

/// Start-screen texts, by position.
class GameStartUI : public TextTable<GameStartUIData> {
public:
    static constexpr const char* tableName = "GameStartUI";
    const GameStartUIData* row(int index) const { return rowAt(index, tableName); }
    ~GameStartUI() override;
    static void describe(engine::Describer<GameStartUI>& d);
};

/// Gimmick titles and contents. Gimmick number n is the row at n - 1; the collection gallery reads
/// further positions by index.
class Gimmick : public TextTable<GimmickData> {
public:
    static constexpr const char* tableName = "Gimmick";
    const GimmickData* row(int index) const { return rowAt(index, tableName); }
    /// The row of gimmick number `number` (counted from 1), or null, logged.
    const GimmickData* gimmick(int number) const { return rowAt(number - 1, tableName); }
    ~Gimmick() override;
    static void describe(engine::Describer<Gimmick>& d);
};

/// Dialogue lines, as runs: from the first row with the number up to a "Null" kor.
class InGameDialogue : public TextTable<InGameDialogueData> {
public:
    static constexpr const char* tableName = "InGameDialogue";
    /// The index of the first row whose dialoguenumber is `number`; nothing when no row has it.
    std::optional<int> runStart(int number) const;
    /// The row at `index` of a run, or null when the run ends there: at a row whose kor is "Null"
    /// (whatever its other columns hold), or past the end of the table (logged).
    const InGameDialogueData* runRow(int index) const;
    ~InGameDialogue() override;
    static void describe(engine::Describer<InGameDialogue>& d);
};

/// Interface texts, by position; the number column is not consulted.
class InGameUI : public TextTable<InGameUIData> {
public:
    static constexpr const char* tableName = "InGameUI";
    const InGameUIData* row(int index) const { return rowAt(index, tableName); }
    ~InGameUI() override;
    static void describe(engine::Describer<InGameUI>& d);
};

/// Narration lines, as runs on narrationnumber up to a "Null" kor.
class Narration : public TextTable<NarrationData> {
public:
    static constexpr const char* tableName = "Narration";
    std::optional<int> runStart(int number) const;
    /// As InGameDialogue::runRow: null at a "Null" kor or past the end (logged).
    const NarrationData* runRow(int index) const;
    ~Narration() override;
    static void describe(engine::Describer<Narration>& d);
};

/// Stage-selection texts, by position.
class StageSelect : public TextTable<StageSelectData> {
public:
    static constexpr const char* tableName = "StageSelect";
    const StageSelectData* row(int index) const { return rowAt(index, tableName); }
    ~StageSelect() override;
    static void describe(engine::Describer<StageSelect>& d);
};

/// Toasts and status lines, by position.
class StatusMessage : public TextTable<StatusMessageData> {
public:
    static constexpr const char* tableName = "StatusMessage";
    const StatusMessageData* row(int index) const { return rowAt(index, tableName); }
    ~StatusMessage() override;
    static void describe(engine::Describer<StatusMessage>& d);
};

/// Hint texts, by number.
class Tip : public TextTable<TipData> {
public:
    static constexpr const char* tableName = "Tip";
    /// The first row whose dialoguenumber is `number`, or null when none has it.
    const TipData* findTip(int number) const;
    ~Tip() override;
    static void describe(engine::Describer<Tip>& d);
};

/// Tutorial lines, as runs on dialoguenumber up to a "Null" eng (the kor column does not end a run).
class Tutorial : public TextTable<TutorialData> {
public:
    static constexpr const char* tableName = "Tutorial";
    std::optional<int> runStart(int number) const;
    /// Null at a "Null" eng or past the end (logged).
    const TutorialData* runRow(int index) const;
    ~Tutorial() override;
    static void describe(engine::Describer<Tutorial>& d);
};

/// A screenful of the older three-language script format: lines in Korean, English and Chinese.
class TextDataBase {
public:
    int key = 0;                   // -1 ends a reading turn
    std::vector<std::string> kor;
    std::vector<std::string> usa;
    std::vector<std::string> chn;

    int Key() const { return key; }
    void Key(int value) { key = value; }
    const std::vector<std::string>& KOR() const { return kor; }
    void KOR(std::vector<std::string> value) { kor = std::move(value); }
    const std::vector<std::string>& USA() const { return usa; }
    void USA(std::vector<std::string> value) { usa = std::move(value); }
    const std::vector<std::string>& CHN() const { return chn; }
    void CHN(std::vector<std::string> value) { chn = std::move(value); }

    /// True for the row that ends a reading turn; its lines are not shown.
    bool endsTurn() const { return key == -1; }
    /// One language's lines as the one text of a screen, joined by "\n".
    static std::string screenful(const std::vector<std::string>& lines);

    static void describe(engine::Describer<TextDataBase>& d);
};

/// A row of the older script tables.
class scriptTextData : public TextDataBase {
public:
    static void describe(engine::Describer<scriptTextData>& d);
};

/// An older script table, given to the older script reader as designer data (never loaded by path).
class TextBase : public engine::Asset {
public:
    std::string SheetName;
    std::string WorksheetName;
    std::vector<scriptTextData> dataArray;

    ~TextBase() override;
    static void describe(engine::Describer<TextBase>& d);
};

/// The resource folder of the text tables.
inline constexpr const char* tableFolder = "DiscriptionFolder/";

/// The table T from "DiscriptionFolder/" + T::tableName, loaded into `slot` when the slot is empty
/// (never loaded, or its asset is gone) and kept there. Null when the resource is missing or
/// broken (the load logs why); the next call tries again.
template <class T> T* loadTextTable(engine::Ref<T>& slot) {
    if (!slot) slot = engine::Resources::load<T>(std::string(tableFolder) + T::tableName);
    return slot.get();
}

} // namespace qmr
