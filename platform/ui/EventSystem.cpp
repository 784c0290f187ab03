/*
 * Turns the frame's pointer events into handler calls on scene objects and keeps the layout of
 * enabled canvases written. sampleInput passes each event to handle, which finds the topmost hit
 * and goes on to pointerDown, pointerMove or pointerUp. Those share one Press record per pointer
 * id, filled on down and emptied on up, so the targets are chosen once, at the press. Hits come
 * from a walk below each root canvas in drawing order, reversed to put the topmost first, with the
 * raycasters' hits after them.
 */
#include "ui/EventSystem.h"

#include "core/GameObject.h"
#include "core/Scene.h"
#include "input/Input.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

/// A component takes events while it could take life-cycle calls: enabled on an active object.
bool receives(const Component& c) {
    if (c.markedDestroyed() || !c.gameObject().activeInHierarchy()) return false;
    // A component that is not a Behaviour has no enabled flag, so an active object is enough for
    // it.
    const auto* b = dynamic_cast<const Behaviour*>(&c);
    return !b || b->enabled();
}

template <class H> bool handles(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<H*>(c.get()) && receives(*c)) return true;
    return false;
}

bool handlesDrag(const GameObject& o) {
    // One of the three drag interfaces is enough to become a drag target; send later skips the
    // components that lack the one being delivered.
    return handles<IBeginDragHandler>(o) || handles<IDragHandler>(o) || handles<IEndDragHandler>(o);
}

/// The object hit or its nearest parent that passes `test`; null when none does.
template <class Test> GameObject* nearest(GameObject* from, Test test) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (test(t->gameObject())) return &t->gameObject();
    return nullptr;
}

template <class H> GameObject* nearestHandler(GameObject* from) {
    return nearest(from, [](const GameObject& o) { return handles<H>(o); });
}

/// Calls `call` on every component of `target` that handles H. The receivers are taken first and
/// tested again before each call, as a handler may disable or destroy the others.
template <class H, class Call> void send(GameObject* target, Call call) {
    if (!target) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && receives(*c)) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.get(); c && receives(*c)) call(*dynamic_cast<H*>(c));
}

/// Depth-first place of an object among the frame's scenes, for ordering canvases.
std::vector<size_t> hierarchyPlace(GameObject& o) {
    // Built from the object upwards and then reversed, so the scene comes first. The third child
    // of the first root in the second scene pushes 2, 0, 1 and returns {1, 0, 2}. Vectors compare
    // element by element and a shorter prefix sorts first, so a parent comes before its children.
    std::vector<size_t> place;
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->parent()) {
            place.push_back(t->siblingIndex());
            continue;
        }
        const std::vector<GameObject*>& roots = t->gameObject().scene().rootObjects();
        place.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
    }
    const std::vector<Scene*> scenes = Engine::current().scenes().frameScenes();
    place.push_back(static_cast<size_t>(std::find(scenes.begin(), scenes.end(), &o.scene()) - scenes.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

/// Appends the graphics at or below `o` that hold `point`, in drawing order (lowest first).
void collectHits(GameObject& o, Vector2 point, Canvas& canvas, std::vector<PointerHit>& hits) {
    if (!o.activeInHierarchy() || o.markedDestroyed()) return;
    Canvas* own = o.getComponent<Canvas>();
    // A disabled canvas hides its whole subtree, as the walk stops here. An enabled one becomes
    // the canvas reported with the hits below it.
    if (own && !own->enabled()) return;
    Canvas& current = own ? *own : canvas;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        std::optional<Rect> area;
        for (const auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->raycastTarget || !receives(*g)) continue;
            // The screen rect is worked out at most once per object, and only when one of its
            // graphics can be hit.
            if (!area) area = rt->screenRect();
            if (area->contains(point)) hits.push_back({&o, g, &current});
        }
    }
    // Children are visited after the object's own graphics, and in sibling order, so whatever is
    // drawn later is also appended later. Objects without a RectTransform add no hits but are
    // still walked through.
    for (Transform* child : o.transform().children()) collectHits(child->gameObject(), point, current, hits);
}

} // namespace

EventSystem::EventSystem() : EngineModule(ModuleRank::interface) {
    // The events come from the input service.
    Engine::current().service<Input>();
}

EventSystem::~EventSystem() = default;

EventSystem& EventSystem::current() { return Engine::current().service<EventSystem>(); }

