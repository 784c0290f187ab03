#pragma once
// Rect: an axis-aligned rectangle by its corner (x, y) and its size, in whatever units its user
// gives (pixels on the screen, 0..1 on a viewport). y grows upwards, so (x, y) is the bottom left.
#include "math/Vector.h"

#include <iosfwd>
#include <string>

namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    /// The rectangle from its smallest to its largest corner.
    static constexpr Rect minMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    /// Inside when xMin <= p.x < xMax and yMin <= p.y < yMax: two rects that share an edge never
    /// both hold a point of it. A rect of zero or negative width or height holds nothing.
    constexpr bool contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    /// True when the two share some area; touching edges do not count.
    constexpr bool overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    constexpr bool operator==(const Rect&) const = default;
};

/// Writes "(x, y, width, height)" with every digit needed to read the floats back.
std::ostream& operator<<(std::ostream& out, const Rect& r);
/// "(x:1.00, y:2.00, width:3.00, height:4.00)" with '.' as the decimal point whatever the locale.
std::string toString(const Rect& r);

} // namespace engine
