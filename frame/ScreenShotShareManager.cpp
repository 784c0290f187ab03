/*
 * Runs capture, save and share as separate routines around one shared texture, screenShotTexture.
 * Capture fills it, while save and share only read it and stop with a logged error when it is
 * empty, so a capture has to come first. Each routine waits a frame before it touches the picture.
 * The next capture or closeScreenshot destroys the texture. Labels and the toast text come from
 * the tables of UISceneManager.
 */
#include "frame/ScreenShotShareManager.h"

#include "frame/TextLocalizing.h"
#include "frame/TextTables.h"
#include "frame/UISceneManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"
#include "services/Device.h"
#include "services/Gallery.h"
#include "ui/Sprite.h"

#include <fmt/format.h>

#include <array>

namespace qmr {

namespace {

// shareRow and saveRow index the in-game interface table read in onEnable; savedToastRow belongs
// to a different table, the status messages read after a save.
constexpr int shareRow = 88;
constexpr int saveRow = 89;
constexpr int savedToastRow = 6;

// Skips a reference that is unset or whose object is gone, so a panel without a logo or menu still
// runs.
void show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

std::string timeText(const char* pattern, const std::tm& time) {
    std::array<char, 64> out{};
    // strftime returns 0 when the text does not fit the buffer, which gives an empty string here;
    // the patterns in use need about 17 of the 64 characters.
    const size_t n = std::strftime(out.data(), out.size(), pattern, &time);
    return std::string(out.data(), n);
}

} // namespace

std::string ScreenShotShareManager::galleryName(const std::tm& time) {
    // The time is written without separators: at 14:07:09 the name ends in _140709. Two saves
    // within the same second get the same name.
    return "QMR_Screenshot_" + timeText("%Y_%m_%d_%H%M%S", time);
}

std::string ScreenShotShareManager::shareName(const std::tm& time) {
    return "QMR_Screenshot_" + timeText("%Y_%m_%d_%S", time);
}

void ScreenShotShareManager::onEnable() {
    show(cancleBtn, true);
    show(captureBtn, true);
    show(captureMenu, false);
    show(logo, false);
    const InGameUI* table = UISceneManager::DataInGameUI();
    if (TextLocalizing* t = shareText.get()) t->setText(table ? table->row(shareRow) : nullptr);
    if (TextLocalizing* t = saveText.get()) t->setText(table ? table->row(saveRow) : nullptr);
}

void ScreenShotShareManager::captureScreenShot() { startRoutine(captureRoutine()); }

void ScreenShotShareManager::saveScreenshot() { startRoutine(saveRoutine()); }

void ScreenShotShareManager::shareScreenshot() { startRoutine(shareRoutine()); }

engine::Routine ScreenShotShareManager::captureRoutine() {
    show(cancleBtn, false);
    show(captureBtn, false);
    show(logo, true);
    // Holds one entry for each slot of unActiveObjArr, false for an empty slot, because the
    // restoring loop pairs the two lists by index. The list must therefore keep its order and size
    // during the waits.
    std::vector<bool> wasActive;
    wasActive.reserve(unActiveObjArr.size());
    for (const engine::Ref<engine::GameObject>& r : unActiveObjArr) {
        engine::GameObject* o = r.get();
        // The state is recorded before the object is switched off; the other order would record
        // false for everything and nothing would come back.
        wasActive.push_back(o && o->activeInHierarchy());
        if (o) o->setActive(false);
    }
    // The frame's wait lets the hidden interface and the shown logo take effect before the screen
    // is read.
    co_await vantleTooth::WaitFrame();
    // The previous picture goes now; nothing else holds it.
    engine::Textures::current().destroy(screenShotTexture.get());
    engine::Texture& picture = engine::ScreenCapture::capture();
    screenShotTexture = picture;
    if (engine::Image* view = screenShotView.get())
        view->sprite = engine::Sprite::create(picture, engine::Vector2{0.5f, 0.5f}, 100);
    co_await engine::realSeconds(0.2f);
    // An object that was already inactive before the capture stays inactive; one destroyed during
    // the wait is skipped.
    for (size_t i = 0; i < unActiveObjArr.size(); ++i)
        if (engine::GameObject* o = unActiveObjArr[i].get()) o->setActive(wasActive[i]);
    show(logo, false);
    show(captureMenu, true);
}

engine::Routine ScreenShotShareManager::saveRoutine() {
    engine::log::info("저장경로 :{}", engine::SaveStore::current().folder().string());
    const std::string fileName = galleryName(engine::Device::current().localTime());
    engine::log::info("최종 저장경로 :{}{}", album, fileName);
    co_await vantleTooth::WaitFrame();
    // The picture is looked up after the wait, not before it, so a panel closed in between is
    // noticed here.
    const engine::Texture* picture = screenShotTexture.get();
    if (!picture) {
        engine::log::error("{}: ScreenShotShareManager has no picture to save; capture first", name());
        co_return;
    }
    // The braces are joined on as plain text, not formatted here; the gallery call receives them
    // as they stand.
    const engine::GalleryResult result = engine::Gallery::current().saveImage(*picture, album, fileName + "{0}.png");
    engine::log::info("{}", engine::toString(result));
    // A toast saying "saved" after a refusal or a failed write would be a lie.
    if (result != engine::GalleryResult::saved) co_return;
    const StatusMessage* table = UISceneManager::DataStatusMessage();
    vantleTooth::ShowToast(TextLocalizing::getText(table ? table->row(savedToastRow) : nullptr));
}

engine::Routine ScreenShotShareManager::shareRoutine() {
    co_await vantleTooth::WaitFrame();
    const engine::Texture* picture = screenShotTexture.get();
    if (!picture) {
        engine::log::error("{}: ScreenShotShareManager has no picture to share; capture first", name());
        co_return;
    }
    engine::Gallery::current().share(*picture, shareName(engine::Device::current().localTime()), shareTitle, "");
}

void ScreenShotShareManager::closeScreenshot() {
    engine::Textures::current().destroy(screenShotTexture.get());
    // Emptying the reference makes a later save or share take its no-picture branch.
    screenShotTexture.reset();
}

void ScreenShotShareManager::describe(engine::Describer<ScreenShotShareManager>& d) {
    d.field("cancleBtn", &ScreenShotShareManager::cancleBtn);
    d.field("captureBtn", &ScreenShotShareManager::captureBtn);
    d.field("captureMenu", &ScreenShotShareManager::captureMenu);
    d.field("logo", &ScreenShotShareManager::logo);
    d.field("screenShotView", &ScreenShotShareManager::screenShotView);
    d.field("unActiveObjArr", &ScreenShotShareManager::unActiveObjArr);
    d.field("saveText", &ScreenShotShareManager::saveText);
    d.field("shareText", &ScreenShotShareManager::shareText);
    d.method("captureScreenShot", &ScreenShotShareManager::captureScreenShot);
    d.method("saveScreenshot", &ScreenShotShareManager::saveScreenshot);
    d.method("shareScreenshot", &ScreenShotShareManager::shareScreenshot);
    d.method("closeScreenshot", &ScreenShotShareManager::closeScreenshot);
}
QMR_REGISTER(ScreenShotShareManager);

} // namespace qmr