EventSystem* EventSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    // Looks the service up without making it, so a canvas being disabled does not create an event
    // system just to leave its list.
    return e ? e->findService<EventSystem>() : nullptr;
}

void EventSystem::addCanvas(Canvas& canvas) {
    // Dropping the canvas before adding it keeps it in the list once, however often it is enabled.
    // References whose canvas is gone are cleared on the way.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
    canvases_.emplace_back(canvas);
}

void EventSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void EventSystem::addRaycaster(PointerRaycaster& raycaster) {
    if (std::find(raycasters_.begin(), raycasters_.end(), &raycaster) == raycasters_.end())
        raycasters_.push_back(&raycaster);
}

void EventSystem::removeRaycaster(PointerRaycaster& raycaster) { std::erase(raycasters_, &raycaster); }

std::vector<Canvas*> EventSystem::canvasesInDrawOrder() const {
    struct Entry {
        Canvas* canvas;
        int32_t order;
        std::vector<size_t> place;
    };
    std::vector<Entry> entries;
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.get();
        // Nested canvases are left out because the walk from their root reaches them; listing them
        // too would report their graphics twice.
        if (c && c->isActiveAndEnabled() && !c->markedDestroyed() && c->isRootCanvas())
            entries.push_back({c, c->sortingOrder, hierarchyPlace(c->gameObject())});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The sort is not stable, so canvases of equal order need the hierarchy place to get a
        // fixed sequence.
        if (a.order != b.order) return a.order < b.order;
        return a.place < b.place;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

std::vector<PointerHit> EventSystem::raycast(Canvas& canvas, Vector2 screenPoint) const {
    std::vector<PointerHit> hits;
    if (!canvas.isActiveAndEnabled() || canvas.markedDestroyed()) return hits;
    collectHits(canvas.gameObject(), screenPoint, canvas, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<PointerHit> EventSystem::raycastInterface(Vector2 screenPoint) const {
    std::vector<PointerHit> hits;
    const std::vector<Canvas*> canvases = canvasesInDrawOrder();
    for (Canvas* c : canvases) collectHits(c->gameObject(), screenPoint, *c, hits);
    // Reversing the joined list puts the last canvas first and, within it, the last graphic first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<PointerHit> EventSystem::raycastAll(Vector2 screenPoint) const {
    std::vector<PointerHit> hits = raycastInterface(screenPoint);
    for (PointerRaycaster* r : raycasters_) r->raycast(screenPoint, hits);
    return hits;
}

bool EventSystem::isPointerOverUI() const { return isPointerOverUI(Engine::current().service<Input>().pointerPosition()); }

bool EventSystem::isPointerOverUI(Vector2 screenPoint) const { return !raycastInterface(screenPoint).empty(); }

EventSystem::Press& EventSystem::pressOf(int pointerId) {
    // Records are not erased on release, so the last position of a pointer is still there for the
    // delta of its next event.
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return p;
    Press& made = presses_.emplace_back();
    made.pointerId = pointerId;
    return made;
}

void EventSystem::sampleInput() {
    // Handlers may feed input; that goes to Input's queue for the next frame, never into this list.
    for (const PointerEvent& e : Engine::current().service<Input>().pointerEvents()) handle(e);
}

void EventSystem::handle(const PointerEvent& e) {
    Press& press = pressOf(e.pointerId);
    PointerEventData data;
    data.pointerId = e.pointerId;
    data.position = e.position;
    // Measured from this pointer's previous event, hovering included, since the position is stored
    // before the early return below. A hover at (100, 50) followed by a down at (103, 50) gives
    // (3, 0).
    data.delta = e.position - press.position;
    press.position = e.position;
    if (e.kind != PointerEvent::Kind::down && !press.down) return;  // hovering is not delivered
    if (e.kind == PointerEvent::Kind::down && press.down) {
        data.hit = topmost(e.position);
        // Clears the old press before pointerDown fills the same record; the false keeps it from
        // counting as a click.
        pointerUp(press, data, false);
    }
    // Cast after the handlers above ran: they may have moved or destroyed what lies here.
    data.hit = topmost(e.position);
    switch (e.kind) {
    case PointerEvent::Kind::down: pointerDown(press, data); break;
    case PointerEvent::Kind::move: pointerMove(press, data); break;
    case PointerEvent::Kind::up: pointerUp(press, data, true); break;
    }
}

PointerHit EventSystem::topmost(Vector2 screenPoint) const {
    const std::vector<PointerHit> hits = raycastAll(screenPoint);
    return hits.empty() ? PointerHit{} : hits.front();
}

void EventSystem::pointerDown(Press& press, PointerEventData& data) {
    // The targets are looked up and the record is filled before any handler runs, because a
    // handler may move or destroy the objects the search starts from.
    GameObject* pressed = data.hit.object;
    GameObject* downTarget = nearestHandler<IPointerDownHandler>(pressed);
    press.down = true;
    press.dragging = false;
    press.clickAllowed = true;
    press.pressPosition = data.position;
    press.clickTarget = nearestHandler<IPointerClickHandler>(pressed);
    // With no down handler the click target holds the press, so it still gets the up event.
    press.holder = downTarget ? downTarget : press.clickTarget.get();
    press.dragTarget = nearest(pressed, handlesDrag);
    data.pressPosition = press.pressPosition;
    data.dragging = false;
    send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.onPointerDown(data); });
}

void EventSystem::pointerMove(Press& press, PointerEventData& data) {
    data.pressPosition = press.pressPosition;
    if (!press.dragTarget) return;
    if (!press.dragging) {
        const float threshold = pixelDragThreshold;
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 7) gives 85
        // and waits, while (6, 8) gives exactly 100 and starts the drag.
        if ((data.position - press.pressPosition).sqrMagnitude() < threshold * threshold) return;
        press.dragging = true;
        data.dragging = true;
        // There is no return after this, so the move that begins the drag also delivers the first
        // onDrag.
        send<IBeginDragHandler>(press.dragTarget.get(), [&](IBeginDragHandler& h) { h.onBeginDrag(data); });
    }
    data.dragging = true;
    // A drag taken by another object ends the press holder's part: it is released and cannot click.
    if (press.holder && press.holder.get() != press.dragTarget.get()) {
        // The holder is copied and cleared before the call, so neither a later move nor the final
        // release sends it a second up. An object that both holds the press and takes the drag
        // skips this block and can still be clicked.
        const Ref<GameObject> holder = press.holder;
        press.holder.reset();
        press.clickAllowed = false;
        send<IPointerUpHandler>(holder.get(), [&](IPointerUpHandler& h) { h.onPointerUp(data); });
    }
    send<IDragHandler>(press.dragTarget.get(), [&](IDragHandler& h) { h.onDrag(data); });
}

