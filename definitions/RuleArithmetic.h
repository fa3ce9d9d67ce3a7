// Small steps shared by the settings' rule formulas: clamping to 0..1, the per-level growth of a
// base value, a repeated product, bounded reads of per-level factor lists. Header-only; pure.
#pragma once

#include <cstdint>
#include <vector>

namespace rule_arithmetic
{
// 0 below 0, 1 above 1, else x.
inline float clampUnit(float x)
{
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 1.0f;
    return x;
}

// "base + (level - 1) x perLevel" for levels above 1, the base alone otherwise.
inline float perLevelValue(float base, float perLevel, int32_t level)
{
    if (level <= 1)
        return base;
    return base + static_cast<float>(int64_t(level) - 1) * perLevel;
}

// factor^count formed one factor at a time from 1.0, rounded to a float after each step. A step
// that no longer changes the value ends the walk early: every later step would repeat it.
inline float repeatedProduct(float factor, int64_t count)
{
    float result = 1.0f;
    for (int64_t i = 0; i < count; ++i)
    {
        const float next = result * factor;
        if (next == result)
            break;
        result = next;
    }
    return result;
}

// repeatedProduct of one factor for every count below a bound, formed once: the same floats, read
// back at once. A factor other than the one the table was formed for (a setting changed since),
// or a count beyond it, is worked out step by step.
class RepeatedProducts
{
public:
    void form(float factor, int64_t counts)
    {
        tableFactor = factor;
        products.assign(counts > 0 ? static_cast<size_t>(counts) : 0, 1.0f);
        for (size_t i = 1; i < products.size(); ++i)
            products[i] = products[i - 1] * factor;
    }
    bool isFormedFor(float factor) const { return !products.empty() && factor == tableFactor; }
    float get(float factor, int64_t count) const
    {
        if (factor == tableFactor && count >= 0 && static_cast<uint64_t>(count) < products.size())
            return products[static_cast<size_t>(count)];
        return repeatedProduct(factor, count);
    }

private:
    float tableFactor = 0.0f;
    std::vector<float> products;
};

// Element `index` of a per-level factor list; a level the list does not reach repeats its last
// factor (the reader fills every gap that way), an empty list gives 1.
inline float levelFactor(const std::vector<float>& factors, int32_t index)
{
    if (factors.empty())
        return 1.0f;
    if (index < 0)
        return factors.front();
    if (static_cast<size_t>(index) >= factors.size())
        return factors.back();
    return factors[static_cast<size_t>(index)];
}
}
