// Text widgets and fonts in scene data: the widget's fields, fonts as shared named assets, and the
// errors a broken font reference or value gives.
#include "support/World.h"
#include "ui/Font.h"
#include "ui/Text.h"

#include "resources/Resources.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Font;
using engine::Text;

// Puts text on disk as the exact bytes given, creating missing parent folders first because an
// ofstream does not create them. Folders that already exist are fine, so several files can share
// one.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anything reads it. Binary mode stops newline translation.
    std::ofstream(file, std::ios::binary) << text;
}

/// A content folder with no scenes and two fonts, one under assets/ and one under Resources/.
struct FontContent {
    // The folder member is initialised before this body runs, so its path is usable here even
    // though it is declared below.
    FontContent() {
        writeFile(folder.path / "project.json", R"({ "scenes": [] })");
        writeFile(folder.path / "assets/Fonts/Serif.json", R"({ "type": "Font", "fields": { "name": "Quill Serif" } })");
        writeFile(folder.path / "Resources/Fonts/Thai.json", R"({ "type": "Font", "fields": { "name": "Quill Thai" } })");
        // Well-formed JSON with the right type, so what gets it rejected is the field "size". The
        // broken-font tests look for that word in the error.
        writeFile(folder.path / "assets/NotAFont.json", R"({ "type": "Font", "fields": { "size": 3 } })");
    }
    qmr::test::TempFolder folder;
};

TEST(TextData, SceneDataSetsEveryFieldAndLeavesTheRestAtTheirDefaults) {
    FontContent content;
    qmr::test::World w;
    // Content goes in before the scene loads, because the scene's font reference is looked up in
    // it.
    ASSERT_TRUE(w.installContent(content.folder.path));
    w.load(R"({ "objects": [
        { "id": "title", "components": [ { "type": "Text", "fields": {
            "color": [0, 0, 0, 0.5], "text": "시작 · 開始 · เริ่ม · Начать", "font": { "asset": "Fonts/Serif" },
            "fontSize": 42, "fontStyle": "BoldAndItalic", "alignment": "MiddleCenter", "raycastTarget": false } } ] },
        { "id": "plain", "components": [ { "type": "Text" } ] } ] })");
    // Expects each value from the JSON to arrive converted: strings such as "MiddleCenter" become
    // enum values, and the four-number array becomes a Color. The alpha 0.5 is exact in binary, so
    // comparing with == is sound.
    const Text& title = w.get<Text>("title");
    EXPECT_EQ(title.text, "시작 · 開始 · เริ่ม · Начать") << "UTF-8 is kept byte for byte";
    // Fatal on null, because the next line dereferences the font.
    ASSERT_NE(title.font.get(), nullptr);
    EXPECT_EQ(title.font->name, "Quill Serif");
    EXPECT_EQ(title.fontSize, 42);
    EXPECT_EQ(title.fontStyle, engine::FontStyle::BoldAndItalic);
    EXPECT_EQ(title.alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(title.color, engine::Color(0, 0, 0, 0.5f));
    EXPECT_FALSE(title.raycastTarget);
    // This component has no "fields" object at all, so what is read here are the defaults: empty
    // text, null font, size 14.
    const Text& plain = w.get<Text>("plain");
    EXPECT_EQ(plain.text, "");
    EXPECT_EQ(plain.font.get(), nullptr);
    EXPECT_EQ(plain.fontSize, 14);
    EXPECT_EQ(plain.fontStyle, engine::FontStyle::Normal);
    EXPECT_EQ(plain.alignment, engine::TextAnchor::UpperLeft);
}