void EventSystem::pointerUp(Press& press, PointerEventData& data, bool allowClick) {
    // Copies are taken and the record is reset before any handler runs, so the calls below work
    // from the state at the release, whatever the handlers do.
    const Ref<GameObject> holder = press.holder;
    const Ref<GameObject> clickTarget = press.clickTarget;
    const Ref<GameObject> dragTarget = press.dragTarget;
    const bool dragging = press.dragging;
    const bool click = allowClick && press.clickAllowed;
    // Found before onPointerUp is sent, so a handler that moves things does not change where the
    // release counted.
    const Ref<GameObject> releasedOn = nearestHandler<IPointerClickHandler>(data.hit.object);
    data.pressPosition = press.pressPosition;
    data.dragging = dragging;
    press.down = false;
    press.dragging = false;
    press.clickAllowed = false;
    press.holder.reset();
    press.clickTarget.reset();
    press.dragTarget.reset();

    send<IPointerUpHandler>(holder.get(), [&](IPointerUpHandler& h) { h.onPointerUp(data); });
    // The middle test stops two empty references from matching, and skips a target that the up
    // handler destroyed. Pressing one child of a button and releasing on another still clicks when
    // both lead up to the same handler.
    if (click && clickTarget && clickTarget == releasedOn)
        send<IPointerClickHandler>(clickTarget.get(), [&](IPointerClickHandler& h) { h.onPointerClick(data); });
    // Uses the saved flag: a press that never reached the threshold has a drag target but gets no
    // end event.
    if (dragging) send<IEndDragHandler>(dragTarget.get(), [&](IEndDragHandler& h) { h.onEndDrag(data); });
}

void EventSystem::endOfFrame() {
    // Canvas::onEnable lays a canvas out once; repeating it here brings in what changed during the
    // frame.
    for (Canvas* c : canvasesInDrawOrder()) layOutFrom(c->transform());
}

} // namespace engine
