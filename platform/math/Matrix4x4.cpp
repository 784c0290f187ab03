/*
 * Matrices are indexed e[row][column] and multiply column vectors, so translation sits in the last
 * column and a * b applies b first. The builders produce poses, projections and views, and the
 * transform methods apply them to points or directions. Projections with unusable settings and
 * inverses of singular matrices come back as the zero matrix, so callers can test for that instead
 * of handling errors. Products and inverses are accumulated in double and narrowed to float at the
 * end.
 */
#include "Matrix4x4.h"

#include "Mathf.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Divisions under a projection never see a w of exactly 0; a w this small sends the point far out.
constexpr float tinyW = 1e-20f;

// Settings so extreme that an entry overflows give no usable projection either.
Matrix4x4 finiteOrZero(const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.e[r][c])) return Matrix4x4::zero();
    return m;
}

} // namespace

Matrix4x4 Matrix4x4::translate(Vector3 offset) {
    Matrix4x4 m = identity();
    m.e[0][3] = offset.x;
    m.e[1][3] = offset.y;
    m.e[2][3] = offset.z;
    return m;
}

Matrix4x4 Matrix4x4::rotate(Quaternion q) {
    // The formula assumes a unit quaternion; nothing here normalises it. For a quarter turn about
    // y, yy and wy are both 0.5, so the first row becomes 0, 0, 1 and +z is carried to +x.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return fromRows({1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy), 0},
                    {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx), 0},
                    {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy), 0},
                    {0, 0, 0, 1});
}

Matrix4x4 Matrix4x4::scale(Vector3 f) {
    return fromRows({f.x, 0, 0, 0}, {0, f.y, 0, 0}, {0, 0, f.z, 0}, {0, 0, 0, 1});
}

Matrix4x4 Matrix4x4::trs(Vector3 position, Quaternion rotation, Vector3 s) {
    Matrix4x4 m = rotate(rotation);
    // Scaling the rotation's columns equals rotate * scale without a full product. A point is
    // therefore scaled first, then turned, then moved.
    for (int r = 0; r < 3; ++r) {
        m.e[r][0] *= s.x;
        m.e[r][1] *= s.y;
        m.e[r][2] *= s.z;
    }
    m.e[0][3] = position.x;
    m.e[1][3] = position.y;
    m.e[2][3] = position.z;
    return m;
}

Matrix4x4 Matrix4x4::perspective(float fieldOfView, float aspect, float near, float far) {
    // The negated comparisons also reject NaN arguments. A positive near plane keeps w above zero
    // for everything between the planes.
    if (!(fieldOfView > 0 && fieldOfView < 180) || !(aspect > 0) || !(near > 0) || !(far > near)) return zero();
    const float tanHalf = std::tan(fieldOfView * 0.5f * mathf::deg2Rad);
    // Guards the division below in case the tangent of an extreme angle rounds to zero or turns
    // negative.
    if (!(tanHalf > 0)) return zero();
    const float f = 1.0f / tanHalf;
    // With near 1 and far 3 the depth row is 2z - 3. At z = 1 that gives -1 over w = 1, and at z =
    // 3 it gives 3 over w = 3, which is 1.
    const float depth = far - near;
    // w takes the view depth, so near lands on z = -1 and far on z = +1 after the divide.
    return finiteOrZero(fromRows({f / aspect, 0, 0, 0},
                    {0, f, 0, 0},
                    {0, 0, (far + near) / depth, -2 * far * near / depth},
                    {0, 0, 1, 0}));
}

Matrix4x4 Matrix4x4::orthographic(float left, float right, float bottom, float top, float near, float far) {
    const float w = right - left, h = top - bottom, d = far - near;
    // Only zero spans are refused; swapped sides simply mirror that axis. With left 0 and right 4,
    // x maps to 0.5x - 1, which runs from -1 to 1.
    if (w == 0 || h == 0 || d == 0) return zero();
    return finiteOrZero(fromRows({2 / w, 0, 0, -(right + left) / w},
                                 {0, 2 / h, 0, -(top + bottom) / h},
                                 {0, 0, 2 / d, -(far + near) / d},
                                 {0, 0, 0, 1}));
}

Matrix4x4 Matrix4x4::view(Vector3 position, Quaternion rotation) {
    // The inverse of the eye's pose: turn back, after moving the eye to the origin.
    const Matrix4x4 back = rotate(rotation.inverse());
    return back * translate(-position);
}

Matrix4x4 Matrix4x4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    return view(eye, Quaternion::lookRotation(target - eye, up));
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Each entry is summed in double and rounded to float once, so errors do not build up
            // across the four terms.
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.e[r][k]) * b.e[k][c];
            m.e[r][c] = static_cast<float>(sum);
        }
    return m;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.e[r][c] = e[c][r];
    return m;
}

