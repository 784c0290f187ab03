#pragma once
// Pointer events as the EventSystem delivers them: what a hit is, what a handler receives, the
// handler interfaces components implement, and the interface a raycaster outside the interface
// (the physics layer's colliders through a camera ray) implements to take part.
//
// A component receives an event by implementing the handler interface; the event goes to the
// nearest object, from the one hit upwards through its parents, on which some active and enabled
// component handles it, and to every such component of that object, in component order.
#include "math/Vector.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;

/// One thing under a screen point. Valid during the call that returned it; keep Refs, not hits.
struct PointerHit {
    /// The object hit: a graphic's object, or a collider's object for a world hit.
    GameObject* object = nullptr;
    /// The interface graphic hit, and its canvas; null for a world hit.
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    /// World hits: metres along the camera ray, and the point hit. 0 for interface hits.
    float distance = 0;
    Vector3 worldPosition;
};

/// What a handler receives. Valid during the call only.
struct PointerEventData {
    int pointerId = 0;
    /// Pixels from the bottom left.
    Vector2 position;
    /// Movement since this pointer's previous event, pixels.
    Vector2 delta;
    /// Where this pointer was pressed, pixels.
    Vector2 pressPosition;
    /// The topmost thing under the pointer at this event; its object is null over nothing.
    PointerHit hit;
    /// True once the press has become a drag.
    bool dragging = false;
};

/// Pointer pressed over the object (or a child without its own handler).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& event) = 0;
};

/// Pointer released: sent to the object that took the press, wherever the pointer is now.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& event) = 0;
};

/// Pointer pressed and released on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& event) = 0;
};

/// A held pointer moved past the drag threshold from where it was pressed.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& event) = 0;
};

/// Each move of a drag, the first one included.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& event) = 0;
};

/// The pointer of a drag was released.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& event) = 0;
};

/// A source of hits besides the interface's graphics, added to the EventSystem by its owner (the
/// physics layer: colliders under a camera ray). Interface hits always lie over its hits.
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    /// Appends what lies under `screenPoint` (pixels from the bottom left), nearest first.
    virtual void raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) = 0;
};

} // namespace engine
