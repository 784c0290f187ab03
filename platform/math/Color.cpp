/*
 * Blending, tolerant comparison and printing treat alpha like the other three channels.
 */
#include "Color.h"

#include "Mathf.h"

#include <cmath>
#include <ostream>

namespace engine {

Color lerp(const Color& x, const Color& y, float t) {
    // Clamping once here lets the channels share the unclamped blend; a NaN t becomes 0 and yields
    // x.
    t = mathf::clamp01(t);
    return {mathf::lerpUnclamped(x.r, y.r, t), mathf::lerpUnclamped(x.g, y.g, t), mathf::lerpUnclamped(x.b, y.b, t),
            mathf::lerpUnclamped(x.a, y.a, t)};
}

bool approximately(const Color& x, const Color& y, float epsilon) {
    // A NaN channel fails its comparison, so such colours never match.
    return std::fabs(x.r - y.r) <= epsilon && std::fabs(x.g - y.g) <= epsilon && std::fabs(x.b - y.b) <= epsilon &&
           std::fabs(x.a - y.a) <= epsilon;
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "RGBA(" << mathf::toString(c.r) << ", " << mathf::toString(c.g) << ", " << mathf::toString(c.b)
               << ", " << mathf::toString(c.a) << ')';
}

} // namespace engine
