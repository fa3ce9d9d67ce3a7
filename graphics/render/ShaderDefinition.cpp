/*
 * Turns the text of a shader file into definitions with a small recursive parser. parseShaderText
 * reads a name and hands the tokenizer to the definition, which hands it on to a stage at each
 * nested brace; all of them advance the same tokenizer, so each must consume exactly its own part.
 * Keys are read across line ends and values only within the line, which keeps a missing value from
 * swallowing the next key. Words become GL constants or enum values through tables. Results that
 * depend on several keys are worked out after the closing brace.
 */
#include "graphics/render/ShaderDefinition.h"

#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <string_view>

namespace
{
// Pairs a word of the shader files with its GL constant; findGLName searches arrays of these.
struct GLName
{
    const char* name;
    GLenum value;
};

// The source and destination tables differ on purpose: classic OpenGL takes destination colour as
// a source factor and source colour as a destination factor, and saturation only for the source.
constexpr GLName sourceBlends[] = {
    {"Zero", GL_ZERO},
    {"One", GL_ONE},
    {"SrcAlpha", GL_SRC_ALPHA},
    {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
    {"DstAlpha", GL_DST_ALPHA},
    {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA},
    {"DstColor", GL_DST_COLOR},
    {"OneMinusDstColor", GL_ONE_MINUS_DST_COLOR},
    {"SrcAlphaSaturate", GL_SRC_ALPHA_SATURATE},
};

constexpr GLName destBlends[] = {
    {"Zero", GL_ZERO},
    {"One", GL_ONE},
    {"SrcColor", GL_SRC_COLOR},
    {"OneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
    {"SrcAlpha", GL_SRC_ALPHA},
    {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
    {"DstAlpha", GL_DST_ALPHA},
    {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA},
};

constexpr GLName compareFuncs[] = {
    {"Never", GL_NEVER},   {"Less", GL_LESS},         {"Equal", GL_EQUAL},   {"LEqual", GL_LEQUAL},
    {"Greater", GL_GREATER}, {"NotEqual", GL_NOTEQUAL}, {"GEqual", GL_GEQUAL}, {"Always", GL_ALWAYS},
};

constexpr GLName stencilActions[] = {
    {"Keep", GL_KEEP}, {"Zero", GL_ZERO}, {"Replace", GL_REPLACE},
    {"Incr", GL_INCR}, {"Decr", GL_DECR}, {"Invert", GL_INVERT},
};

constexpr GLName clampModes[] = {
    {"Clamp", GL_CLAMP},
    {"Repeat", GL_REPEAT},
    {"ClampToEdge", GL_CLAMP_TO_EDGE},
};

// Searches linearly, ignoring case, and takes the array size from the argument, so a table can
// grow without other changes. The message must hold one %s for the name. An empty name matches no
// entry and so ends in the log and the fallback, which is how a missing word gets its value.
template <size_t Count>
GLenum findGLName(const GLName (&names)[Count], const std::string& name, const char* message, GLenum fallback)
{
    for (const GLName& entry : names)
        if (equalsNoCase(entry.name, name))
            return entry.value;
    logPrint(LogDeveloper, message, name.c_str());
    return fallback;
}

// The next token of the key's line, "" when the line has ended (or a read does not move on).
std::string lineWord(Tokenizer& tokenizer)
{
    std::string word;
    const size_t before = tokenizer.offset();
    // The condition covers both tests, so a read that succeeds without advancing also gives "".
    // The loop over animation frames relies on this to end.
    return tokenizer.nextToken(word, false) && tokenizer.offset() != before ? word : std::string();
}

float lineFloat(Tokenizer& tokenizer)
{
    return tokenizer.getFloat(false);
}

int lineInt(Tokenizer& tokenizer)
{
    return tokenizer.getInt(false);
}

// Reads in the fixed order base, amplitude, frequency, phase, so 0.5 0.25 2 0 means base 0.5,
// amplitude 0.25, frequency 2 and phase 0. Separate statements keep that order; as arguments of
// one call, the reads could happen in another.
WaveParams lineWave(Tokenizer& tokenizer)
{
    WaveParams wave;
    wave.base = lineFloat(tokenizer);
    wave.amplitude = lineFloat(tokenizer);
    wave.frequency = lineFloat(tokenizer);
    wave.phase = lineFloat(tokenizer);
    return wave;
}

// The cast is unchecked, so the table passed must be the one that belongs to Enum.
template <class Enum>
Enum lineEnum(Tokenizer& tokenizer, const EnumTable& table)
{
    return static_cast<Enum>(table.findValue(lineWord(tokenizer)));
}

bool isOneOf(ColorGen value, std::initializer_list<ColorGen> set)
{
    for (ColorGen member : set)
        if (member == value)
            return true;
    return false;
}

// The next key, crossing lines; false at the end of the text. A read that does not move on counts
// as the end too, so that no damaged file can keep a loop here turning.
bool nextKey(Tokenizer& tokenizer, std::string& key)
{
    const size_t before = tokenizer.offset();
    // Stopping when the offset stands still matters most here, as the loops of the file, shader
    // and stage levels all depend on this result to end.
    return tokenizer.nextToken(key, true) && tokenizer.offset() != before;
}

// A key of a stage block; keys the stage does not know are skipped.
void parseStageKey(ShaderStageDefinition& stage, const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "texture"))
        stage.texture = lineWord(tokenizer);
    else if (equalsNoCase(key, "anim"))
    {
        // The rate comes before the frames: "anim 10 a.tga b.tga" gives rate 10 and two frames. A
        // further anim line replaces the rate but adds to the frames.
        stage.animRate = lineFloat(tokenizer);
        for (std::string frame = lineWord(tokenizer); !frame.empty(); frame = lineWord(tokenizer))
            stage.animFrames.push_back(frame);
    }
    else if (equalsNoCase(key, "clamp"))
    {
        stage.clampU = parseClampMode(lineWord(tokenizer));
        // Copied rather than read again, since another read would take the next word of the line.
        stage.clampV = stage.clampU;
    }
    else if (equalsNoCase(key, "clampU"))
        stage.clampU = parseClampMode(lineWord(tokenizer));
    else if (equalsNoCase(key, "clampV"))
        stage.clampV = parseClampMode(lineWord(tokenizer));
    else if (equalsNoCase(key, "blendFunc"))
    {
        stage.blendEnabled = true;
        // Source comes first, then destination. With "blendFunc One" the destination word is empty
        // and falls back to GL_ONE, which makes the stage additive.
        stage.blendSrc = parseSourceBlend(lineWord(tokenizer));
        stage.blendDst = parseDestBlend(lineWord(tokenizer));
    }
    else if (equalsNoCase(key, "colorGen"))
    {
        stage.colorGen = lineEnum<ColorGen>(tokenizer, colorGenTable);
        using enum ColorGen;
        // Only these generators have arguments. What is not consumed here would be read as the
        // next key, so a new generator with arguments needs its own branch.
        if (isOneOf(stage.colorGen, {VertexAndConstant, Constant, OriginAndConstant, SavedAndConstant,
                                     SphereAndConstant, PlanetAndConstant}))
            setColorFromText(stage.color, lineWord(tokenizer));
        else if (isOneOf(stage.colorGen, {Wave, WaveAndLineOfSight}))
            stage.colorWave = lineWave(tokenizer);
        // The two flags are kept apart because sphere lighting wants normals only with better
        // lighting, while the generators below want them regardless. Both are only ever set, so a
        // later colorGen line in the stage does not clear them.
        if (isOneOf(stage.colorGen, {Sphere, SphereAndConstant, SphereAndEntityLight}))
            stage.needsNormalsWithBetterLighting = true;
        if (isOneOf(stage.colorGen, {VertexAndNormal, Planet, PlanetAndConstant}))
            stage.needsNormals = true;
    }
    else if (equalsNoCase(key, "alphaGen"))
    {
        stage.alphaGen = lineEnum<AlphaGen>(tokenizer, alphaGenTable);
        if (stage.alphaGen == AlphaGen::Constant)
            stage.alphaConstant = lineFloat(tokenizer);
        else if (stage.alphaGen == AlphaGen::Wave)
            stage.alphaWave = lineWave(tokenizer);
        else if (stage.alphaGen == AlphaGen::Specular)
        {
            stage.specularFactor = lineFloat(tokenizer);
            // Specular is the one alpha generator here that asks for normals.
            stage.needsNormals = true;
        }
    }
    else if (equalsNoCase(key, "uvMod"))
    {
        UVModEntry entry;
        entry.type = lineEnum<UVMod>(tokenizer, uvModTable);
        // Each type fills only its own fields and the others keep their defaults. Types without a
        // case are stored as well, just without reading arguments.
        switch (entry.type)
        {
        case UVMod::Scroll:
            entry.scrollU = lineFloat(tokenizer);
            entry.scrollV = lineFloat(tokenizer);
            break;
        case UVMod::Scale:
            entry.scaleU = lineFloat(tokenizer);
            entry.scaleV = lineFloat(tokenizer);
            break;
        case UVMod::Offset:
            entry.offsetU = lineFloat(tokenizer);
            entry.offsetV = lineFloat(tokenizer);
            break;
        case UVMod::Rotate:
            entry.rotate = lineFloat(tokenizer);
            break;
        case UVMod::Flip:
            entry.flipU = lineInt(tokenizer) != 0;
            entry.flipV = lineInt(tokenizer) != 0;
            break;
        default:
            break;
        }
        // Entries are kept in file order, which matters because scaling and then offsetting
        // differs from the reverse: 0.5 scaled by 2 and offset by 1 gives 2, the other way round
        // 3.
        stage.uvMods.push_back(entry);
    }
    else if (equalsNoCase(key, "alphaTest"))
    {
        stage.alphaTestEnabled = true;
        // The comparison comes before the reference value: "alphaTest GEqual 0.5" sets GL_GEQUAL
        // and 0.5.
        stage.alphaFunc = parseCompareFunc(lineWord(tokenizer));
        stage.alphaRef = lineFloat(tokenizer);
    }
}
}

GLenum parseSourceBlend(const std::string& name)
{
    return findGLName(sourceBlends, name, "Unknown source blend %s", GL_ONE);
}

GLenum parseDestBlend(const std::string& name)
{
    return findGLName(destBlends, name, "Unknown dest blend %s", GL_ONE);
}

GLenum parseCompareFunc(const std::string& name)
{
    return findGLName(compareFuncs, name, "Unknown comparison func %s", GL_LEQUAL);
}

GLenum parseStencilAction(const std::string& name)
{
    return findGLName(stencilActions, name, "Unknown stencil action %s", GL_KEEP);
}

GLenum parseClampMode(const std::string& name)
{
    return findGLName(clampModes, name, "Unknown Clamp Mode %s", GL_CLAMP);
}

// Starts just after the stage's opening brace, which the caller has consumed, and consumes the
// closing one itself. The caller's next "}" is therefore the shader's own.
void ShaderStageDefinition::parse(Tokenizer& tokenizer)
{
    std::string key;
    while (nextKey(tokenizer, key) && key != "}")
        parseStageKey(*this, key, tokenizer);
    // Waits for the end of the block because colorGen and alphaGen may come in either order and
    // may be given more than once.
    colorMode = computeVertexColorMode(colorGen, alphaGen, false);
}

void ShaderDefinition::parse(Tokenizer& tokenizer)
{
    std::string key;
    // Without this read the opening brace would be taken for the start of a stage.
    nextKey(tokenizer, key); // the opening brace, whatever it says
    while (nextKey(tokenizer, key) && key != "}")
    {
        if (key == "{")
        {
            auto stage = std::make_unique<ShaderStageDefinition>();
            stage->parse(tokenizer);
            // One stage that needs normals is enough for the whole drawable, so the flags are
            // joined with "or" and never cleared by a later stage.
            needsNormals = needsNormals || stage->needsNormals;
            needsNormalsWithBetterLighting = needsNormalsWithBetterLighting || stage->needsNormalsWithBetterLighting;
            stages.push_back(std::move(stage));
        }
        else if (equalsNoCase(key, "cull"))
        {
            const std::string type = lineWord(tokenizer);
            // Back and Front only choose the face and leave cullEnabled as it is; None only
            // switches culling off.
            if (equalsNoCase(type, "None"))
                cullEnabled = false;
            else if (equalsNoCase(type, "Back"))
                cullFace = GL_BACK;
            else if (equalsNoCase(type, "Front"))
                cullFace = GL_FRONT;
            else
                logPrint(LogDeveloper, "Unknown cull type %s", type.c_str());
        }
        else if (equalsNoCase(key, "deformVerts"))
        {
            DeformVertsEntry entry;
            entry.type = lineEnum<DeformVertsType>(tokenizer, deformVertsTypeTable);
            if (entry.type == DeformVertsType::Offset)
                entry.amount = lineFloat(tokenizer);
            else if (entry.type == DeformVertsType::Wave || entry.type == DeformVertsType::Wind)
            {
                // Wave and Wind take five numbers, the spread first and then the four of the wave.
                entry.spread = lineFloat(tokenizer);
                entry.wave = lineWave(tokenizer);
            }
            else if (entry.type == DeformVertsType::MinZ)
                entry.minZ = lineFloat(tokenizer);
            deformVerts.push_back(entry);
            // Set for every deformVerts line, whatever its type.
            needsNormals = true;
        }
        else if (equalsNoCase(key, "sort"))
            sort = lineEnum<SortType>(tokenizer, sortTypeTable);
        else if (equalsNoCase(key, "testDepth"))
            testDepth = lineInt(tokenizer) != 0;
        else if (equalsNoCase(key, "writeDepth"))
            writeDepth = lineInt(tokenizer) != 0;
        else if (equalsNoCase(key, "depthFunc"))
            depthFunc = parseCompareFunc(lineWord(tokenizer));
        else if (equalsNoCase(key, "depthRange"))
        {
            // Near is read before far, and both are stored as given, without clamping or ordering.
            depthNear = lineFloat(tokenizer);
            depthFar = lineFloat(tokenizer);
        }
        else if (equalsNoCase(key, "writeColor"))
            writeColor = lineInt(tokenizer) != 0;
        else if (equalsNoCase(key, "blendGroup"))
            blendGroup = lineWord(tokenizer);
        else if (equalsNoCase(key, "dontBlend"))
            blendable = false;
        else if (equalsNoCase(key, "stencilFunc"))
        {
            // The stencil test is switched on by stencilFunc alone; stencilOp only sets the
            // actions.
            stencilEnabled = true;
            stencilFunc = parseCompareFunc(lineWord(tokenizer));
            stencilRef = lineInt(tokenizer);
        }
        else if (equalsNoCase(key, "stencilOp"))
        {
            // The three words are read in the order fail, depth fail, pass. Any that are missing
            // become GL_KEEP, so "stencilOp Keep Keep Replace" writes the reference value only
            // where both tests pass.
            stencilFail = parseStencilAction(lineWord(tokenizer));
            stencilDepthFail = parseStencilAction(lineWord(tokenizer));
            stencilPass = parseStencilAction(lineWord(tokenizer));
        }
        else if (equalsNoCase(key, "useMipMaps"))
            useMipMaps = lineInt(tokenizer) != 0;
        else if (equalsNoCase(key, "useFiltering"))
            useFiltering = lineInt(tokenizer) != 0;
        else if (equalsNoCase(key, "BlocksCollision"))
            blocksCollision = true;
        else if (equalsNoCase(key, "BlocksSight"))
            blocksSight = true;
        else if (equalsNoCase(key, "useShaderTime"))
            useShaderTime = lineInt(tokenizer) != 0;
        else if (equalsNoCase(key, "highlightsSurface"))
            highlightsSurface = lineInt(tokenizer) != 0;
    }
    // A shader without a blendGroup line forms a group under its own name, so "grass" gets
    // "grass.sdr". One without stages keeps the empty group.
    if (blendGroup.empty() && !stages.empty())
        blendGroup = name + ".sdr";
    // Comes after the default above, so that the hash belongs to the final group name.
    blendGroupHash = sumChars(blendGroup);
    // Must run last, when all stages are present. Each stage has computed its colorMode by then
    // from the generator as written, not from the replacement made here.
    markRepeatedColorGens();
}

// A stage that repeats the colour of the stage before can reuse the colours already computed.
void ShaderDefinition::markRepeatedColorGens()
{
    if (stages.empty())
        return;
    // Holds the generator really in effect. For Vertex, Vertex, Identity, Vertex only the second
    // stage is marked, because the fourth follows Identity.
    ColorGen last = stages[0]->colorGen;
    for (size_t i = 1; i < stages.size(); ++i)
    {
        ColorGen& current = stages[i]->colorGen;
        // A stage already written as SameAsPreviousStage leaves last untouched, so in Vertex,
        // SameAsPreviousStage, Vertex the third is still recognised as a repeat of the first.
        if (current == last)
            current = ColorGen::SameAsPreviousStage;
        else if (current != ColorGen::SameAsPreviousStage)
            last = current;
    }
}

// Numbers rise by one per definition: three definitions from firstNumber 40 get 40, 41 and 42, so
// 40 plus the size of the result is the next free number. Text without tokens gives an empty list.
// Two definitions of the same name are both returned.
std::vector<std::unique_ptr<ShaderDefinition>> parseShaderText(const char* bytes, size_t size, int32_t firstNumber)
{
    std::vector<std::unique_ptr<ShaderDefinition>> definitions;
    Tokenizer tokenizer = Tokenizer::overFile(bytes, size);
    std::string name;
    int32_t number = firstNumber;
    while (nextKey(tokenizer, name))
    {
        auto definition = std::make_unique<ShaderDefinition>(name);
        definition->number = number++;
        // Leaves the tokenizer behind the closing brace, so the next token is read as the next
        // shader's name.
        definition->parse(tokenizer);
        definitions.push_back(std::move(definition));
    }
    return definitions;
}
