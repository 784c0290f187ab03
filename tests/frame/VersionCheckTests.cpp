// The start-up screen's version label and its version gate.
#include "StageScene.h"

#include "frame/VersionCheck.h"
#include "services/Application.h"
#include "ui/Text.h"

#include <filesystem>
#include <fstream>

namespace qmr::test {
namespace {

// Builds a small stage from a temporary project file and drives the version label and the version
// gate on it. Each test calls load() first: it writes the version into project.json, installs that
// folder as content, loads the label, gate, follow-on action and popup, and steps one frame. The
// tests then read the label's text, or call the gate directly and look at the actions run, the
// URLs opened and the popup.
class VersionCheck : public StageTest {
protected:
    void load(const std::string& version) {
        std::filesystem::create_directories(content.path);
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // installContent reads the folder. The version is spliced in unescaped, so it must hold no
        // quote or backslash.
        std::ofstream(content.path / "project.json") << R"({ "scenes": [], "version": ")" + version + R"(" })";
        ASSERT_TRUE(world.installContent(content.path));
        Json popup = object("popup", {});
        world.load(scene({object("label", {component("Text"), component("VersionCheckText")}),
                          object("gate", {component("VersionChecker", {{"url", "https://store.example/game"},
                                                                       {"trueAction", ref("next")},
                                                                       {"updatePopup", ref("popup")}})}),
                          node("next", "go on"), popup}));
        world.step();
    }
    VersionChecker& gate() { return world.get<VersionChecker>("gate"); }
    TempFolder content;
};

TEST_F(VersionCheck, TheLabelShowsTheVersionFromTheProjectFile) {
    load("1.2.3");
    EXPECT_EQ(world.get<engine::Text>("label").text, "Ver_1.2.3");
}

TEST_F(VersionCheck, TheGateGoesOnAtOnceWithoutANetwork) {
    load("1.2.3");
    gate().versionCheck();
    EXPECT_EQ(ran(), (std::vector<std::string>{"go on"}));
}

TEST_F(VersionCheck, SkippingTheUpdateHidesThePopupAndGoesOnAndTheStoreButtonOpensTheStorePage) {
    load("1.2.3");
    // Opening the store page alone runs no follow-on action; only the skip below does.
    gate().updateWebpage();
    EXPECT_EQ(engine::Application::current().openedURLs(), (std::vector<std::string>{"https://store.example/game"}));
    EXPECT_TRUE(ran().empty());
    gate().updateSkip();
    EXPECT_FALSE(world.object("popup").activeSelf());
    EXPECT_EQ(ran(), (std::vector<std::string>{"go on"}));
}

} // namespace
} // namespace qmr::test