TEST(TextData, AFontIsOneSharedAssetWhetherNamedInSceneDataOrLoadedByPath) {
    FontContent content;
    qmr::test::World w;
    ASSERT_TRUE(w.installContent(content.folder.path));
    w.load(R"({ "objects": [
        { "id": "a", "components": [ { "type": "Text", "fields": { "font": { "asset": "Fonts/Thai" } } } ] },
        { "id": "b", "components": [ { "type": "Text", "fields": { "font": { "asset": "Fonts/Thai" } } } ] } ] })");
    // The key leaves out both the root folder and the extension: "Fonts/Thai" stands for
    // Resources/Fonts/Thai.json. The scene has already loaded by now, so this call must hand back
    // the font the widgets hold.
    Font* loaded = engine::Resources::load<Font>("Fonts/Thai");
    ASSERT_NE(loaded, nullptr) << "found under Resources/ when assets/ has no such file";
    EXPECT_EQ(loaded->name, "Quill Thai");
    // Compares addresses, not contents, since two separate copies of the font would have equal
    // names.
    EXPECT_EQ(w.get<Text>("a").font.get(), loaded);
    EXPECT_EQ(w.get<Text>("b").font.get(), loaded);
    EXPECT_EQ(loaded->assetPath, "Fonts/Thai");
}

// Each case puts one bad value into an otherwise valid scene and expects the errors to name the
// field and mention the detail.
TEST(TextData, BrokenFontsAndValuesAreErrorsNamingTheField) {
    struct Case {
        const char* name;
        const char* fields;
        const char* field;   // the field an error names
        const char* detail;  // found in some error
    };
    const Case cases[] = {
        {"a font that does not exist", R"({ "font": { "asset": "Fonts/Missing" } })", "font", "Fonts/Missing"},
        {"a font file with an unknown field", R"({ "font": { "asset": "NotAFont" } })", "font", "size"},
        {"a font given as a plain name", R"({ "font": "Fonts/Serif" })", "font", "expected a reference"},
        {"an unknown style", R"({ "fontStyle": "Heavy" })", "fontStyle", "Heavy"},
        {"a size that is not a whole number", R"({ "fontSize": 12.5 })", "fontSize", "whole number"},
        {"text that is not a string", R"({ "text": 5 })", "text", "expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Content and world are rebuilt for each case, so no font or error carries over from the
        // one before.
        FontContent content;
        qmr::test::World w;
        ASSERT_TRUE(w.installContent(content.folder.path));
        // Splices the case's fields object into the scene text. With { "fontSize": 12.5 } the
        // component becomes { "type": "Text", "fields": { "fontSize": 12.5 } }, so each fields
        // string must be a complete JSON object.
        const std::vector<std::string> errors = w.loadErrors(
            std::string(R"({ "objects": [ { "id": "t", "components": [ { "type": "Text", "fields": )") + c.fields +
            " } ] } ] }");
        // True when at least one error contains the part. The field and the detail are searched
        // separately, so they may be found in different errors.
        const auto has = [&](const std::string& part) {
            for (const std::string& e : errors)
                if (e.find(part) != std::string::npos) return true;
            return false;
        };
        // The closing quote matters: without it, a search for font would also match an error about
        // fontSize or fontStyle.
        EXPECT_TRUE(has(std::string("field \"") + c.field + "\"")) << ::testing::PrintToString(errors);
        EXPECT_TRUE(has(c.detail)) << ::testing::PrintToString(errors);
    }
}

// Checks font files directly by their path on disk, with a bare engine and no installed content or
// loaded scene. Font must therefore be a known type without a scene load to set it up first.
TEST(TextData, AFontFileChecksCleanBeforeAnySceneWasLoaded) {
    FontContent content;
    engine::log::LogCapture log;
    engine::Engine engine;
    EXPECT_TRUE(engine::checkSceneFile(engine, content.folder.path / "assets/Fonts/Serif.json").empty());
    const std::vector<std::string> broken = engine::checkSceneFile(engine, content.folder.path / "assets/NotAFont.json");
    // Exactly one error is expected, and the fatal check keeps broken[0] from indexing an empty
    // vector.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("size"), std::string::npos) << broken[0];
}

// The comparison covers order as well as names, so adding, renaming or moving a field of Text
// means updating this list.
TEST(TextData, DescribesTheGraphicFieldsFirst) {
    std::vector<std::string> names;
    for (const engine::FieldInfo& f : engine::typeOf<Text>().fields) names.push_back(f.name);
    EXPECT_EQ(names, std::vector<std::string>({"color", "raycastTarget", "text", "font", "fontSize", "fontStyle",
                                               "alignment"}));
}

} // namespace
