// A plane of the culling volume: normal (nx, ny, nz) and offset d; a point p lies in front of it
// when n . p - d > 0. A small value type with its helpers; any thread.
#pragma once

#include "core/Vector3.h"

struct Plane
{
    Vector3 normal;
    float d = 0.0f;
};

// The plane through three points; the normal is normalise((a - b) x (c - b)), so (0, 1, 0.1),
// (1, 0, 0.1), (0, 0, 0.1) give the plane z = 0.1 with the normal (0, 0, 1).
Plane planeFromPoints(const Vector3& a, const Vector3& b, const Vector3& c);
// The plane through a point spanned by two vectors; the normal is normalise(u x v).
Plane planeFromVectors(const Vector3& u, const Vector3& v, const Vector3& point);
bool isPointInFront(const Plane& plane, const Vector3& point);
// All eight corners of the box strictly in front (stops at the first that is not).
bool isBoxInFront(const Plane& plane, const Vector3& minimum, const Vector3& maximum);
