#pragma once
// RectTransform: the layout of an interface object in its parent's rectangle, in pixels.
//
// It sits beside the object's Transform and drives its local x and y:
//   - anchorMin / anchorMax: corners of the anchor area, as fractions (0..1) of the parent's rect;
//     equal corners pin the object to a point, apart corners stretch it with the parent.
//   - sizeDelta: the rect's size minus the anchor area's size (the plain size when the anchors meet).
//   - pivot: the point of the rect (fractions of its size) that sits at the object's position.
//   - anchoredPosition: the pivot's offset from the anchor point (the anchor area's point at the
//     pivot's fractions), in pixels.
// The parent rect is the parent object's RectTransform rect; without one (a root, or a parent that
// is no interface object) it is the screen, with the parent's origin at the screen's bottom left.
// The RectTransform of a root canvas (a Canvas with no canvas above it) is the whole screen.
//
// The layout is the truth: the first layout writes the Transform's local x and y from it (z is
// left alone). After that, a move of the Transform by anything else (a tween, a reparenting that
// keeps the world position) is taken into anchoredPosition, so the two never disagree for long.
// The Transform is written by the setters below (for this object and the interface objects below
// it), when a canvas is enabled and at the end of every frame (EventSystem); rect(), screenRect()
// and anchoredPosition() are always current, whenever the Transform was last written.
//
// Rotation is not part of the layout: rects are axis-aligned, and a rotated parent does not turn
// the hit rects below it. Scale is: screenRect() is scaled by the Transform's lossy scale.
#include "core/GameObject.h"
#include "math/Rect.h"
#include "math/Vector.h"

#include <optional>

namespace engine {

class RectTransform final : public Component {
public:
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    /// Pixels, taking in any move of the Transform since it was last laid out.
    Vector2 anchoredPosition() const;
    /// Each setter lays out this object and the interface objects below it at once.
    void setAnchorMin(Vector2 value);
    void setAnchorMax(Vector2 value);
    void setPivot(Vector2 value);
    void setSizeDelta(Vector2 value);
    void setAnchoredPosition(Vector2 value);

    /// The rect in the object's own space: its corner relative to the pivot, and its size, pixels.
    Rect rect() const;
    /// The rect on the screen: pixels from the bottom left, scaled by the lossy scale.
    Rect screenRect() const;
    /// Where the pivot sits on the screen, pixels from the bottom left.
    Vector2 screenPivot() const;
    /// True when a root canvas on this object makes this rect the whole screen.
    bool drivenByCanvas() const;

    /// Writes the Transform from the layout, for this object and every interface object below it
    /// (inactive ones too). Takes in Transform moves first, so anchoredPosition keeps them.
    void layOut();

    static void describe(Describer<RectTransform>& d);

private:
    /// The rect this one is laid out in, in the parent's space (the screen when there is no parent rect).
    Rect parentRect() const;
    /// The pivot's layout position in the parent's space.
    Vector2 layoutPosition() const;
    /// Folds a move of the Transform into anchoredPosition_ and makes the Transform the new baseline.
    void takeInTransformMove();
    void writeTransform();
    void setLayoutField(Vector2 RectTransform::*field, Vector2 value);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    // The local x and y the layout last wrote; empty until the first layout.
    std::optional<Vector2> written_;
};

/// Lays out every interface object at or below `root` (inactive ones too).
void layOutFrom(Transform& root);

} // namespace engine
