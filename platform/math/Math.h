#pragma once

// Everything in the math library in one include.

#include "AnimationCurve.h"
#include "Color.h"
#include "Mathf.h"
#include "Quaternion.h"
#include "Random.h"
#include "Vector.h"
