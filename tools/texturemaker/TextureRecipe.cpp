#include "tools/texturemaker/TextureRecipe.h"

#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
struct StepShape
{
    const char* name;
    size_t numbers; // at least this many numbers on the step's line
};

constexpr StepShape stepShapes[] = {
    {"fill", 4},      // r g b a
    {"disc", 7},      // cx cy radius r g b a [edge]
    {"ring", 8},      // cx cy radius width r g b a [edge]
    {"rect", 8},      // x0 y0 x1 y1 r g b a
    {"frame", 9},     // x0 y0 x1 y1 width r g b a
    {"line", 9},      // x0 y0 x1 y1 width r g b a
    {"glow", 8},      // cx cy radius r g b a power
    {"vgradient", 8}, // top r g b a, bottom r g b a
    {"hgradient", 8}, // left r g b a, right r g b a
};

using Pixel = std::array<float, 4>; // r g b a, 0..255

bool isPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

float clampUnit(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Source over destination with straight (not premultiplied) alpha; coverage scales the source.
void blend(Pixel& destination, const float* colour, float coverage)
{
    const float sourceAlpha = colour[3] / 255.0f * clampUnit(coverage);
    if (sourceAlpha <= 0.0f)
        return;
    const float destinationAlpha = destination[3] / 255.0f;
    const float outAlpha = sourceAlpha + destinationAlpha * (1.0f - sourceAlpha);
    for (int channel = 0; channel < 3; ++channel)
        destination[static_cast<size_t>(channel)] =
            (colour[channel] * sourceAlpha + destination[static_cast<size_t>(channel)] * destinationAlpha * (1.0f - sourceAlpha)) /
            outAlpha;
    destination[3] = outAlpha * 255.0f;
}

// Distance from a point to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    const float t = lengthSquared > 0.0f ? clampUnit(((px - ax) * dx + (py - ay) * dy) / lengthSquared) : 0.0f;
    const float nx = ax + t * dx - px;
    const float ny = ay + t * dy - py;
    return std::sqrt(nx * nx + ny * ny);
}

// The coverage of the step at a pixel centre, and the colour it lays (written into colour).
float coverageAt(const RecipeStep& step, float x, float y, float* colour)
{
    const std::vector<float>& n = step.numbers;
    auto takeColour = [&](size_t from) {
        for (size_t i = 0; i < 4; ++i)
            colour[i] = n[from + i];
    };
    if (step.name == "disc")
    {
        takeColour(3);
        const float edge = n.size() > 7 && n[7] > 0.0f ? n[7] : 1.0f;
        return (n[2] - std::hypot(x - n[0], y - n[1])) / edge + 0.5f;
    }
    if (step.name == "ring")
    {
        takeColour(4);
        const float edge = n.size() > 8 && n[8] > 0.0f ? n[8] : 1.0f;
        return (n[3] / 2.0f - std::fabs(std::hypot(x - n[0], y - n[1]) - n[2])) / edge + 0.5f;
    }
    if (step.name == "rect")
    {
        takeColour(4);
        return x >= n[0] && x < n[2] && y >= n[1] && y < n[3] ? 1.0f : 0.0f;
    }
    if (step.name == "frame")
    {
        takeColour(5);
        const bool inside = x >= n[0] && x < n[2] && y >= n[1] && y < n[3];
        const bool inner = x >= n[0] + n[4] && x < n[2] - n[4] && y >= n[1] + n[4] && y < n[3] - n[4];
        return inside && !inner ? 1.0f : 0.0f;
    }
    if (step.name == "line")
    {
        takeColour(5);
        return n[4] / 2.0f - segmentDistance(x, y, n[0], n[1], n[2], n[3]) + 0.5f;
    }
    if (step.name == "glow")
    {
        takeColour(3);
        const float falloff = clampUnit(1.0f - std::hypot(x - n[0], y - n[1]) / n[2]);
        return std::pow(falloff, n[7]);
    }
    return 0.0f;
}
}

bool TextureRecipe::isJpeg() const
{
    return hasExtension(path, "jpg");
}

