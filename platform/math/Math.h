#pragma once

// Everything in the math library in one include.

#include "AnimationCurve.h"
#include "Bounds.h"
#include "Color.h"
#include "Mathf.h"
#include "Matrix4x4.h"
#include "Plane.h"
#include "Quaternion.h"
#include "Random.h"
#include "Ray.h"
#include "Vector.h"
