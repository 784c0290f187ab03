// Text tables: loading by resource path once per run, the row types' columns and properties, and
// the three ways rows are found (by position, as a run up to its "Null" row, by number), every one
// bounds-checked.
#include "support/World.h"

#include "frame/TextTables.h"
#include "reflect/Codec.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using Json = nlohmann::json;

// Creating the folders here lets a test write a table into a content folder that so far holds
// nothing but its project file.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A row read from JSON the way a table file is read; the test fails on any error.
template <class Row> Row rowFrom(const Json& fields) {
    // Columns absent from the JSON keep the row's default values, so a test lists only the fields
    // it cares about. The context holds just a pointer to the error list, which is why both live
    // in this function.
    Row row;
    std::vector<std::string> errors;
    engine::ReadContext context;
    context.errors = &errors;
    engine::Codec<Row>::read(fields, row, context);
    // EXPECT does not stop the function, so after an error the caller still gets the row with
    // whatever was read, and its own checks run too.
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    return row;
}

/// A row whose every text column holds its own column name.
Json namedColumns(const std::vector<std::string>& names) {
    // A column wired to the wrong field then yields another column's name, which tells the reader
    // at once where the value came from.
    Json j = Json::object();
    for (const std::string& n : names) j[n] = n;
    return j;
}

// The order is part of the test data, because the lists of field names are compared element by
// element. A new language has to be inserted at its place in the row types, not just anywhere.
const std::vector<std::string> languageColumns = {"kor", "eng", "chi1", "chi2", "jpn", "fra", "ger",
                                                  "spa_ar", "por_br", "tha", "ind", "tur", "vie", "rus"};

std::vector<std::string> suffixed(const std::vector<std::string>& names, const std::string& suffix,
                                  const std::string& suffix2 = "") {
    // With two suffixes the results alternate for each name: kor_title, kor_contents, eng_title,
    // eng_contents. That is the order of the gimmick columns, so two separate passes would not
    // match.
    std::vector<std::string> out;
    for (const std::string& n : names) {
        out.push_back(suffix.empty() ? n : n + suffix);
        if (!suffix2.empty()) out.push_back(n + suffix2);
    }
    return out;
}

template <class T> std::vector<std::string> fieldNames() {
    // The names come from the reflection data, in the order the fields are listed there.
    // Reordering or renaming a field in a row type therefore shows up in the tests.
    std::vector<std::string> names;
    for (const engine::FieldInfo& f : engine::typeOf<T>().fields) names.push_back(f.name);
    return names;
}

// The first list is taken by value and extended, so the caller's list, such as the shared language
// columns, is not changed.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TextRows, EveryRowTypeListsItsColumnsInSheetOrder) {
    const std::vector<std::string> plain = languageColumns;
    EXPECT_EQ(fieldNames<ArchievementData>(),
              concat({"dialoguenumber", "name", "reward", "reward_change", "condition"}, plain));
    EXPECT_EQ(fieldNames<GameStartUIData>(), concat({"messagenumber", "explanation"}, plain));
    EXPECT_EQ(fieldNames<GimmickData>(),
              concat({"dialoguenumber", "explanation"}, suffixed(languageColumns, "_title", "_contents")));
    std::vector<std::string> dialogue = {"dialoguenumber", "explanation", "speaker"};
    // Each language adds its text and then its speaker, so the sequence runs kor, kor_speaker,
    // eng, eng_speaker. This is why `concat` with a suffixed list cannot build it.
    for (const std::string& l : languageColumns) dialogue.insert(dialogue.end(), {l, l + "_speaker"});
    EXPECT_EQ(fieldNames<InGameDialogueData>(), dialogue);
    EXPECT_EQ(fieldNames<InGameUIData>(), concat({"dialoguenumber", "explanation"}, plain));
    EXPECT_EQ(fieldNames<NarrationData>(), concat({"narrationnumber", "explanation"}, plain));
    EXPECT_EQ(fieldNames<StageSelectData>(), concat({"dialoguenumber", "explanation"}, plain));
    EXPECT_EQ(fieldNames<StatusMessageData>(), concat({"messagenumber", "messageexplanation"}, plain));
    EXPECT_EQ(fieldNames<TipData>(), concat({"dialoguenumber", "explanation", "nexttimer"}, plain));
    EXPECT_EQ(fieldNames<TutorialData>(), concat({"dialoguenumber", "explanation"}, plain));
    // This row type has its own three language fields and does not share the fourteen columns of
    // the others.
    EXPECT_EQ(fieldNames<scriptTextData>(), (std::vector<std::string>{"key", "kor", "usa", "chn"}));
    // The table types have the same three fields, whatever kind of row `dataArray` holds.
    for (const std::vector<std::string>& table :
         {fieldNames<InGameUI>(), fieldNames<Gimmick>(), fieldNames<Tip>(), fieldNames<TextBase>()})
        EXPECT_EQ(table, (std::vector<std::string>{"SheetName", "WorksheetName", "dataArray"}));
}

