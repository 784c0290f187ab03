/*
 * Computes an interface object's rectangle from its anchors, size and pivot, and keeps the
 * Transform's local x and y in step with it. Reads climb the parents afresh each time: rect() asks
 * for the parent's rect() and screenPivot() for the parent's screenPivot(). Writes go down: a
 * setter changes its field, then lays out this object and the ones below. Both rely on written_,
 * the baseline against which an outside move of the Transform is measured.
 */
#include "ui/RectTransform.h"
#include "reflect/Describer.h"

#include "render/Screen.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace engine {
namespace {

Vector2 xy(Vector3 v) { return {v.x, v.y}; }

Vector2 screenSize() {
    const Screen& s = Screen::current();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

GameObject* parentObject(const Component& c) {
    Transform* p = c.transform().parent();
    return p ? &p->gameObject() : nullptr;
}

} // namespace

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
RectTransform::~RectTransform() = default;

bool RectTransform::drivenByCanvas() const {
    const Canvas* canvas = getComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

Rect RectTransform::parentRect() const {
    if (GameObject* p = parentObject(*this))
        if (auto* rt = p->getComponent<RectTransform>()) return rt->rect();
    const Vector2 screen = screenSize();
    return {0, 0, screen.x, screen.y};
}

Rect RectTransform::rect() const {
    Vector2 size;
    if (drivenByCanvas()) {
        size = screenSize();
    } else {
        const Rect p = parentRect();
        // In a parent 200 wide, anchors 0 and 1 with sizeDelta -20 give 200 * 1 - 20 = 180; equal
        // anchors leave sizeDelta alone.
        size = scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
    if (!written_ || drivenByCanvas()) return anchoredPosition_;
    // What the local position gained since written_ counts as offset: stored 10, written 50 and
    // now 53 give 13.
    return anchoredPosition_ + (xy(transform().localPosition()) - *written_);
}

Vector2 RectTransform::layoutPosition() const {
    const Rect p = parentRect();
    // For a parent rect from -100 to 100, anchors 0 and 1 and pivot 0.5, the anchor is -100 + 200
    // * 0.5 = 0, the parent's pivot.
    const Vector2 anchor = p.position() + scale(p.size(), anchorMin_ + scale(anchorMax_ - anchorMin_, pivot_));
    return anchor + anchoredPosition();
}

Vector2 RectTransform::screenPivot() const {
    if (drivenByCanvas()) return scale(screenSize(), pivot_);
    GameObject* p = parentObject(*this);
    if (!p) return layoutPosition();
    const Vector2 parentScale = xy(p->transform().lossyScale());
    const auto* parentRt = p->getComponent<RectTransform>();
    // A parent without a RectTransform still moves its children: its world position serves as
    // their origin.
    const Vector2 origin = parentRt ? parentRt->screenPivot() : xy(p->transform().position());
    return origin + scale(parentScale, layoutPosition());
}

Rect RectTransform::screenRect() const {
    const Vector2 s = xy(transform().lossyScale());
    const Rect r = rect();
    const Vector2 at = screenPivot();
    const Vector2 a = at + scale(r.min(), s);
    const Vector2 b = at + scale(r.max(), s);
    // A negative scale swaps the two corners, so they are sorted again here.
    return Rect::minMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

void RectTransform::takeInTransformMove() {
    if (!written_ || drivenByCanvas()) return;
    anchoredPosition_ = anchoredPosition();
    written_ = xy(transform().localPosition());
}

void RectTransform::writeTransform() {
    Transform& t = transform();
    if (drivenByCanvas()) {
        const Vector3 at = t.position();
        const Vector2 want = screenPivot();
        if (at.x != want.x || at.y != want.y) t.setPosition({want.x, want.y, at.z});
        written_ = xy(t.localPosition());
        return;
    }
    // layoutPosition() already counts a pending move, but setting written_ below would erase the
    // difference, so it has to be stored first.
    takeInTransformMove();
    const Vector2 want = layoutPosition();
    const Vector3 local = t.localPosition();
    if (local.x != want.x || local.y != want.y) t.setLocalPosition({want.x, want.y, local.z});
    written_ = want;
}

void RectTransform::layOut() {
    writeTransform();
    for (Transform* child : transform().children()) layOutFrom(*child);
}

void layOutFrom(Transform& root) {
    if (auto* rt = root.gameObject().getComponent<RectTransform>()) {
        rt->layOut();
        // layOut() has already gone down to the children; going on would lay them out twice.
        return;
    }
    for (Transform* child : root.children()) layOutFrom(*child);
}

void RectTransform::setLayoutField(Vector2 RectTransform::*field, Vector2 value) {
    takeInTransformMove();
    this->*field = value;
    layOut();
}

void RectTransform::setAnchorMin(Vector2 value) { setLayoutField(&RectTransform::anchorMin_, value); }
void RectTransform::setAnchorMax(Vector2 value) { setLayoutField(&RectTransform::anchorMax_, value); }
void RectTransform::setPivot(Vector2 value) { setLayoutField(&RectTransform::pivot_, value); }
void RectTransform::setSizeDelta(Vector2 value) { setLayoutField(&RectTransform::sizeDelta_, value); }

void RectTransform::setAnchoredPosition(Vector2 value) {
    // An explicit position wins over a pending move of the Transform.
    anchoredPosition_ = value;
    // Resetting the baseline cancels the pending difference, which layOut() would otherwise add to
    // the new value.
    if (written_) written_ = xy(transform().localPosition());
    layOut();
}

void RectTransform::describe(Describer<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin_);
    d.field("anchorMax", &RectTransform::anchorMax_);
    d.field("anchoredPosition", &RectTransform::anchoredPosition_);
    d.field("sizeDelta", &RectTransform::sizeDelta_);
    d.field("pivot", &RectTransform::pivot_);
}
QMR_REGISTER(RectTransform);

} // namespace engine
