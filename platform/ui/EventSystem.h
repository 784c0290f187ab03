#pragma once
// EventSystem: casts pointers against the interface and delivers pointer events to components.
//
// Each frame, in the input phase and after Input has applied the frame's input, it takes every
// pointer event of the frame in order (Input::pointerEvents) and, for each:
//   - down: finds the topmost thing under the pointer (raycastAll) and sends onPointerDown; the
//     object that took it (or, with no down handler, the nearest click handler) holds the press,
//     and the nearest click handler from the object pressed is the press's click target;
//   - move while held: once the pointer is pixelDragThreshold pixels or more from where it was
//     pressed, onBeginDrag, then onDrag on this and every later move. The drag goes to the nearest
//     object, from the one pressed upwards, that handles any drag event; when that is not the
//     object holding the press, that object gets onPointerUp and loses its click;
//   - up: onPointerUp to the object holding the press, wherever the pointer is now; onPointerClick
//     to the click target when the nearest click handler from the object released over is that
//     same object and no other object took a drag; then onEndDrag when a drag was running.
// So a press and a release fed in one frame give down, up and click, in that order. Each pointer
// id has its own press. A second down on a pointer already down ends the first press (up and end
// of drag, no click) before the new one.
//
// What lies topmost: interface graphics first (the canvas with the highest sortingOrder, then the
// later canvas in hierarchy order; within a canvas the later object in hierarchy order), then the
// hits of the added raycasters, each raycaster's nearest first, in the order they were added. A
// graphic counts when it is active and enabled, its raycastTarget is set, its object has a
// RectTransform whose screen rect holds the point, and it lies below an enabled canvas with no
// disabled canvas between.
//
// It also keeps the list of enabled canvases and writes their layout to the Transforms at the end
// of every frame (RectTransform::layOut), so positions read after the frame and in the dump agree.
//
// Order in the frame: its input phase runs right after Input's (the interface module rank). Made on
// first use (a canvas made enabled makes it): EventSystem::current().
#include "core/Engine.h"
#include "core/Ref.h"
#include "ui/PointerEvents.h"

#include <vector>

namespace engine {

class Canvas;
struct PointerEvent;

class EventSystem final : public EngineModule, public EngineService {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The event system of the engine alive now (made on first use); tryCurrent does not make
    /// one and is null without an engine or before the first use.
    static EventSystem& current();
    static EventSystem* tryCurrent();

    /// Pixels a held pointer must move from its press position before a drag starts.
    float pixelDragThreshold = 10;

    /// Everything under `screenPoint` (pixels from the bottom left), topmost first: interface
    /// graphics, then the raycasters' hits.
    std::vector<PointerHit> raycastAll(Vector2 screenPoint) const;
    /// Interface graphics only, topmost first.
    std::vector<PointerHit> raycastInterface(Vector2 screenPoint) const;
    /// The graphics of one canvas (and the canvases below it), topmost first; empty when the
    /// canvas is not enabled on an active object.
    std::vector<PointerHit> raycast(Canvas& canvas, Vector2 screenPoint) const;
    /// True when an interface graphic lies under the primary pointer's position.
    bool isPointerOverUI() const;
    /// True when an interface graphic lies under `screenPoint`.
    bool isPointerOverUI(Vector2 screenPoint) const;

    /// Enabled root canvases on active objects, lowest first as they are drawn.
    std::vector<Canvas*> canvasesInDrawOrder() const;
    /// Adds a source of hits besides the interface; the caller keeps it alive until it removes it.
    void addRaycaster(PointerRaycaster& raycaster);
    void removeRaycaster(PointerRaycaster& raycaster);

    /// Canvas::onEnable / onDisable keep the list; not for game code.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    /// Frame phase 3, after Input: delivers the frame's pointer events in order.
    void sampleInput() override;
    /// Frame phase 6: writes the enabled canvases' layout to their Transforms.
    void endOfFrame() override;

private:
    /// One pointer's press, kept across events and frames.
    struct Press {
        int pointerId = 0;
        Vector2 position;
        Vector2 pressPosition;
        bool down = false;
        bool dragging = false;
        bool clickAllowed = false;
        Ref<GameObject> holder;       // took the press: gets up
        Ref<GameObject> clickTarget;  // nearest click handler from the object pressed
        Ref<GameObject> dragTarget;   // nearest drag handler from the object pressed
    };

    Press& pressOf(int pointerId);
    void handle(const PointerEvent& event);
    /// The first of raycastAll, or an empty hit.
    PointerHit topmost(Vector2 screenPoint) const;
    void pointerDown(Press& press, PointerEventData& data);
    void pointerMove(Press& press, PointerEventData& data);
    void pointerUp(Press& press, PointerEventData& data, bool allowClick);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<PointerRaycaster*> raycasters_;
    std::vector<Press> presses_;
};

} // namespace engine