TEST(TextRows, EachLanguageReadsItsOwnColumnAndAnyOtherValueReadsEnglish) {
    struct Case {
        Language language;
        const char* column;
    };
    // The last three cases are the fallback: None, 12 and 0 have no column of their own, so they
    // read English instead of failing or returning an empty string.
    const Case cases[] = {
        {Language::KOR, "kor"},       {Language::ENG, "eng"},       {Language::CHI_1, "chi1"},
        {Language::CHI_2, "chi2"},    {Language::JPN, "jpn"},       {Language::Fra, "fra"},
        {Language::Ger, "ger"},       {Language::Spa_AR, "spa_ar"}, {Language::Por_BR, "por_br"},
        {Language::Tha, "tha"},       {Language::Rus, "rus"},       {Language::None, "eng"},
        {static_cast<Language>(12), "eng"}, {static_cast<Language>(0), "eng"},
    };
    const auto ui = rowFrom<InGameUIData>(namedColumns(languageColumns));
    const auto gimmick = rowFrom<GimmickData>(namedColumns(suffixed(languageColumns, "_title", "_contents")));
    // The texts and the speakers can simply be joined here, unlike in the order test, because the
    // JSON object is read by name.
    const auto dialogue = rowFrom<InGameDialogueData>(
        namedColumns(concat(languageColumns, suffixed(languageColumns, "_speaker"))));
    for (const Case& c : cases) {
        // The code is added to the trace because "eng" is expected in four cases, and the column
        // name alone would not tell which one failed.
        SCOPED_TRACE(c.column + std::string(" for code ") + std::to_string(static_cast<int>(c.language)));
        const std::string col = c.column;
        EXPECT_EQ(ui.column(c.language), col);
        EXPECT_EQ(gimmick.title(c.language), col + "_title");
        EXPECT_EQ(gimmick.contents(c.language), col + "_contents");
        EXPECT_EQ(dialogue.column(c.language), col);
        EXPECT_EQ(dialogue.speakerName(c.language), col + "_speaker");
    }
}

TEST(TextRows, PropertiesReadAndWriteTheirOwnField) {
    // Only four columns are given, so a getter wired to a neighbouring field would return an empty
    // string or zero.
    auto dialogue = rowFrom<InGameDialogueData>(
        {{"dialoguenumber", 7}, {"speaker", "Crow"}, {"kor_speaker", "까마귀"}, {"tha", "สวัสดี"}});
    EXPECT_EQ(dialogue.Dialoguenumber(), 7);
    EXPECT_EQ(dialogue.Speaker(), "Crow");
    EXPECT_EQ(dialogue.Kor_speaker(), "까마귀");
    EXPECT_EQ(dialogue.Tha(), "สวัสดี");
    // Called with an argument, a property writes; without one, it reads. The result is checked on
    // the field itself, so a getter and setter sharing the same wrong field could not hide each
    // other.
    dialogue.Rus_speaker("Ворона");
    dialogue.Vie("xin chào");
    EXPECT_EQ(dialogue.rus_speaker, "Ворона");
    EXPECT_EQ(dialogue.vie, "xin chào");
    EXPECT_EQ(dialogue.eng_speaker, "") << "nothing else changes";

    // Names with several underscores and two variants for each language are the easiest to mix up,
    // so the gimmick row is tried on such columns.
    auto gimmick = rowFrom<GimmickData>({{"spa_ar_title", "Palanca"}, {"por_br_contents", "Puxe"}});
    EXPECT_EQ(gimmick.Spa_ar_title(), "Palanca");
    EXPECT_EQ(gimmick.Por_br_contents(), "Puxe");
    gimmick.Chi2_title("拉桿");
    EXPECT_EQ(gimmick.chi2_title, "拉桿");

    auto achievement = rowFrom<ArchievementData>({{"reward_change", "x2"}, {"condition", "clear"}});
    EXPECT_EQ(achievement.Reward_change(), "x2");
    EXPECT_EQ(achievement.Condition(), "clear");
    auto tip = rowFrom<TipData>({{"nexttimer", 12.5}});
    EXPECT_FLOAT_EQ(tip.Nexttimer(), 12.5f);
    tip.Nexttimer(3);
    EXPECT_FLOAT_EQ(tip.nexttimer, 3);
    auto status = rowFrom<StatusMessageData>({{"messageexplanation", "ad failed"}, {"messagenumber", 5}});
    EXPECT_EQ(status.Messageexplanation(), "ad failed");
    EXPECT_EQ(status.Messagenumber(), 5);
    auto narration = rowFrom<NarrationData>({{"narrationnumber", 3}});
    EXPECT_EQ(narration.Narrationnumber(), 3);
    // The text columns of this older type are lists of lines, not single strings, so the property
    // returns the whole list.
    scriptTextData legacy = rowFrom<scriptTextData>({{"key", -1}, {"usa", {"a", "b"}}});
    EXPECT_EQ(legacy.Key(), -1);
    EXPECT_EQ(legacy.USA(), (std::vector<std::string>{"a", "b"}));
}

