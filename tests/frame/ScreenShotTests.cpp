// The menu's screenshot panel: its reset, the capture with the interface hidden and restored, the
// picture itself, saving to the gallery with its numbering and toast, sharing, and freeing.
#include "GlueTables.h"

#include "frame/ScreenShotShareManager.h"
#include "render/Screen.h"
#include "render/Texture.h"
#include "services/Device.h"
#include "services/Gallery.h"
#include "services/Permission.h"
#include "services/Toast.h"
#include "ui/Image.h"

namespace qmr::test {
namespace {

/// An interface object with an image of `color` at `rect` (x, y, width, height) from the bottom left.
Json box(const std::string& id, std::vector<float> rect, std::vector<float> color) {
    // With both anchors and the pivot at the bottom left corner, the anchored position is the
    // box's own bottom left corner in pixels. The hud at {100, 0, 60, 30} covers x from 100 to 160
    // and y from 0 to 30, so pixel (120, 10) lies inside it.
    return object(id, {component("RectTransform", {{"anchorMin", {0, 0}},
                                                   {"anchorMax", {0, 0}},
                                                   {"pivot", {0, 0}},
                                                   {"anchoredPosition", {rect[0], rect[1]}},
                                                   {"sizeDelta", {rect[2], rect[3]}}}),
                       component("Image", {{"color", color}})});
}

class ScreenShotPanel : public GlueTest {
protected:
    ScreenShotShareManager& panel() { return world.get<ScreenShotShareManager>("panel"); }
    engine::DesktopGallery& gallery() { return dynamic_cast<engine::DesktopGallery&>(engine::Gallery::current()); }
    engine::DesktopDevice& device() { return dynamic_cast<engine::DesktopDevice&>(engine::Device::current()); }
    const std::vector<std::string>& toasts() {
        return dynamic_cast<engine::DesktopToast&>(engine::Toast::current()).shown();
    }

    /// A blue camera and a canvas with a red hud, an already hidden object and the panel.
    void load(Language language = Language::ENG) {
        // The captured picture takes this size, so every pixel position and the expected 160 by 90
        // depend on it.
        engine::Screen::current().setSize(160, 90);
        // Months count from 0 and years from 1900, so this is 2 January 2027, 03:04:05. The clock
        // stands still, which makes the file names predictable and puts several saves into the
        // same second.
        device().clock = std::tm{.tm_sec = 5, .tm_min = 4, .tm_hour = 3, .tm_mday = 2, .tm_mon = 0, .tm_year = 127};
        Json hidden = box("hidden", {0, 0, 10, 10}, {0, 1, 0, 1});
        // Already inactive before a capture, although it is listed in unActiveObjArr: it must not
        // be switched on when the panel restores the others.
        hidden["active"] = false;
        Json logo = box("logo", {0, 80, 20, 10}, {1, 1, 1, 1});
        Json fields = {{"cancleBtn", ref("cancel")},
                       {"captureBtn", ref("capture")},
                       {"captureMenu", ref("menu")},
                       {"logo", ref("logo")},
                       {"screenShotView", {{"ref", "view"}, {"component", "Image"}}},
                       {"unActiveObjArr", {ref("hud"), ref("hidden")}},
                       {"saveText", {{"ref", "saveLabel"}, {"component", "TextLocalizing"}}},
                       {"shareText", {{"ref", "shareLabel"}, {"component", "TextLocalizing"}}}};
        Json panelObject = object("panel", {component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}),
                                            component("ScreenShotShareManager", fields)});
        panelObject["children"] = {object("cancel", {}), object("capture", {}), object("menu", {}), logo,
                                   object("view", {component("RectTransform"), component("Image", {{"color", {1, 1, 1, 0}}})}),
                                   text("saveLabel"), text("shareLabel")};
        Json canvas = object("ui", {component("RectTransform"), component("Canvas")});
        canvas["children"] = {box("hud", {100, 0, 60, 30}, {1, 0, 0, 1}), hidden, panelObject};
        // The blue background is what a pixel shows when no interface element covers it, and no
        // other colour in the scene is blue.
        start({object("camera", {component("Camera", {{"backgroundColor", {0, 0, 1, 1}}})}), canvas}, language);
    }
    /// Captures and steps until the routine is done, with game time stopped as the menu does.
    void capture() {
        world.engine.time().setTimeScale(0);
        panel().captureScreenShot();
        world.step();
        world.stepSeconds(0.25f);
    }
    std::filesystem::path album() { return gallery().root() / ScreenShotShareManager::album; }
};

