#pragma once
// A developer's marker: the editor draws it at its object (a point, a box or a line); in play it
// has no effect. Creatures, actions and the helper library add it at run time to mark points.
#include "core/Component.h"
#include "core/GameObject.h"
#include "math/Color.h"
#include "math/Vector.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

enum class GizmoStyle : int32_t { Sphere = 0, Box = 1, LineWorld = 2, LineLocal = 3, LineSphere = 4 };

constexpr auto enumEntries(GizmoStyle) {
    using G = GizmoStyle;
    return std::to_array<engine::EnumEntry<GizmoStyle>>({{G::Sphere, "Sphere"},
                                                         {G::Box, "Box"},
                                                         {G::LineWorld, "LineWorld"},
                                                         {G::LineLocal, "LineLocal"},
                                                         {G::LineSphere, "LineSphere"}});
}

class TestGizmo : public engine::Behaviour {
public:
    bool gizmoOff = false;
    engine::Color color = engine::Color::yellow();
    float radius = 0.2f;
    engine::Vector3 localPos = engine::Vector3::zero();
    engine::Vector3 localScale = engine::Vector3::one();
    GizmoStyle style = GizmoStyle::Sphere;

    static void describe(engine::Describer<TestGizmo>& d);
};

} // namespace qmr
