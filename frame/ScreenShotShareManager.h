#pragma once
// The screenshot panel of the in-game menu: hides the interface, shows the logo, captures the
// screen, previews the picture with a save and a share choice, saves it to the gallery's album
// with a toast, or hands it to the share sheet. The panel owns the picture until it is closed or
// replaced by the next capture. The waits run on real time, so a capture completes while the menu
// has stopped game time.
//
// Index
//   panel ...... onEnable (reset and labels), closeScreenshot
//   routines ... captureScreenShot, saveScreenshot, shareScreenshot
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "render/Texture.h"
#include "time/Routine.h"
#include "ui/Image.h"

#include <ctime>
#include <string>
#include <vector>

namespace qmr {

class TextLocalizing;

class ScreenShotShareManager : public engine::Behaviour {
public:
    static constexpr const char* album = "Quillmoor";
    static constexpr const char* shareTitle = "Image Share";

    engine::Ref<engine::GameObject> cancleBtn, captureBtn;
    engine::Ref<engine::GameObject> captureMenu;  // preview menu with the save and share choices
    engine::Ref<engine::GameObject> logo;         // shown only in the picture
    engine::Ref<engine::Image> screenShotView;    // preview of the picture
    std::vector<engine::Ref<engine::GameObject>> unActiveObjArr;  // hidden while capturing
    engine::Ref<TextLocalizing> saveText, shareText;
    engine::Ref<engine::Texture> screenShotTexture;  // the last picture; run time only

    /// Resets the panel to its capture and cancel buttons and sets the labels.
    void onEnable() override;
    void captureScreenShot();
    void saveScreenshot();
    void shareScreenshot();
    /// Frees the picture.
    void closeScreenshot();

    /// The gallery file name for a local time, before the saver's "{0}.png".
    static std::string galleryName(const std::tm& time);
    static std::string shareName(const std::tm& time);

    static void describe(engine::Describer<ScreenShotShareManager>& d);

private:
    engine::Routine captureRoutine();
    engine::Routine saveRoutine();
    engine::Routine shareRoutine();
};

} // namespace qmr
