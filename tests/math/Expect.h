#pragma once

#include "math/Math.h"

#include <gtest/gtest.h>

namespace engine::testing_support {

/// Passes when every component of actual is within epsilon of expected, printing both otherwise.
inline ::testing::AssertionResult near(const Vector3& actual, const Vector3& expected, float epsilon = 1e-5f) {
    if (approximately(actual, expected, epsilon)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << epsilon << " of " << expected;
}

/// Passes when both quaternions are the same rotation within epsilon (q and -q match).
inline ::testing::AssertionResult sameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float epsilon = 1e-5f) {
    if (approximately(actual, expected, epsilon)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not the rotation " << expected << " (epsilon "
                                         << epsilon << ")";
}

/// Passes when every angle is in [0, 360).
inline ::testing::AssertionResult inTurn(const Vector3& degrees) {
    for (int i = 0; i < 3; ++i) {
        if (!(degrees[i] >= 0.0f && degrees[i] < 360.0f)) {
            return ::testing::AssertionFailure() << degrees << " has component " << i << " outside [0, 360)";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace engine::testing_support
