// A ShaderDefinition is one named shader as a shader file (Shaders/*.sdr) defines it: the render
// states of the whole drawable and its ordered stages, each one textured pass. Parsed on the main
// thread at start-up (and by reloadShaders) and owned by the ShaderSystem; the loader thread reads
// it, under the shader lock, when it builds a Shader of that name.
//
// A file is a sequence of definitions: a name token, a token taken as the opening brace, then
// keys until "}" or the end of the text. Keys are found across lines and compared ignoring case;
// their values stand on the key's line, and a missing value reads as 0, false or "". Unknown keys
// are skipped silently (the next token is read as a key).
#pragma once

#include "core/ColorSystem.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/ShaderTypes.h"

#include <memory>
#include <string>
#include <vector>

class Tokenizer;

struct ShaderStageDefinition
{
    std::string texture;
    std::vector<std::string> animFrames;
    float animRate = 0.0f; // frames per second
    bool blendEnabled = false;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    GLenum clampU = GL_CLAMP;
    GLenum clampV = GL_CLAMP;
    ColorGen colorGen = ColorGen::Identity;
    Color color;
    WaveParams colorWave;
    AlphaGen alphaGen = AlphaGen::Identity;
    float alphaConstant = 0.0f;
    float specularFactor = 0.0f;
    WaveParams alphaWave;
    std::vector<UVModEntry> uvMods;
    int32_t colorMode = 2;
    bool alphaTestEnabled = false;
    GLenum alphaFunc = 0;
    float alphaRef = 0.0f;
    bool needsNormals = false;
    bool needsNormalsWithBetterLighting = false;

    // Reads stage keys up to "}" or the end, then computes colorMode.
    void parse(Tokenizer& tokenizer);
};

class ShaderDefinition : public ShaderState
{
public:
    explicit ShaderDefinition(std::string name) : name(std::move(name)) {}

    // Reads the body after the name (the first token stands for the opening brace), then sets
    // the blend group and marks stages that repeat the previous colour generator.
    void parse(Tokenizer& tokenizer);

    std::string name;
    std::vector<std::unique_ptr<ShaderStageDefinition>> stages;
    int32_t number = -1;

private:
    void markRepeatedColorGens();
};

// Every definition of a shader file's text, in order, numbered from firstNumber on.
std::vector<std::unique_ptr<ShaderDefinition>> parseShaderText(const char* bytes, size_t size, int32_t firstNumber);

// The GL names of the shader files: blend factors, comparisons, stencil actions, clamp modes. An
// unknown name logs its developer-level message and gives the fallback.
GLenum parseSourceBlend(const std::string& name);
GLenum parseDestBlend(const std::string& name);
GLenum parseCompareFunc(const std::string& name);
GLenum parseStencilAction(const std::string& name);
GLenum parseClampMode(const std::string& name);
