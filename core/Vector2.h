// A 2-D float vector on the world's plane (x east, y north). A small value type: every
// operation is single precision, every product rounded to float before it is used. Any thread.
#pragma once

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    // Length and normalisation; normalize returns the former length and leaves a zero vector zero.
    float length() const;
    float normalize();

    // Direction in degrees, counter-clockwise from +x, wrapped into (-180, 180]; 0 for the zero
    // vector.
    float angleDegrees() const;
    // The unit vector at an angle in degrees.
    static Vector2 fromAngle(float degrees);
    // Turns the vector by an angle in degrees, keeping its length.
    void rotate(float degrees);

    float dot(const Vector2& other) const { return x * other.x + y * other.y; }
    Vector2 operator+(const Vector2& other) const { return {x + other.x, y + other.y}; }
    Vector2 operator-(const Vector2& other) const { return {x - other.x, y - other.y}; }
    Vector2 operator*(float factor) const { return {x * factor, y * factor}; }
    bool operator==(const Vector2& other) const = default;
};