// The labels take their texts from rows 88 and 89 of the language table, in the language given to
// load.
TEST_F(ScreenShotPanel, EnablingResetsThePanelAndSetsTheLabels) {
    load();
    for (const char* id : {"cancel", "capture"}) EXPECT_TRUE(active(id)) << id;
    for (const char* id : {"menu", "logo"}) EXPECT_FALSE(active(id)) << id;
    EXPECT_EQ(shown("shareLabel"), "eng 88");
    EXPECT_EQ(shown("saveLabel"), "eng 89");
}

TEST_F(ScreenShotPanel, ACaptureHidesTheInterfaceForThePictureAndRestoresItOnRealTime) {
    load();
    world.engine.time().setTimeScale(0);
    panel().captureScreenShot();
    // Hiding the hud and showing the logo happen within the call itself, before the frame is
    // drawn; the picture exists only after the next step.
    EXPECT_FALSE(active("hud"));
    EXPECT_TRUE(active("logo"));
    EXPECT_FALSE(active("capture"));
    world.step();
    ASSERT_NE(panel().screenShotTexture.get(), nullptr);
    // 0.15 s falls short of the 0.2 s wait, and a further 0.1 s makes 0.25 s and passes it, so the
    // restore is caught between the two.
    world.stepSeconds(0.15f);
    EXPECT_FALSE(active("menu")) << "0.2 s of real time have not passed";
    world.stepSeconds(0.1f);
    EXPECT_TRUE(active("hud"));
    EXPECT_FALSE(active("hidden")) << "hidden before the capture, hidden after it";
    EXPECT_FALSE(active("logo"));
    EXPECT_TRUE(active("menu"));

    const engine::Texture& picture = *panel().screenShotTexture;
    ASSERT_EQ(std::pair(picture.width(), picture.height()), std::pair(160, 90));
    // The hud covers this pixel with red when it is active, so blue proves that it was off when
    // the picture was taken.
    EXPECT_EQ(picture.getPixel(120, 10), (engine::Color{0, 0, 1, 1})) << "the hud was hidden: background shows";
    EXPECT_EQ(picture.getPixel(5, 85), (engine::Color{1, 1, 1, 1})) << "the logo is in the picture";
    const engine::Sprite* sprite = world.get<engine::Image>("view").sprite.get();
    ASSERT_NE(sprite, nullptr);
    // The preview shows the very texture the panel keeps, not a copy, so freeing the picture takes
    // the preview's image away as well.
    EXPECT_EQ(sprite->texture.get(), &picture);
    EXPECT_EQ(sprite->size, (engine::Vector2{160, 90}));
    EXPECT_EQ(sprite->pivot, (engine::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
}

TEST_F(ScreenShotPanel, TheInterfaceShowsInACaptureByDrawOrder) {
    load();
    world.step();
    // Captured directly and not through the panel, so nothing is hidden first and the hud's red is
    // in the picture. Pixel (5, 5) lies in the green box "hidden", which is inactive, so the
    // background shows there.
    engine::Texture& picture = engine::ScreenCapture::capture();
    EXPECT_EQ(picture.getPixel(120, 10), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(picture.getPixel(5, 5), (engine::Color{0, 0, 1, 1})) << "inactive objects draw nothing";
}

TEST_F(ScreenShotPanel, ANewCaptureAndClosingFreeThePicture) {
    load();
    // Counted before the first capture as the base. Two captures must leave it only 1 higher, and
    // closing must bring it back to the base.
    const size_t before = engine::Textures::current().count();
    capture();
    // The reference does not keep the texture alive; it turns false once the second capture has
    // freed it.
    const engine::Ref<engine::Texture> first = panel().screenShotTexture;
    capture();
    EXPECT_FALSE(first) << "the previous picture is freed";
    EXPECT_EQ(engine::Textures::current().count(), before + 1);
    panel().closeScreenshot();
    EXPECT_EQ(engine::Textures::current().count(), before);
    // A reference also tests false when its picture was freed, as the first one did above, so
    // wasSet is asked to show that the field itself was cleared.
    EXPECT_FALSE(panel().screenShotTexture.wasSet());
    EXPECT_EQ(world.get<engine::Image>("view").sprite.get(), nullptr) << "the preview's sprite goes with it";
}

TEST_F(ScreenShotPanel, TwoSavesInOneSecondKeepBothFiles) {
    load();
    capture();
    panel().saveScreenshot();
    // With the clock fixed, both saves make the same name, so the second file gets " (1)" instead
    // of overwriting the first. The logged path is the name before that numbering, hence the same
    // line twice.
    panel().saveScreenshot();
    world.step(2);
    EXPECT_EQ(gallery().saved(), (std::vector<std::filesystem::path>{album() / "QMR_Screenshot_2027_01_02_030405.png",
                                                                      album() / "QMR_Screenshot_2027_01_02_030405 (1).png"}));
    for (const auto& file : gallery().saved()) {
        int w = 0, h = 0;
        // Reading the file back checks that a real image of the full size was written and not
        // merely a path recorded.
        EXPECT_TRUE(engine::Texture::readPng(file, w, h)) << file;
        EXPECT_EQ(std::pair(w, h), std::pair(160, 90));
    }
    EXPECT_EQ(world.log.count("최종 저장경로 :QuillmoorQMR_Screenshot_2027_01_02_030405"), 2);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"eng 6", "eng 6"}));
}

