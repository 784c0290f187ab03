/*
 * Switches the parts of the drag overlay on and off. The calls that take an angle go through
 * showArrows, which picks one arrow set and marks the overlay as in use, then set the close
 * control and show the root. The closeBtnOff without arguments hides all parts and clears that
 * mark.
 */
#include "interface/GimmickCloseBtn.h"

#include "log/Log.h"
#include "frame/GameManager.h"
#include "reflect/Describer.h"

namespace qmr {
namespace {

// An empty reference is skipped, so a slot left unset in the scene does no harm here.
void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& o : objects) setActive(o, active);
}

} // namespace

void GimmickCloseBtn::awake() {
    setActive(upDown, false);
    setActive(rightLeft, false);
    setActive(closeBtn, false);
    setActive(parentTran, false);
}

void GimmickCloseBtn::onEnable() {
    GameManager* manager = GameManager::instens.get();
    if (!manager) return;
    manager->setGimmickCloseButton(this);
    setActive(closeBtn, false);
}

void GimmickCloseBtn::closeBtnOn(XYZ angle) {
    showArrows(angle);
    setActive(closeBtn, true);
    setActive(parentTran, true);
}

void GimmickCloseBtn::closeBtnOff(XYZ angle) {
    showArrows(angle);
    setActive(closeBtn, false);
    setActive(parentTran, true);
}

// isCancleBtnOn is cleared along with the objects, because the pause menu goes by it: left set, a
// later pauseOff would bring the root back.
void GimmickCloseBtn::closeBtnOff() {
    setActive(upDown, false);
    setActive(rightLeft, false);
    setActive(closeBtn, false);
    setActive(parentTran, false);
    isCancleBtnOn = false;
}

void GimmickCloseBtn::gimmickClose() {
    GameManager* manager = GameManager::instens.get();
    if (!manager) {
        engine::log::error("{}: GimmickCloseBtn was pressed, but there is no GameManager to end the gimmick", name());
        return;
    }
    manager->gimmickCloseCall();
}

// Pausing touches the root alone. The arrows, the close control and isCancleBtnOn keep their
// values, so pauseOff brings back the same picture.
void GimmickCloseBtn::pauseOn() { setActive(parentTran, false); }

void GimmickCloseBtn::pauseOff() { setActive(parentTran, true); }

void GimmickCloseBtn::showArrows(XYZ angle) {
    engine::log::info("취소버튼 호출");
    // Either way the overlay is in use.
    isCancleBtnOn = true;
    // x wins over y: with both set just the horizontal arrows show, and with neither set both
    // lists are hidden.
    if (angle.x) {
        setActive(rightLeft, true);
        setActive(upDown, false);
    } else {
        setActive(rightLeft, false);
        setActive(upDown, angle.y);
    }
}

void GimmickCloseBtn::describe(engine::Describer<GimmickCloseBtn>& d) {
    d.field("parentTran", &GimmickCloseBtn::parentTran);
    d.field("closeBtn", &GimmickCloseBtn::closeBtn);
    d.field("upDown", &GimmickCloseBtn::upDown);
    d.field("rightLeft", &GimmickCloseBtn::rightLeft);
    d.state("isCancleBtnOn", &GimmickCloseBtn::isCancleBtnOn);
    // The cast picks the overload without arguments; the bare name would be ambiguous with the one
    // taking an XYZ.
    d.method("closeBtnOff", static_cast<void (GimmickCloseBtn::*)()>(&GimmickCloseBtn::closeBtnOff));
    d.method("gimmickClose", &GimmickCloseBtn::gimmickClose);
    d.method("pauseOn", &GimmickCloseBtn::pauseOn);
    d.method("pauseOff", &GimmickCloseBtn::pauseOff);
}
QMR_REGISTER(GimmickCloseBtn);

} // namespace qmr
