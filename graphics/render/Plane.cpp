/*
 * Builds planes and tests points and boxes against them; argument order decides the front side, as
 * swapping the crossed vectors flips the normal.
 */
#include "graphics/render/Plane.h"

Plane planeFromPoints(const Vector3& a, const Vector3& b, const Vector3& c)
{
    Plane plane;
    plane.normal = (a - b).cross(c - b);
    plane.normal.normalize();
    // Taken after normalising, so d is in world units.
    plane.d = plane.normal.dot(a);
    return plane;
}

Plane planeFromVectors(const Vector3& u, const Vector3& v, const Vector3& point)
{
    Plane plane;
    plane.normal = u.cross(v);
    plane.normal.normalize();
    plane.d = plane.normal.dot(point);
    return plane;
}

bool isPointInFront(const Plane& plane, const Vector3& point)
{
    return plane.normal.dot(point) - plane.d > 0.0f;
}

bool isBoxInFront(const Plane& plane, const Vector3& minimum, const Vector3& maximum)
{
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 choose x, y and z: corner 5 is maximum.x, minimum.y, maximum.z.
        const Vector3 point{(corner & 1) ? maximum.x : minimum.x, (corner & 2) ? maximum.y : minimum.y,
                            (corner & 4) ? maximum.z : minimum.z};
        if (!isPointInFront(plane, point))
            return false;
    }
    return true;
}
