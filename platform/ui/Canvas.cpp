#include "ui/Canvas.h"

#include "reflect/Describer.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Canvas::~Canvas() = default;

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() {
    EventSystem::current().addCanvas(*this);
    layOutFrom(transform());
}

void Canvas::onDisable() {
    if (EventSystem* events = EventSystem::tryCurrent()) events->removeCanvas(*this);
}

void Canvas::describe(Describer<Canvas>& d) { d.field("sortingOrder", &Canvas::sortingOrder); }
QMR_REGISTER(Canvas);

} // namespace engine
