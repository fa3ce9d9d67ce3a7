// A 3-D float vector: x east, y north, z up. A small value type computed in single precision,
// every product rounded to float before it is used. Any thread.
#pragma once

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Length and normalisation; normalize returns the former length and leaves a zero vector zero.
    float length() const;
    float normalize();
    // All three components equal 0 (a NaN component is not zero).
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    // The unit vector of a yaw (counter-clockwise from +x) and a pitch (positive looks down), in
    // degrees.
    static Vector3 fromYawPitch(float yaw, float pitch);
    // t x a + (1 - t) x b: t weights the first vector.
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);

    float dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    Vector3 cross(const Vector3& other) const
    {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    bool operator==(const Vector3& other) const = default;
};
