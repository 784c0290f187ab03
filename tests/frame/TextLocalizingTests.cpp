// Localised texts: the saved language's font from the hub's table, the per-text size, the row's
// column, a language change while texts are shown, the language picker's preview, custom-font
// texts, and the hub's text tables loaded on first use and kept.
#include "StageScene.h"

#include "frame/GameData.h"
#include "frame/TextLocalizing.h"
#include "frame/TextTables.h"
#include "frame/UISceneManager.h"
#include "scene_io/SceneFile.h"
#include "ui/Text.h"

#include <fstream>
#include <functional>

namespace qmr::test {
namespace {

// The folders come first because an output stream does not create them. Binary mode writes the
// bytes as given, so UTF-8 text and line ends reach the disk unchanged.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Five languages have a font key of their own. The sixth key, None, is the shared one that
// languages such as Fra, Tha and Rus fall back on. The constructor writes one font file for each
// key, and `start` uses the whole list when a test names no keys.
const char* const fontKeys[] = {"KOR", "ENG", "CHI_1", "CHI_2", "JPN", "None"};

/// The hub's font table with one font a key; a key left out of `keys` has no entry.
Json fontTable(const std::vector<std::string>& keys) {
    // Each entry points at an asset path such as "Fonts/KOR", which matches the file
    // assets/Fonts/KOR.json that TextWorld writes. Leaving a key out removes only the table entry;
    // the font file still exists.
    Json table = Json::array();
    for (const std::string& k : keys) table.push_back({{"key", k}, {"value", {{"asset", "Fonts/" + k}}}});
    return table;
}

/// A text widget of size `size` with a TextLocalizing with `fields`.
Json text(const std::string& id, Json fields = Json::object(), int size = 20) {
    // Both components sit on one object, so the TextLocalizing can find its widget without a
    // `myText` reference. The size is the widget's own, and it becomes the text's default when
    // `fields` sets none.
    return object(id, {component("Text", {{"fontSize", size}}), component("TextLocalizing", std::move(fields))});
}

/// A content folder with GameData, a font per key ("font <key>") and an InGameUI table; a first
/// scene with the hub and the texts under it.
struct TextWorld {
    // The remembered language and the hub pointer are static and outlive any single world. They
    // are cleared before the content is written, so that a test starts from None whatever ran
    // before it in the same process.
    TextWorld() {
        TextLocalizing::rememberLanguage = Language::None;
        UISceneManager::instens.reset();
        writeFile(content.path / "project.json", R"({ "scenes": [] })");
        // The font's name carries its key, for example "font KOR", so a test can tell which font a
        // widget holds by comparing names instead of pointers.
        for (const char* k : fontKeys)
            writeFile(content.path / "assets/Fonts" / (std::string(k) + ".json"),
                      Json{{"type", "Font"}, {"fields", {{"name", std::string("font ") + k}}}}.dump());
        // Row 0 is blank and row 1 holds the column names, so reading position 1 in Korean gives
        // "kor". Position 2 and above are past the end.
        Json rows = Json::array();
        rows.push_back(Json::object());
        rows.push_back(columns(""));
        writeFile(content.path / "Resources/DiscriptionFolder/InGameUI.json",
                  Json{{"type", "InGameUI"}, {"fields", {{"dataArray", rows}}}}.dump());
    }
    // This body runs before the members are destroyed, so the hub pointer is dropped while the
    // world still exists.
    ~TextWorld() {
        TextLocalizing::rememberLanguage = Language::None;
        UISceneManager::instens.reset();
    }

    /// Every language column holding its own name plus `suffix`.
    static Json columns(const std::string& suffix) {
        // With an empty suffix the kor column holds "kor", the eng column "eng" and so on. A
        // column read by mistake therefore shows its own name in the failure message.
        Json j = Json::object();
        for (const char* c : {"kor", "eng", "chi1", "chi2", "jpn", "fra", "ger", "spa_ar", "por_br", "tha", "ind",
                              "tur", "vie", "rus"})
            j[c] = c + suffix;
        return j;
    }