namespace {

// Cofactors through double: projections mix entries of very different sizes.
struct Cofactors {
    // Already transposed, so inverse() can divide it entry by entry without swapping indices.
    double adj[16];  // adjugate (transposed cofactors), row by row
    double det;
};

Cofactors cofactors(const Matrix4x4& m) {
    // Flattened row by row: a[6] is row 1, column 2.
    double a[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r * 4 + c] = m.e[r][c];
    // 2 x 2 minors of the top two and bottom two rows.
    const double s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2], s2 = a[0] * a[7] - a[4] * a[3];
    const double s3 = a[1] * a[6] - a[5] * a[2], s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11];
    const double c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11];
    const double c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
    Cofactors out{};
    // Laplace expansion over row pairs: each top minor multiplies the bottom minor of the two
    // columns it leaves out, so s0 (columns 0 and 1) pairs with c5 (columns 2 and 3). The signs
    // alternate by column pair and must stay as they are.
    out.det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    double* adj = out.adj;
    // In every adjugate row the first two entries combine upper-row elements with the bottom
    // minors, and the last two combine lower-row elements with the top minors. The twelve minors
    // are thus shared by all sixteen entries and the determinant.
    adj[0] = a[5] * c5 - a[6] * c4 + a[7] * c3;
    adj[1] = -a[1] * c5 + a[2] * c4 - a[3] * c3;
    adj[2] = a[13] * s5 - a[14] * s4 + a[15] * s3;
    adj[3] = -a[9] * s5 + a[10] * s4 - a[11] * s3;
    adj[4] = -a[4] * c5 + a[6] * c2 - a[7] * c1;
    adj[5] = a[0] * c5 - a[2] * c2 + a[3] * c1;
    adj[6] = -a[12] * s5 + a[14] * s2 - a[15] * s1;
    adj[7] = a[8] * s5 - a[10] * s2 + a[11] * s1;
    adj[8] = a[4] * c4 - a[5] * c2 + a[7] * c0;
    adj[9] = -a[0] * c4 + a[1] * c2 - a[3] * c0;
    adj[10] = a[12] * s4 - a[13] * s2 + a[15] * s0;
    adj[11] = -a[8] * s4 + a[9] * s2 - a[11] * s0;
    adj[12] = -a[4] * c3 + a[5] * c1 - a[6] * c0;
    adj[13] = a[0] * c3 - a[1] * c1 + a[2] * c0;
    adj[14] = -a[12] * s3 + a[13] * s1 - a[14] * s0;
    adj[15] = a[8] * s3 - a[9] * s1 + a[10] * s0;
    return out;
}

} // namespace

float Matrix4x4::determinant() const { return static_cast<float>(cofactors(*this).det); }

Matrix4x4 Matrix4x4::inverse() const {
    const Cofactors k = cofactors(*this);
    // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
    // inverted, with correspondingly large entries.
    if (k.det == 0 || !std::isfinite(k.det)) return zero();
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.e[r][c] = static_cast<float>(k.adj[r * 4 + c] / k.det);
    return m;
}

Vector3 Matrix4x4::transformPoint(Vector3 p) const {
    const Vector3 v = transformPoint3x4(p);
    float w = e[3][0] * p.x + e[3][1] * p.y + e[3][2] * p.z + e[3][3];
    // Affine matrices have a bottom row of 0, 0, 0, 1 and leave here, so their results are not
    // touched by a division.
    if (w == 1) return v;
    // A tiny negative w is also replaced by the positive constant. Through the zero matrix, each
    // point becomes 0 / tinyW, which is the origin.
    if (std::fabs(w) < tinyW) w = tinyW;
    return {v.x / w, v.y / w, v.z / w};
}

// Ignores the bottom row, so it gives the full answer only for affine matrices; transformPoint
// uses it as the numerator before its divide.
Vector3 Matrix4x4::transformPoint3x4(Vector3 p) const {
    return {e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3],
            e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3],
            e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]};
}

// Leaves out the last column, so directions are turned and scaled but never moved.
Vector3 Matrix4x4::transformVector(Vector3 v) const {
    return {e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z,
            e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
            e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
}

bool approximately(const Matrix4x4& a, const Matrix4x4& b, float epsilon) {
    // The negated comparison makes a NaN entry count as a difference.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(a.e[r][c] - b.e[r][c]) <= epsilon)) return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r) {
        // All four bracketed rows go on a single line, separated by commas.
        out << (r ? ", [" : "[");
        for (int c = 0; c < 4; ++c) out << (c ? ", " : "") << mathf::toString(m.e[r][c]);
        out << ']';
    }
    return out;
}

} // namespace engine
