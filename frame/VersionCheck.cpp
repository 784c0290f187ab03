/*
 * Shows the application's version on a label and passes start-up on to the next action. The two
 * components are independent: the label fills itself in start, while the checker waits for one of
 * its methods to be called. Both the check and the skip end in goOn, the single place where
 * trueAction is run.
 */
#include "frame/VersionCheck.h"

#include "actions/ActionEvent.h"
#include "frame/TextLocalizing.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "services/Application.h"
#include "ui/Text.h"

#include <fmt/format.h>

namespace qmr {

void VersionCheckText::start() {
    text = getComponent<engine::Text>();
    engine::Text* label = text.get();
    if (!label) {
        engine::log::error("{}: VersionCheckText needs a Text on its object", name());
        return;
    }
    // A version of 1.2 shows as "Ver_1.2". It is written once, at start.
    label->text = fmt::format("Ver_{0}", engine::Application::current().version());
}

void VersionCheckText::describe(engine::Describer<VersionCheckText>& d) { d.state("text", &VersionCheckText::text); }
QMR_REGISTER(VersionCheckText);

void VersionChecker::goOn() {
    // Without a next action start-up stops here, so the missing reference is logged as an error.
    if (ActionEvent* next = trueAction.get()) next->action();
    else engine::log::error("{}: VersionChecker.trueAction is not set; start-up does not go on", name());
}

void VersionChecker::versionCheck() { goOn(); }

void VersionChecker::updateWebpage() { engine::Application::current().openURL(url); }

void VersionChecker::updateSkip() {
    // The popup is optional: with none set, the skip still goes on.
    if (engine::GameObject* popup = updatePopup.get()) popup->setActive(false);
    goOn();
}

void VersionChecker::describe(engine::Describer<VersionChecker>& d) {
    using V = VersionChecker;
    d.field("url", &V::url);
    d.field("isDebug", &V::isDebug);
    d.field("trueAction", &V::trueAction);
    d.field("falseAction", &V::falseAction);
    d.field("updatePopup", &V::updatePopup);
    d.field("updateContent", &V::updateContent);
    d.field("updateConfirm", &V::updateConfirm);
    d.field("updateCancle", &V::updateCancle);
    d.field("versionView", &V::versionView);
    d.method("versionCheck", &V::versionCheck);
    d.method("updateWebpage", &V::updateWebpage);
    d.method("updateSkip", &V::updateSkip);
}
QMR_REGISTER(VersionChecker);

} // namespace qmr