    /// Installs the content with `saved` as the first-run language and loads the hub with
    /// `children` (texts) and the font table of `keys`.
    void start(Language saved, std::vector<Json> children, std::vector<std::string> keys = {},
               std::vector<Json> outside = {}) {
        // An empty list stands for all six keys, so a hub with no fonts at all cannot be asked for
        // through this parameter.
        if (keys.empty()) keys.assign(std::begin(fontKeys), std::end(fontKeys));
        // Scene data refuses a number that names no language: such a language is set on the loaded
        // asset, before the hub reads it.
        const bool named = saved <= Language::Rus;
        // For a language such as 12 the file is written with ENG, which loads without an error,
        // and the real number is put in afterwards.
        writeFile(content.path / "assets/GameData.json",
                  Json{{"type", "GameData"}, {"fields", {{"LanguageCode", static_cast<int>(named ? saved : Language::ENG)}}}}.dump());
        // A failed ASSERT returns from `start` only, and the calling test carries on. When a test
        // reports several failures, the one from here is the cause to look at first.
        ASSERT_TRUE(world.installContent(content.path));
        if (!named) {
            std::vector<std::string> errors;
            // This relies on the hub's `gameData` reference resolving to the same loaded instance.
            // If it read a second copy, the number set below would be lost and the hub would see
            // ENG.
            GameData* data = engine::loadAsset<GameData>(world.engine, "GameData", errors);
            ASSERT_NE(data, nullptr) << testing::PrintToString(errors);
            data->LanguageCode = saved;
        }
        // The hub refers to its game data by asset name, so the file written above must be
        // installed before the scene is loaded.
        Json hub = object("hub", {component("UISceneManager", {{"gameData", {{"asset", "GameData"}}},
                                                                {"fonts", fontTable(keys)}})});
        // Texts placed here belong to the hub's hierarchy, which is what its own initialisation
        // covers. Those in `outside` become separate root objects after it and get no help from
        // the hub.
        hub["children"] = children;
        std::vector<Json> objects = {hub};
        for (Json& o : outside) objects.push_back(std::move(o));
        world.load(scene(objects, "Start"));
    }

    TextLocalizing& localizing(const std::string& id) { return world.get<TextLocalizing>(id); }
    engine::Text& widget(const std::string& id) { return world.get<engine::Text>(id); }
    std::string fontOf(const std::string& id) {
        // A null font gives a marker string instead of a crash. Tests also clear a font on purpose
        // and look for this marker to prove that no font was assigned again.
        engine::Font* f = widget(id).font.get();
        return f ? f->name : "(no font)";
    }
    void changeLanguage(Language language) {
        // The change goes through the hub's game data, so `start` must have run. It does not
        // rewrite the texts on screen; each one follows when it is next set or enabled.
        UISceneManager::instens->GameDataManager()->changeLanguage(static_cast<int>(language));
    }
    static InGameUIData uiRow() {
        InGameUIData row;
        // Only the first entry spells out std::pair, since the type of the whole list is deduced
        // from it. The member pointers let one loop fill all the columns with their own names.
        for (auto [field, value] : {std::pair{&InGameUIData::kor, "kor"}, {&InGameUIData::eng, "eng"},
                                    {&InGameUIData::chi1, "chi1"}, {&InGameUIData::chi2, "chi2"},
                                    {&InGameUIData::jpn, "jpn"}, {&InGameUIData::fra, "fra"},
                                    {&InGameUIData::ger, "ger"}, {&InGameUIData::spa_ar, "spa_ar"},
                                    {&InGameUIData::por_br, "por_br"}, {&InGameUIData::tha, "tha"},
                                    {&InGameUIData::ind, "ind"}, {&InGameUIData::tur, "tur"},
                                    {&InGameUIData::vie, "vie"}, {&InGameUIData::rus, "rus"}})
            row.*field = value;
        return row;
    }