std::vector<uint8_t> TextureRecipe::render() const
{
    std::vector<Pixel> image(static_cast<size_t>(width * height), Pixel{0.0f, 0.0f, 0.0f, 0.0f});
    for (const RecipeStep& step : steps)
    {
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
            {
                Pixel& pixel = image[static_cast<size_t>(row * width + column)];
                const float x = static_cast<float>(column) + 0.5f;
                const float y = static_cast<float>(row) + 0.5f;
                const std::vector<float>& n = step.numbers;
                // Fills and gradients replace what lies below them.
                if (step.name == "fill")
                    pixel = {n[0], n[1], n[2], n[3]};
                else if (step.name == "vgradient" || step.name == "hgradient")
                {
                    const float t = step.name == "vgradient" ? (height > 1 ? row / float(height - 1) : 0.0f)
                                                             : (width > 1 ? column / float(width - 1) : 0.0f);
                    for (size_t i = 0; i < 4; ++i)
                        pixel[i] = n[i] + (n[i + 4] - n[i]) * t;
                }
                else
                {
                    float colour[4] = {0, 0, 0, 0};
                    const float coverage = coverageAt(step, x, y, colour);
                    blend(pixel, colour, coverage);
                }
            }
    }
    const int32_t channels = bits / 8;
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width * height * channels));
    // TGA keeps the bottom row first.
    for (int32_t row = height - 1; row >= 0; --row)
        for (int32_t column = 0; column < width; ++column)
        {
            const Pixel& pixel = image[static_cast<size_t>(row * width + column)];
            for (int32_t channel = 0; channel < channels; ++channel)
                pixels.push_back(static_cast<uint8_t>(
                    std::lround(std::min(255.0f, std::max(0.0f, pixel[static_cast<size_t>(channel)])))));
        }
    return pixels;
}

bool parseRecipeSteps(Tokenizer& tokenizer, const std::string& path, std::vector<RecipeStep>& steps,
                      std::string& error)
{
    if (!tokenizer.expectToken("{"))
    {
        error = path + ": \"{\" expected";
        return false;
    }
    std::string word;
    while (tokenizer.nextToken(word, true) && word != "}")
    {
        const StepShape* shape = nullptr;
        for (const StepShape& candidate : stepShapes)
            if (word == candidate.name)
                shape = &candidate;
        if (!shape)
        {
            error = path + ": unknown step \"" + word + "\"";
            return false;
        }
        RecipeStep step;
        step.name = word;
        float value = 0.0f;
        while (tokenizer.readFloat(false, value))
            step.numbers.push_back(value);
        if (step.numbers.size() < shape->numbers)
        {
            error = path + ": step \"" + word + "\" needs " + std::to_string(shape->numbers) + " numbers";
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool parseTextureRecipes(std::string_view text, std::vector<TextureRecipe>& out, std::string& error)
{
    Tokenizer tokenizer(text);
    std::string word;
    while (tokenizer.nextToken(word, true))
    {
        if (!equalsNoCase(word, "texture"))
        {
            error = "expected \"texture\", found \"" + word + "\"";
            return false;
        }
        TextureRecipe recipe;
        recipe.path = tokenizer.readString(false);
        recipe.width = tokenizer.getInt(false);
        recipe.height = tokenizer.getInt(false);
        recipe.bits = tokenizer.getInt(false);
        // Textures must halve down to 1 x 1; a picture (the splash) is any size.
        if (recipe.isJpeg() ? (recipe.width < 1 || recipe.height < 1)
                            : (!isPowerOfTwo(recipe.width) || !isPowerOfTwo(recipe.height)))
        {
            error = recipe.path + ": the size is not a power of two";
            return false;
        }
        if (recipe.isJpeg() ? recipe.bits != 24 : (recipe.bits != 24 && recipe.bits != 32))
        {
            error = recipe.path + (recipe.isJpeg() ? ": a JPEG has no alpha: the depth must be 24"
                                                   : ": the depth must be 24 or 32");
            return false;
        }
        if (!parseRecipeSteps(tokenizer, recipe.path, recipe.steps, error))
            return false;
        out.push_back(std::move(recipe));
    }
    return true;
}
