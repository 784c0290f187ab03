// The interface's part of a screen capture: every image that shows, as a rectangle of its tint,
// canvas by canvas in draw order and within a canvas in hierarchy order.
#include "render/Texture.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace engine {

namespace {

void paintBelow(GameObject& o, Texture& target) {
    if (!o.activeInHierarchy() || o.markedDestroyed()) return;
    if (const Canvas* own = o.getComponent<Canvas>(); own && !own->enabled()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>())
        for (const auto& c : o.components())
            if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->enabled())
                target.blend(rt->screenRect(), image->color);
    for (Transform* child : o.transform().children()) paintBelow(child->gameObject(), target);
}

void paintInterface(Texture& target) {
    const EventSystem* events = EventSystem::tryCurrent();
    if (!events) return;
    for (Canvas* canvas : events->canvasesInDrawOrder()) paintBelow(canvas->gameObject(), target);
}

const bool installed = [] {
    ScreenCapture::setInterfacePainter(&paintInterface);
    return true;
}();

} // namespace

} // namespace engine