    // Members are built in this order and destroyed in reverse, so the content folder exists
    // before the world and outlasts it. Swapping the two lines would break that.
    TempFolder content;
    World world;
};

// The fixture gives each test one new TextWorld. Tests that need a separate world for each case
// use the plain TextLanguage suite and build their own inside the loop.
class LocalizedText : public ::testing::Test, public TextWorld {};

TEST(TextLanguage, EachLanguageShowsItsFontAndItsColumn) {
    struct Case {
        Language saved;
        const char* font;
        const char* column;
    };
    // The font and the column are chosen separately. Thai takes the shared None font but its own
    // tha column, while the unnamed number 12 falls back to English for both.
    const Case cases[] = {
        {Language::KOR, "font KOR", "kor"},      {Language::ENG, "font ENG", "eng"},
        {Language::CHI_1, "font CHI_1", "chi1"}, {Language::CHI_2, "font CHI_2", "chi2"},
        {Language::JPN, "font JPN", "jpn"},      {Language::Fra, "font None", "fra"},
        {Language::Ger, "font None", "ger"},     {Language::Spa_AR, "font None", "spa_ar"},
        {Language::Por_BR, "font None", "por_br"}, {Language::Tha, "font None", "tha"},
        {Language::Rus, "font None", "rus"},     {static_cast<Language>(12), "font ENG", "eng"},
    };
    const InGameUIData row = TextWorld::uiRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // A new world for each case makes the language a first-run value, so no case can pass on
        // fonts or a remembered language left by the one before.
        TextWorld fresh;
        fresh.start(c.saved, {text("label")});
        fresh.localizing("label").setText(&row);
        EXPECT_EQ(fresh.fontOf("label"), c.font);
        EXPECT_EQ(fresh.widget("label").text, c.column);
        // The text and the class remember the saved value itself, not the fallback. For 12 the
        // widget shows English, yet both fields hold 12, so later comparisons with the saved
        // language still match.
        EXPECT_EQ(fresh.localizing("label").thisFontStyle, c.saved);
        EXPECT_EQ(TextLocalizing::rememberLanguage, c.saved);
    }
}

TEST_F(LocalizedText, EveryRowFormReadsItsOwnColumnInTheSavedLanguage) {
    start(Language::Tha, {text("label")});
    TextLocalizing& t = localizing("label");
    GameStartUIData start;
    start.tha = "start";
    InGameDialogueData line;
    line.tha = "line";
    line.tha_speaker = "speaker";
    // Only the Thai fields are meant to be read. Filling the English one with a different word
    // makes an unwanted fallback visible, and the ind column of the status row below serves the
    // same purpose.
    line.eng = "wrong";
    ArchievementData achievement;
    achievement.tha = "achievement";
    TipData tip;
    tip.tha = "tip";
    GimmickData gimmick;
    gimmick.tha_title = "title";
    gimmick.tha_contents = "contents";
    StageSelectData stage;
    stage.tha = "stage";
    TutorialData tutorial;
    tutorial.tha = "tutorial";
    NarrationData narration;
    narration.tha = "narration";
    StatusMessageData status;
    status.tha = "status";
    status.ind = "never shown";
    struct Case {
        const char* shown;
        std::function<void()> set;
    };
    // The calls are stored as lambdas because each row type has its own overload. They hold
    // references to the locals above, so they may run only inside this test. The null cases need a
    // cast, as a bare nullptr would not say which overload is meant.
    const Case cases[] = {
        {"start", [&] { t.setText(&start); }},
        {"line", [&] { t.setText(&line); }},
        {"speaker", [&] { t.setTextDialogueName(&line); }},
        {"achievement", [&] { t.setText(&achievement); }},
        {"tip", [&] { t.setText(&tip); }},
        {"title", [&] { t.setText(&gimmick, true); }},
        {"contents", [&] { t.setText(&gimmick, false); }},
        {"stage", [&] { t.setText(&stage); }},
        {"tutorial", [&] { t.setText(&tutorial); }},
        {"narration", [&] { t.setText(&narration); }},
        {"status", [&] { t.setText(&status); }},
        {"", [&] { t.setText(static_cast<const StatusMessageData*>(nullptr)); }},
        {"", [&] { t.setText(static_cast<const GimmickData*>(nullptr), true); }},
        {"a plain string", [&] { t.setText(std::string("a plain string")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The old text makes the empty cases meaningful: a null row must clear the widget, not
        // leave "before" in it. The font is removed as well, so the string has to arrive even when
        // the widget has none.
        widget("label").text = "before";
        widget("label").font = nullptr;
        c.set();
        EXPECT_EQ(widget("label").text, c.shown);
    }
}

TEST_F(LocalizedText, ASizeForOneLanguageOnlyAppliesInThatLanguage) {
    // Three sources of size are set side by side: a Korean entry of 31 over a widget of 20, a
    // default of 0 over a widget of 17, and a designed default of 25 that replaces the widget's
    // 17.
    start(Language::KOR, {text("sized", {{"fontSize", {{{"key", "KOR"}, {"value", 31}}}}}, 20),
                          text("fromWidget", {{"defualtSize", 0}}, 17), text("designed", {{"defualtSize", 25}}, 17)});
    EXPECT_EQ(widget("sized").fontSize, 31) << "enabling applies the Korean size";
    EXPECT_EQ(localizing("sized").defualtSize, 20) << "init takes the widget's size";
    EXPECT_EQ(localizing("fromWidget").defualtSize, 17) << "a default of 0 counts as not set";
    EXPECT_EQ(localizing("designed").defualtSize, 25);
    EXPECT_EQ(widget("designed").fontSize, 25);
    const InGameUIData row = uiRow();
    // Korean comes last so that the special size has to return after it was dropped. The sized
    // text goes 20, 20, 31 through the loop, while the other stays at 17.
    for (Language l : {Language::ENG, Language::Tha, Language::KOR}) {
        SCOPED_TRACE(static_cast<int>(l));
        changeLanguage(l);
        localizing("sized").setText(&row);
        localizing("fromWidget").setText(&row);
        EXPECT_EQ(widget("sized").fontSize, l == Language::KOR ? 31 : 20);
        EXPECT_EQ(widget("fromWidget").fontSize, 17);
    }
}

TEST_F(LocalizedText, ALanguageChangeReachesEveryTextWhenItIsSetAgain) {
    // This text starts inactive, so it is not enabled until after the language change further
    // down.
    Json closed = text("closed");
    closed["active"] = false;
    start(Language::KOR, {text("first"), text("second"), closed});
    const InGameUIData row = uiRow();
    localizing("first").setText(&row);
    localizing("second").setText(&row);
    EXPECT_EQ(widget("second").text, "kor");

    changeLanguage(Language::JPN);
    EXPECT_EQ(widget("first").text, "kor") << "a shown text keeps its string until its owner sets it again";
    // Setting the first text moves the class-wide language to Japanese. The second text must still
    // notice that its own font is Korean, so a check of the class-wide value alone would leave it
    // in the wrong font.
    localizing("first").setText(&row);
    EXPECT_EQ(TextLocalizing::rememberLanguage, Language::JPN);
    localizing("second").setText(&row);
    EXPECT_EQ(fontOf("second"), "font JPN") << "its own font still named Korean, so it is brought over too";
    EXPECT_EQ(widget("second").text, "jpn");

    world.object("closed").setActive(true);
    EXPECT_EQ(fontOf("closed"), "font JPN") << "a text enabled for the first time after the change";

    // The font is cleared to detect work: had `fontChange` assigned one, it would show up here.
    // The text's language already matches the saved one, so the widget stays without a font.
    widget("first").font = nullptr;
    localizing("first").fontChange();
    EXPECT_EQ(fontOf("first"), "(no font)") << "a text whose font already matches does no font work";
}

TEST_F(LocalizedText, APreviewShowsAnotherLanguageAndACancelRestoresTheSavedOne) {
    start(Language::KOR, {text("question", {{"fontSize", {{{"key", "KOR"}, {"value", 30}}, {{"key", "ENG"}, {"value", 22}}}}}),
                          text("plain", Json::object(), 18)});
    const InGameUIData row = uiRow();
    TextLocalizing& q = localizing("question");
    q.setText(&row);
    EXPECT_EQ(widget("question").fontSize, 30);

    // The overload with a language is the preview. It changes this one text's font, string and
    // `thisFontStyle`, and leaves the saved and the class-wide language alone.
    q.setText(&row, Language::Ger);
    EXPECT_EQ(widget("question").text, "ger");
    EXPECT_EQ(fontOf("question"), "font None");
    EXPECT_EQ(widget("question").fontSize, 30) << "no German size: the preview keeps the current one";
    EXPECT_EQ(TextLocalizing::rememberLanguage, Language::KOR) << "a preview leaves the class-wide language";
    EXPECT_EQ(q.thisFontStyle, Language::Ger);

    // 40 names no language, so column, font and size all come from English. The size goes from 30
    // to 22 because the table has an ENG entry, unlike the German preview, which found none.
    q.setText(&row, static_cast<Language>(40));
    EXPECT_EQ(widget("question").text, "eng");
    EXPECT_EQ(fontOf("question"), "font ENG");
    EXPECT_EQ(widget("question").fontSize, 22) << "an unknown language previews with the English size";

    // Without an argument the call goes back to the saved language. It does so because
    // `thisFontStyle` no longer matches, even though the class-wide language was Korean all along.
    q.fontChange();
    EXPECT_EQ(fontOf("question"), "font KOR") << "cancel: the saved language's font comes back";
    EXPECT_EQ(widget("question").fontSize, 30);

    // The odd size of 50 shows which rule applies. A text with some sizes but none for the
    // language keeps its current size, whereas a text with no sizes at all goes back to its
    // default, here 18.
    widget("plain").fontSize = 50;
    localizing("plain").fontChange(Language::Rus);
    EXPECT_EQ(widget("plain").fontSize, 18) << "with no sizes at all, the default size";
    EXPECT_EQ(fontOf("plain"), "font None");
    widget("plain").font = nullptr;
    localizing("plain").fontChange(Language::Rus);
    EXPECT_EQ(fontOf("plain"), "(no font)") << "previewing the language already shown does no font work";
}

TEST_F(LocalizedText, ACustomFontTextGetsItsLanguageFontBackOnItsNextLanguageText) {
    start(Language::CHI_2, {text("countdown"), text("other")});
    const InGameUIData row = uiRow();
    // The Japanese font stands in as the custom one because its name differs from the saved
    // language's "font CHI_2", so the two cannot be mixed up below.
    engine::Ref<engine::Font> digits = engine::Resources::load<engine::Font>("Fonts/JPN");
    localizing("countdown").setText("10", digits, 64);
    EXPECT_EQ(widget("countdown").text, "10");
    EXPECT_EQ(fontOf("countdown"), "font JPN");
    EXPECT_EQ(widget("countdown").fontSize, 64);
    // A custom font resets the class-wide language to None, which makes the next language text do
    // its font work again.
    EXPECT_EQ(TextLocalizing::rememberLanguage, Language::None);

    // The order matters. Once the other text has restored the class-wide language, that value no
    // longer hints that the countdown is in a custom font, so the countdown has to find out from
    // its own state.
    localizing("other").setText(&row);
    EXPECT_EQ(TextLocalizing::rememberLanguage, Language::CHI_2) << "another text brings the class back first";
    localizing("countdown").setText(&row);
    EXPECT_EQ(fontOf("countdown"), "font CHI_2") << "not left in the custom font";
    EXPECT_EQ(widget("countdown").fontSize, 20);
    EXPECT_EQ(widget("countdown").text, "chi2");
}

TEST_F(LocalizedText, GetTextReadsTheSavedLanguageWithoutTouchingAWidget) {
    // There are no texts under the hub, so nothing brings the fonts over and the remembered
    // language stays None. `getText` must therefore take the language from the game data.
    start(Language::KOR, {});
    EXPECT_EQ(TextLocalizing::rememberLanguage, Language::None);
    const InGameUIData row = uiRow();
    StatusMessageData status;
    status.kor = "저장됨";
    status.eng = "Saved";
    EXPECT_EQ(TextLocalizing::getText(&row), "kor") << "even before any text brought the fonts over";
    EXPECT_EQ(TextLocalizing::getText(&status), "저장됨");
    changeLanguage(Language::Rus);
    EXPECT_EQ(TextLocalizing::getText(&row), "rus");
    EXPECT_EQ(TextLocalizing::getText(static_cast<const InGameUIData*>(nullptr)), "");
    EXPECT_EQ(TextLocalizing::rememberLanguage, Language::None);
}

TEST(TextLanguage, AMissingFontKeyFallsBackToTheEnglishFontWithAWarning) {
    struct Case {
        const char* name;
        Language saved;
        std::vector<std::string> keys;
        const char* font;
        std::vector<std::string> warnings;
    };
    // The warning names the key that was looked up, not the language: Thai reports None. When ENG
    // is missing too, a second warning follows and the widget keeps the font it had, which here is
    // none.
    const Case cases[] = {
        {"the shared key missing", Language::Tha, {"KOR", "ENG"}, "font ENG",
         {"label: the hub's font table has no font for None; the ENG font is used"}},
        {"the English font missing too", Language::JPN, {"KOR"}, "(no font)",
         {"label: the hub's font table has no font for JPN; the ENG font is used",
          "label: the hub's font table has no ENG font either; the font is left as it is"}},
        {"every key there", Language::JPN, {"KOR", "ENG", "CHI_1", "CHI_2", "JPN", "None"}, "font JPN", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWorld w;
        w.start(c.saved, {text("label")}, c.keys);
        EXPECT_EQ(w.fontOf("label"), c.font);
        // Only warnings are collected, and the full list is compared, so a repeated warning fails
        // the case just as a missing one does.
        std::vector<std::string> warnings;
        for (const engine::log::Line& l : w.world.log.lines())
            if (l.level == engine::log::Level::warning) warnings.push_back(l.text);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST_F(LocalizedText, ATextWithoutAWidgetLogsOnceAndDoesNothing) {
    // The first object has no widget at all. The second has none of its own but refers to the one
    // on a third object, which must count as having a widget.
    start(Language::KOR, {object("bare", {component("TextLocalizing")}),
                          object("elsewhere", {component("TextLocalizing", {{"myText", ref("widgetOnly")}})}),
                          object("widgetOnly", {component("Text", {{"fontSize", 12}})})});
    EXPECT_EQ(world.log.count("텍스트 컴포넌트가 없습니다"), 1) << "the hub's init and the creation call count once";
    TextLocalizing& bare = localizing("bare");
    // A text without a widget still counts as initialised, which keeps the missing-widget message
    // from being logged again on each later call.
    EXPECT_TRUE(bare.IsInit());
    EXPECT_EQ(bare.Text(), nullptr);
    // Clearing the log separates the messages of creation from those of use. The calls below then
    // leave two messages about the state of the font and none about the missing widget.
    world.log.clear();
    const InGameUIData row = uiRow();
    bare.setText(&row);
    bare.fontChange(Language::ENG);
    bare.setText("x", nullptr, 10);
    bare.color(engine::Color::red());
    // With no widget to ask, the colour reads as white, even right after red was set.
    EXPECT_EQ(bare.color(), engine::Color::white());
    EXPECT_EQ(world.log.count("폰트 확인중 초기화 안된상태"), 2);
    EXPECT_EQ(world.log.count("텍스트 컴포넌트가 없습니다"), 0);

    localizing("elsewhere").setText(&row);
    EXPECT_EQ(widget("widgetOnly").text, "kor") << "a widget set by the designer on another object";
    localizing("elsewhere").color(engine::Color(0, 0, 0, 0.25f));
    EXPECT_EQ(widget("widgetOnly").color, engine::Color(0, 0, 0, 0.25f));
}

TEST_F(LocalizedText, TheHubInitialisesTextsOnClosedPanelsAndATextOutsideInitialisesOnFirstUse) {
    // The panel is inactive, so its text is never enabled. It can only be ready because the hub
    // goes through its children, inactive ones included.
    Json panel = object("panel", {});
    panel["active"] = false;
    panel["children"] = {text("onPanel", Json::object(), 26)};
    Json outside = text("outside", Json::object(), 15);
    outside["active"] = false;
    start(Language::ENG, {panel}, {}, {outside});
    EXPECT_TRUE(localizing("onPanel").IsInit()) << "a panel never shown is ready for setText";
    EXPECT_EQ(localizing("onPanel").defualtSize, 26);
    // This text is both inactive and outside the hub, so nothing has prepared it. Its first
    // `setText` logs the message, initialises it and still shows the string in the same call.
    TextLocalizing& late = localizing("outside");
    EXPECT_FALSE(late.IsInit());
    const InGameUIData row = uiRow();
    late.setText(&row);
    EXPECT_TRUE(world.log.contains("폰트 확인중 초기화 안된상태"));
    EXPECT_TRUE(late.IsInit());
    EXPECT_EQ(widget("outside").text, "eng");
    EXPECT_EQ(widget("outside").fontSize, 15);
}

TEST_F(LocalizedText, TheHubLoadsATableOnFirstUseAndKeepsIt) {
    start(Language::KOR, {text("label")});
    UISceneManager& hub = *UISceneManager::instens;
    EXPECT_FALSE(hub.dataInGameUI.wasSet()) << "nothing loads before it is read";
    InGameUI* table = UISceneManager::DataInGameUI();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(hub.dataInGameUI.get(), table);
    // Deleting the file proves that the second read comes from the kept table, since the disk no
    // longer has one to offer.
    std::filesystem::remove(content.path / "Resources/DiscriptionFolder/InGameUI.json");
    EXPECT_EQ(UISceneManager::DataInGameUI(), table);
    localizing("label").setText(table->row(1));
    EXPECT_EQ(widget("label").text, "kor");
    // The table has two rows, so 7 gives a null row and an error in the log. Passing that null on
    // to `setText` clears the label instead of leaving "kor" there.
    localizing("label").setText(table->row(7));
    EXPECT_EQ(widget("label").text, "") << "a position past the end shows nothing";
    EXPECT_TRUE(world.log.containsPart("no row at 7"));

    world.log.clear();
    EXPECT_EQ(UISceneManager::DataTip(), nullptr) << "a missing table reads as no table";
    // A failed load leaves the slot empty, so a failure is not stored as if it were a table.
    EXPECT_FALSE(hub.dataTip);
    EXPECT_TRUE(world.log.containsPart("DiscriptionFolder/Tip"));
}

// ---- the bundled content ----

bool hasNonAscii(const std::string& text) {
    // The byte must be unsigned. Where plain char is signed, UTF-8 bytes above 0x7F are negative
    // and the comparison would never hold. The first byte of "시", for example, is 0xEC, or 236.
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

TEST(BundledText, TheTablesHoldEveryLanguageAndTheFirstSceneShowsItsTextInTheSavedFont) {
    TextLocalizing::rememberLanguage = Language::None;
    {
        // The inner block ends the world's life before the language is reset below. This test does
        // not use TextWorld, so it has to clear the static value itself at both ends.
        World world;
        ASSERT_TRUE(world.installContent(std::filesystem::path(QMR_SOURCE_DIR) / "content"));
        ASSERT_NE(world.engine.scenes().loadSceneNow("Start"), nullptr);
        UISceneManager& hub = *UISceneManager::instens;
        for (Language key : {Language::KOR, Language::ENG, Language::CHI_1, Language::CHI_2, Language::JPN,
                             Language::None}) {
            SCOPED_TRACE(static_cast<int>(key));
            // The lookup gives a pointer to the reference, or null for an absent key, so it is
            // checked before the font behind it is read.
            const engine::Ref<engine::Font>* font = hub.fonts.find(key);
            ASSERT_NE(font, nullptr);
            EXPECT_FALSE(font->get()->name.empty());
        }

        // The pointers go into the tables' own arrays and use the shared base of both row types,
        // so one loop can check them all. They hold only while those arrays are unchanged.
        std::vector<const LanguageColumns*> rows;
        ASSERT_NE(UISceneManager::DataGameStartUI(), nullptr);
        ASSERT_NE(UISceneManager::DataInGameUI(), nullptr);
        for (const GameStartUIData& r : UISceneManager::DataGameStartUI()->dataArray) rows.push_back(&r);
        for (const InGameUIData& r : UISceneManager::DataInGameUI()->dataArray) rows.push_back(&r);
        // The loops below would pass on empty tables, so a minimum number of rows is required
        // first.
        EXPECT_GE(rows.size(), 10u);
        for (const LanguageColumns* r : rows) {
            SCOPED_TRACE(r->eng);
            for (const std::string* column : {&r->kor, &r->eng, &r->chi1, &r->chi2, &r->jpn, &r->fra, &r->ger,
                                              &r->spa_ar, &r->por_br, &r->tha, &r->ind, &r->tur, &r->vie, &r->rus})
                EXPECT_FALSE(column->empty());
            // These five columns are expected in scripts outside ASCII, so plain English copied
            // into one of them is caught, which the check for empty text would miss.
            for (const std::string* script : {&r->kor, &r->chi1, &r->chi2, &r->tha, &r->rus})
                EXPECT_TRUE(hasNonAscii(*script)) << *script;
        }

        TextLocalizing& label = world.get<TextLocalizing>("startLabel");
        ASSERT_NE(label.Text(), nullptr);
        // The saved language is used directly as the font key. That suits a language with its own
        // entry; one that shares the None font would need that key here.
        EXPECT_EQ(label.Text()->font.get(), hub.fonts.find(hub.GameDataManager()->LanguageCode)->get());
        // Korean is chosen explicitly, so the exact string and font below do not depend on the
        // language the content was saved with.
        hub.GameDataManager()->changeLanguage(static_cast<int>(Language::KOR));
        label.setText(UISceneManager::DataGameStartUI()->row(0));
        EXPECT_EQ(label.Text()->text, "시작");
        EXPECT_EQ(label.Text()->font.get(), hub.fonts.find(Language::KOR)->get());
        EXPECT_EQ(label.Text()->fontSize, 38);
    }
    TextLocalizing::rememberLanguage = Language::None;
}

} // namespace
} // namespace qmr::test