// ---- finding rows ----

InGameUIData uiRow(int number, const std::string& eng) {
    // Only the number and the English text matter to the lookup tests; the other columns stay
    // empty.
    InGameUIData r;
    r.dialoguenumber = number;
    r.eng = eng;
    return r;
}

TEST(TextLookup, ByPositionReadsTheIndexAndIgnoresTheNumberColumn) {
    // The world comes first so that the log lines written by the lookups can be read back through
    // it.
    World w;
    InGameUI table;
    // The numbers 10, 3 and 0 match no row's own position. Position 1 must give "Settings", while
    // a search by number would find nothing for 1.
    table.dataArray = {uiRow(10, "Start"), uiRow(3, "Settings"), uiRow(0, "Pause")};
    ASSERT_NE(table.row(1), nullptr);
    EXPECT_EQ(table.row(1)->eng, "Settings");
    EXPECT_EQ(table.row(0)->eng, "Start");
    EXPECT_TRUE(w.logTexts().empty());

    struct Case {
        int index;
        const char* logged;
    };
    // 3 is the first position past the end of three rows, and -1 is the nearest one before the
    // start.
    const Case cases[] = {
        {3, "InGameUI: the text table has no row at 3 (3 rows); nothing is shown"},
        {-1, "InGameUI: the text table has no row at -1 (3 rows); nothing is shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The log is cleared for each case, so the comparison below also proves that one bad
        // lookup writes exactly one line.
        w.log.clear();
        EXPECT_EQ(table.row(c.index), nullptr);
        EXPECT_EQ(w.logTexts(), std::vector<std::string>{c.logged});
        EXPECT_EQ(w.log.lines().back().level, engine::log::Level::error);
    }

    // The number is reduced by one to get the position: 1 reads entry 0 and 2 reads entry 1. So 0
    // would mean entry -1 and 3 would mean entry 2, and both give null with two entries.
    Gimmick gimmicks;
    gimmicks.dataArray.resize(2);
    gimmicks.dataArray[0].eng_title = "Lever";
    gimmicks.dataArray[1].eng_title = "Dial";
    ASSERT_NE(gimmicks.gimmick(1), nullptr);
    EXPECT_EQ(gimmicks.gimmick(1)->eng_title, "Lever") << "gimmick numbers count from 1";
    EXPECT_EQ(gimmicks.gimmick(2)->eng_title, "Dial");
    EXPECT_EQ(gimmicks.gimmick(0), nullptr);
    EXPECT_EQ(gimmicks.gimmick(3), nullptr);
}

/// The lines of the run that starts at `number`, in the eng column, as a reader walks it.
template <class Table> std::vector<std::string> walk(const Table& table, int number) {
    // The two steps a reader has to follow are to ask for the start of the run, then to take rows
    // one by one until null comes back. That null covers both the end marker and the end of the
    // table.
    std::vector<std::string> shown;
    std::optional<int> at = table.runStart(number);
    // A missing run gives this marker, so it cannot be confused with a run that exists but has no
    // lines.
    if (!at) return {"(no such run)"};
    for (int i = *at; const auto* row = table.runRow(i); ++i) shown.push_back(row->eng);
    return shown;
}

InGameDialogueData line(int number, const std::string& kor, const std::string& eng) {
    InGameDialogueData r;
    r.dialoguenumber = number;
    r.kor = kor;
    r.eng = eng;
    return r;
}

TEST(TextLookup, ADialogueRunGoesFromTheFirstRowWithItsNumberToANullInKor) {
    World w;
    InGameDialogue table;
    // The run for 1 starts at position 0 and goes on through position 1 although that row's number
    // is 0. It stops at position 2, where kor is "Null", whatever eng says. So the number only
    // finds the start, and only the marker ends the run.
    table.dataArray = {
        line(1, "안녕", "Hello"),       line(0, "어디?", "Where?"),  line(0, "Null", "not a marker in eng"),
        line(2, "Null", "Also text"), line(1, "다시", "Again"),     line(1, "끝", "End"),
    };
    struct Case {
        const char* name;
        int number;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a run ends at Null in kor even with text elsewhere", 1, {"Hello", "Where?"}},
        {"a run whose first row is Null shows nothing", 2, {}},
        {"no row has the number", 9, {"(no such run)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(table, c.number), c.shown);
    }
    EXPECT_EQ(table.runStart(1), 0) << "two rows with the same number: the run starts at the first";
    EXPECT_TRUE(w.logTexts().empty()) << "runs that end at their marker log nothing";

    // The search by number cannot reach the second run for 1, as the first one wins. The rows are
    // therefore read by position, from 4 up to 6, which equals the table's size and gives the null
    // and the one log line.
    w.log.clear();
    EXPECT_EQ(walk(table, 1).size(), 2u);
    EXPECT_EQ(table.runRow(4)->eng, "Again");
    EXPECT_EQ(table.runRow(5)->eng, "End");
    EXPECT_EQ(table.runRow(6), nullptr) << "a run with no marker ends at the end of the table";
    EXPECT_EQ(w.logTexts(),
              std::vector<std::string>{"InGameDialogue: the text run reached row 6 without its \"Null\" row; it ends there"});
}

TEST(TextLookup, ATutorialRunEndsAtNullInEngAndANarrationRunAtNullInKor) {
    World w;
    Tutorial tutorial;
    tutorial.dataArray.resize(4);
    // The pairs are kor and eng. "Null" stands in kor at position 1 and in eng at position 2, so
    // the result shows which column is read: stopping after "Walk" would mean kor. "After" is
    // never reached.
    const std::pair<const char*, const char*> tutorialRows[] = {
        {"걷기", "Walk"}, {"Null", "Tap"}, {"텍스트", "Null"}, {"뒤", "After"}};
    for (size_t i = 0; i < 4; ++i) {
        tutorial.dataArray[i].dialoguenumber = 4;
        tutorial.dataArray[i].kor = tutorialRows[i].first;
        tutorial.dataArray[i].eng = tutorialRows[i].second;
    }
    EXPECT_EQ(walk(tutorial, 4), (std::vector<std::string>{"Walk", "Tap"})) << "kor holds Null at row 1 and is ignored";

    Narration narration;
    narration.dataArray.resize(3);
    narration.dataArray[0].narrationnumber = 1;
    narration.dataArray[0].eng = "Once";
    narration.dataArray[1].narrationnumber = 2;
    narration.dataArray[1].eng = "Upon";
    narration.dataArray[2].kor = "Null";
    narration.dataArray[2].eng = "Null";
    // The run for 2 starts at position 1. The run for 1 starts at position 0 and passes through
    // that same row, since a change of number does not end a run.
    EXPECT_EQ(walk(narration, 2), (std::vector<std::string>{"Upon"})) << "the run is keyed on narrationnumber";
    EXPECT_EQ(walk(narration, 1), (std::vector<std::string>{"Once", "Upon"}));
    EXPECT_TRUE(w.logTexts().empty());
}

TEST(TextLookup, AHintIsTheFirstRowWithItsNumber) {
    World w;
    Tip tips;
    // Two rows share the number 2001 with different times, 30 and 99, so the time tells which of
    // them was found.
    tips.dataArray.resize(3);
    tips.dataArray[0].dialoguenumber = 2000;
    tips.dataArray[1].dialoguenumber = 2001;
    tips.dataArray[1].nexttimer = 30;
    tips.dataArray[2].dialoguenumber = 2001;
    tips.dataArray[2].nexttimer = 99;
    ASSERT_NE(tips.findTip(2001), nullptr);
    EXPECT_FLOAT_EQ(tips.findTip(2001)->nexttimer, 30);
    // Unlike a position outside the table, an unknown hint number is an ordinary answer: null
    // comes back and the log stays empty.
    EXPECT_EQ(tips.findTip(2002), nullptr);
    EXPECT_TRUE(w.logTexts().empty()) << "no match is the reader's to report";
}

TEST(TextLookup, AnOlderScriptRowIsOneScreenfulAndKeyMinusOneEndsTheTurn) {
    // The lines are joined with a line break between them and none after the last, so two lines
    // give one break and an empty list gives an empty string.
    scriptTextData row = rowFrom<scriptTextData>({{"key", 3}, {"kor", {"첫 줄", "둘째 줄"}}});
    EXPECT_EQ(TextDataBase::screenful(row.kor), "첫 줄\n둘째 줄");
    EXPECT_EQ(TextDataBase::screenful({}), "");
    EXPECT_FALSE(row.endsTurn());
    // The same row is used for both checks, so the key alone decides whether the turn ends; the
    // text in the row plays no part.
    row.key = -1;
    EXPECT_TRUE(row.endsTurn());
}

// ---- loading ----

/// A content folder with no scenes and the given files under Resources/DiscriptionFolder/.
struct TableContent {
    explicit TableContent(const std::vector<std::pair<std::string, std::string>>& tables) {
        // The project file names no scenes, so installing the content gives only the resources and
        // no hub is involved in these tests.
        writeFile(folder.path / "project.json", R"({ "scenes": [] })");
        for (const auto& [name, text] : tables) write(name, text);
    }
    // This is kept apart from the constructor so that a test can add a table after the content has
    // been installed.
    void write(const std::string& name, const std::string& text) {
        // The loaded table's asset path is the same path without "Resources" and without ".json",
        // as the loading test checks.
        writeFile(folder.path / "Resources" / tableFolder / (name + ".json"), text);
    }
    TempFolder folder;
};

std::string tableFile(const std::string& type, const Json& rows) {
    // The type name decides what the file is read as, and it is repeated as the worksheet name. A
    // test can make a mistyped table by giving a `type` that differs from the file's name.
    return Json{{"type", type},
                {"fields", {{"SheetName", "Quillmoor"}, {"WorksheetName", type}, {"dataArray", rows}}}}
        .dump();
}

TEST(TextTableLoad, ATableLoadsOnceFromItsPathAndIsKept) {
    TableContent content({{"InGameUI", tableFile("InGameUI", {{{"dialoguenumber", 0}, {"kor", "시작"}, {"eng", "Start"},
                                                              {"chi2", "開始"}, {"tha", "เริ่ม"}, {"rus", "Начать"}}})}});
    World w;
    ASSERT_TRUE(w.installContent(content.folder.path));
    // The slot is the caller's own reference. An empty one makes `loadTextTable` look the table
    // up, and on success the table is stored in it.
    engine::Ref<InGameUI> slot;
    InGameUI* first = loadTextTable(slot);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->assetPath, "DiscriptionFolder/InGameUI");
    EXPECT_EQ(first->SheetName, "Quillmoor");
    EXPECT_EQ(first->WorksheetName, "InGameUI");
    ASSERT_EQ(first->dataArray.size(), 1u);
    EXPECT_EQ(first->dataArray[0].tha, "เริ่ม");
    EXPECT_EQ(first->dataArray[0].chi2, "開始");
    EXPECT_EQ(slot.get(), first);

    // With the file gone, only a kept instance can answer. The first check reads through the
    // filled slot. The second uses an empty one, so the instance must also be kept outside the
    // slots.
    std::filesystem::remove(content.folder.path / "Resources" / tableFolder / "InGameUI.json");
    EXPECT_EQ(loadTextTable(slot), first) << "a kept table is not read again";
    engine::Ref<InGameUI> other;
    EXPECT_EQ(loadTextTable(other), first) << "every reader gets the one instance";
    EXPECT_TRUE(w.logTexts().empty());
}

TEST(TextTableLoad, EveryKindLoadsFromItsOwnName) {
    // The file names have to match the type names letter for letter, including the spelling of
    // "Archievement", because the path to load is made from them.
    const std::vector<std::string> kinds = {"Archievement", "GameStartUI",  "Gimmick",       "InGameDialogue",
                                            "InGameUI",     "Narration",    "StageSelect",   "StatusMessage",
                                            "Tip",          "Tutorial"};
    std::vector<std::pair<std::string, std::string>> files;
    // Two blank rows are enough, as only the loading is tested here. The count of 2 also tells a
    // loaded table from an empty one.
    for (const std::string& k : kinds) files.emplace_back(k, tableFile(k, {Json::object(), Json::object()}));
    TableContent content(files);
    World w;
    ASSERT_TRUE(w.installContent(content.folder.path));
    // A table that fails to load counts as -1 instead of being dereferenced, so all the kinds are
    // still tried. The position of the -1 in the compared list shows which one failed.
    const auto rows = [](auto* table) -> int { return table ? static_cast<int>(table->dataArray.size()) : -1; };
    // Each slot's type selects the table to load, which is why every kind needs a reference of its
    // own and a loop over the names would not do.
    engine::Ref<Archievement> a;
    engine::Ref<GameStartUI> b;
    engine::Ref<Gimmick> c;
    engine::Ref<InGameDialogue> d;
    engine::Ref<InGameUI> e;
    engine::Ref<Narration> f;
    engine::Ref<StageSelect> g;
    engine::Ref<StatusMessage> h;
    engine::Ref<Tip> i;
    engine::Ref<Tutorial> j;
    const std::vector<int> counts = {rows(loadTextTable(a)), rows(loadTextTable(b)), rows(loadTextTable(c)),
                                     rows(loadTextTable(d)), rows(loadTextTable(e)), rows(loadTextTable(f)),
                                     rows(loadTextTable(g)), rows(loadTextTable(h)), rows(loadTextTable(i)),
                                     rows(loadTextTable(j))};
    EXPECT_EQ(counts, std::vector<int>(kinds.size(), 2));
    EXPECT_TRUE(w.logTexts().empty()) << ::testing::PrintToString(w.logTexts());
}

TEST(TextTableLoad, MissingEmptyAndMistypedTablesAreHandled) {
    // Three kinds of imperfect file are set up: Tip declares another table's type, Narration has
    // no rows field, and Tutorial has null for its rows.
    TableContent content({{"Tip", tableFile("InGameUI", Json::array())},
                          {"Narration", R"({ "type": "Narration", "fields": { "SheetName": "Quillmoor" } })"},
                          {"Tutorial", R"({ "type": "Tutorial", "fields": { "dataArray": null } })"}});
    World w;
    ASSERT_TRUE(w.installContent(content.folder.path));

    engine::Ref<Narration> narration;
    ASSERT_NE(loadTextTable(narration), nullptr);
    EXPECT_TRUE(narration->dataArray.empty()) << "a table without rows reads as empty";
    // Searching an empty table simply finds no run, so a reader needs no separate check for a
    // table without rows.
    EXPECT_EQ(narration->runStart(1), std::nullopt);
    engine::Ref<Tutorial> tutorial;
    ASSERT_NE(loadTextTable(tutorial), nullptr);
    EXPECT_TRUE(tutorial->dataArray.empty());
    // Absent or null rows count as a valid empty table and log nothing, in contrast to the wrong
    // type below, which gives null and a message with the path.
    EXPECT_TRUE(w.logTexts().empty());

    engine::Ref<Tip> tip;
    EXPECT_EQ(loadTextTable(tip), nullptr);
    EXPECT_TRUE(w.log.containsPart("DiscriptionFolder/Tip")) << ::testing::PrintToString(w.logTexts());

    w.log.clear();
    engine::Ref<GameStartUI> missing;
    EXPECT_EQ(loadTextTable(missing), nullptr);
    EXPECT_TRUE(w.log.containsPart("DiscriptionFolder/GameStartUI"));
    // The slot stays unset after the failure. The next call therefore looks for the file again and
    // finds the one written just below, without the content being installed a second time.
    EXPECT_FALSE(missing.wasSet());
    content.write("GameStartUI", tableFile("GameStartUI", Json::array({Json::object()})));
    ASSERT_NE(loadTextTable(missing), nullptr) << "a missing table is looked for again on the next read";
    EXPECT_EQ(missing->dataArray.size(), 1u);
}

} // namespace
} // namespace qmr::test
