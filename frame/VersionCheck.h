#pragma once
// The start-up screen's version label and its version gate. The gate only lets start-up go on:
// there is no remote version comparison. Its update popup (a store-page button and a skip
// button) is carried for scene data; nothing in the flow opens it.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"

#include <string>

namespace engine {
class Text;
}

namespace qmr {

class ActionEvent;
class TextLocalizing;

class VersionCheckText : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;  // run time: the label on this object

    /// Shows "Ver_" and the application's version.
    void start() override;

    static void describe(engine::Describer<VersionCheckText>& d);
};

class VersionChecker : public engine::Behaviour {
public:
    std::string url;  // setting: the game's store page
    bool isDebug = false;                   // not used
    engine::Ref<ActionEvent> trueAction;    // what start-up goes on with
    engine::Ref<ActionEvent> falseAction;   // not used
    engine::Ref<engine::GameObject> updatePopup;
    engine::Ref<TextLocalizing> updateContent;  // not used
    engine::Ref<TextLocalizing> updateConfirm;  // not used
    engine::Ref<TextLocalizing> updateCancle;   // not used
    engine::Ref<engine::Text> versionView;      // not used

    /// Goes on at once.
    void versionCheck();
    /// Opens the store page.
    void updateWebpage();
    /// Hides the popup and goes on.
    void updateSkip();

    static void describe(engine::Describer<VersionChecker>& d);

private:
    void goOn();
};

} // namespace qmr
