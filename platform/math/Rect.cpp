/*
 * Formats rects as text. Numbers go through mathf::toString before they reach a stream, so the
 * stream's own precision setting has no effect on them.
 */
#include "Rect.h"

#include "Mathf.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << '(' << mathf::toString(r.x) << ", " << mathf::toString(r.y) << ", " << mathf::toString(r.width)
               << ", " << mathf::toString(r.height) << ')';
}

std::string toString(const Rect& r) {
    return "(x:" + mathf::toString(r.x, 2) + ", y:" + mathf::toString(r.y, 2) + ", width:" +
           mathf::toString(r.width, 2) + ", height:" + mathf::toString(r.height, 2) + ')';
}

} // namespace engine
