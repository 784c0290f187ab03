#pragma once
// A content folder for the start-up and menu glue tests: GameData with a chosen language and the
// start-screen, in-game interface and status tables, every cell reading "<column> <row>", and the
// hub (with that GameData) as the first object of a scene the test adds to.
#include "StageScene.h"

#include "frame/Language.h"
#include "frame/TextLocalizing.h"
#include "frame/UISceneManager.h"

#include <fstream>

namespace qmr::test {

class GlueTest : public StageTest {
protected:
    TempFolder content;

    GlueTest() {
        TextLocalizing::rememberLanguage = Language::None;
        UISceneManager::instens.reset();
    }
    ~GlueTest() override {
        TextLocalizing::rememberLanguage = Language::None;
        UISceneManager::instens.reset();
    }

    static void writeFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    /// `rows` rows of a table whose cells read "<column> <row>".
    void table(const std::string& type, int rows) {
        Json data = Json::array();
        for (int r = 0; r < rows; ++r) {
            Json row = Json::object();
            for (const char* c : {"kor", "eng", "chi1", "chi2", "jpn", "fra", "ger", "spa_ar", "por_br", "tha", "ind",
                                  "tur", "vie", "rus"})
                row[c] = std::string(c) + " " + std::to_string(r);
            data.push_back(row);
        }
        writeFile(content.path / "Resources/DiscriptionFolder" / (type + ".json"),
                  Json{{"type", type}, {"fields", {{"dataArray", data}}}}.dump());
    }
    /// Installs the content and loads the hub followed by `objects`, in one scene.
    void start(std::vector<Json> objects, Language language = Language::ENG) {
        writeFile(content.path / "project.json", R"({ "scenes": [] })");
        writeFile(content.path / "assets/GameData.json",
                  Json{{"type", "GameData"}, {"fields", {{"LanguageCode", static_cast<int>(language)}}}}.dump());
        table("GameStartUI", 14);
        table("InGameUI", 90);
        table("StatusMessage", 7);
        ASSERT_TRUE(world.installContent(content.path));
        objects.insert(objects.begin(), object("hub", {component("UISceneManager", {{"gameData", {{"asset", "GameData"}}}})}));
        world.load(scene(objects, "Start"));
    }
    /// A text widget with its TextLocalizing.
    static Json text(const std::string& id) { return object(id, {component("Text"), component("TextLocalizing")}); }
    std::string shown(const std::string& id) { return world.get<engine::Text>(id).text; }
    bool active(const std::string& id) { return world.object(id).activeSelf(); }
};

} // namespace qmr::test
