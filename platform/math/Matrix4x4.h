#pragma once
// Matrix4x4: a 4 x 4 float matrix for poses, views and projections.
//
// Matrices act on column vectors: m * v, so (a * b) applies b first, then a, and a pose is
// trs(position, rotation, scale) = translate * rotate * scale. Axes are ours (left-handed: x right,
// y up, z forward). View space is the eye's own axes: it looks along +z, x right, y up.
// Projections map the view volume to x, y and z in [-1, 1], the near plane to z = -1.
//
// Index:
//   build      identity, fromRows, translate, rotate, scale, trs, perspective, orthographic, view, lookAt
//   combine    operator*, transpose, inverse, determinant
//   apply      transformPoint, transformPoint3x4, transformVector, transformDirection
#include "math/Quaternion.h"
#include "math/Vector.h"

#include <iosfwd>

namespace engine {

struct Matrix4x4 {
    /// Entries by row, then column: e[row][col]. Zero unless built.
    float e[4][4] = {};

    /// Entry at (row, col), both 0..3.
    constexpr float& operator()(int row, int col) { return e[row][col]; }
    constexpr float operator()(int row, int col) const { return e[row][col]; }

    /// Ones on the diagonal.
    static constexpr Matrix4x4 identity() {
        return fromRows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    }
    /// Every entry 0; also what inverse() gives for a matrix that has none.
    static constexpr Matrix4x4 zero() { return {}; }
    struct Row {
        float a, b, c, d;
    };
    /// A matrix written out row by row, as on paper.
    static constexpr Matrix4x4 fromRows(Row r0, Row r1, Row r2, Row r3) {
        Matrix4x4 m;
        const Row rows[4] = {r0, r1, r2, r3};
        for (int r = 0; r < 4; ++r) {
            m.e[r][0] = rows[r].a;
            m.e[r][1] = rows[r].b;
            m.e[r][2] = rows[r].c;
            m.e[r][3] = rows[r].d;
        }
        return m;
    }

    /// Moves points by offset (metres).
    static Matrix4x4 translate(Vector3 offset);
    /// Turns by q; expects a unit quaternion.
    static Matrix4x4 rotate(Quaternion q);
    /// Scales along each axis.
    static Matrix4x4 scale(Vector3 factors);
    /// Local to world of a pose: scale first, then rotation, then position.
    static Matrix4x4 trs(Vector3 position, Quaternion rotation, Vector3 scale);

    /// Perspective projection of a view looking along +z: fieldOfView is the vertical angle in
    /// degrees, aspect is width / height, near and far are the clip distances (metres).
    /// Settings without a volume (angle outside (0, 180), aspect <= 0, near <= 0 or far <= near),
    /// or so extreme that an entry overflows, give the zero matrix.
    static Matrix4x4 perspective(float fieldOfView, float aspect, float near, float far);
    /// Orthographic projection of the view-space box [left, right] x [bottom, top] x [near, far].
    /// A box with no extent on an axis (or one so thin that an entry overflows) gives the zero matrix.
    static Matrix4x4 orthographic(float left, float right, float bottom, float top, float near, float far);
    /// World to view space of an eye at `position` turned by `rotation` (scale plays no part).
    static Matrix4x4 view(Vector3 position, Quaternion rotation);
    /// World to view space of an eye at `eye` looking at `target` with `up` kept up; a target at
    /// the eye looks along +z.
    static Matrix4x4 lookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    /// The matrix that undoes this one; zero when there is none (determinant 0).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;

    /// A point through the whole matrix, divided by the resulting w. A w of 0 (a point in the
    /// eye's plane under a projection) is taken as a tiny positive w: the point lands far out in
    /// its direction instead of dividing by zero.
    Vector3 transformPoint(Vector3 p) const;
    /// A point through the top three rows only (poses and views: no w to divide by).
    Vector3 transformPoint3x4(Vector3 p) const;
    /// A vector through the 3 x 3 part: rotation and scale, no translation.
    Vector3 transformVector(Vector3 v) const;
    /// transformVector, then unit length; the zero vector stays zero.
    Vector3 transformDirection(Vector3 d) const { return transformVector(d).normalized(); }

    /// The translation column.
    Vector3 position() const { return {e[0][3], e[1][3], e[2][3]}; }

    constexpr bool operator==(const Matrix4x4& o) const {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (e[r][c] != o.e[r][c]) return false;
        return true;
    }
};

/// Product: applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

/// True when every entry of a and b differs by at most epsilon.
bool approximately(const Matrix4x4& a, const Matrix4x4& b, float epsilon = 1e-5f);

/// Writes the four rows, "[a, b, c, d]" each, with every digit needed to read the floats back.
std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

} // namespace engine
