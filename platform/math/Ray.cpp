/*
 * Prints a ray by streaming its two vectors in turn.
 */
#include "Ray.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Ray& ray) {
    return out << "origin: " << ray.origin << ", direction: " << ray.direction();
}

} // namespace engine
