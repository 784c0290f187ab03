/*
 * Lists the marker's drawing settings for reflection under their own names; nothing here draws or
 * does work in a frame.
 */
#include "devtools/TestGizmo.h"

#include "reflect/Describer.h"

namespace qmr {

void TestGizmo::describe(engine::Describer<TestGizmo>& d) {
    d.field("gizmoOff", &TestGizmo::gizmoOff);
    d.field("color", &TestGizmo::color);
    d.field("radius", &TestGizmo::radius);
    d.field("localPos", &TestGizmo::localPos);
    d.field("localScale", &TestGizmo::localScale);
    d.field("style", &TestGizmo::style);
}
QMR_REGISTER(TestGizmo);

} // namespace qmr