TEST_F(ScreenShotPanel, ARefusedSaveShowsNoSavedToast) {
    load();
    capture();
    // The permission is withdrawn after the capture, so only the save is refused. The toast
    // depends on the result of the save: a refusal logs "Denied" once and shows nothing.
    dynamic_cast<engine::DesktopPermission&>(engine::Permission::current()).granted = false;
    panel().saveScreenshot();
    world.step(2);
    EXPECT_TRUE(gallery().saved().empty());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(world.log.count("Denied"), 1);
}

TEST_F(ScreenShotPanel, SharingHandsThePictureToTheShareSheet) {
    load();
    capture();
    panel().shareScreenshot();
    world.step(2);
    ASSERT_EQ(gallery().shared().size(), 1u);
    const engine::DesktopGallery::Shared& s = gallery().shared()[0];
    // The shared name is built differently from the saved one: after the date it has only the
    // seconds, 05, where a saved file has 030405.
    EXPECT_EQ(std::tuple(s.name, s.title, s.message, s.width), std::tuple("QMR_Screenshot_2027_01_02_05", "Image Share", "", 160));
    EXPECT_TRUE(panel().screenShotTexture) << "the picture stays for further choices";
}

// Pairs a language with the prefix that its texts carry in the test tables.
class SavedToast : public ScreenShotPanel, public testing::WithParamInterface<std::pair<Language, const char*>> {};

TEST_P(SavedToast, SpeaksTheSavedLanguage) {
    // The language is passed to load because it has to be set before the scene starts.
    load(GetParam().first);
    capture();
    panel().saveScreenshot();
    world.step(2);
    // The toast is row 6 of the status texts, so French is expected to show "fra 6" and Brazilian
    // Portuguese "por_br 6".
    EXPECT_EQ(toasts(), (std::vector<std::string>{std::string(GetParam().second) + " 6"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, SavedToast,
                         testing::Values(std::pair{Language::Fra, "fra"}, std::pair{Language::Ger, "ger"},
                                         std::pair{Language::Spa_AR, "spa_ar"}, std::pair{Language::Por_BR, "por_br"},
                                         std::pair{Language::Tha, "tha"}, std::pair{Language::Rus, "rus"},
                                         std::pair{Language::KOR, "kor"}));

} // namespace
} // namespace qmr::test
