// What the four effect file kinds (eff, bem, swp, flr) share: their one key loop, the readers of
// their values, the shaders of their textures, and the requests and look-ups of the files by the
// running instances.
//
// The key loop: the first word is read across line ends, each key reads its values from the rest
// of its own line (a missing value reads as 0, false or the empty text), and the next word, across
// line ends again, is the next key. A word that the file kind does not take as a key is reported at
// the error level with the kind's text (formatted with the word and the resource name) and the word
// after it is read as a key, so the values of an unknown key are reported in their turn.
// The readers run on the resource loader thread inside a load callback; the requests and look-ups
// on the main thread.
#pragma once

#include "core/Log.h"
#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// readKey(key, tokens) reads the key's values and answers whether it knew the key.
template <class ReadKey>
void readEffectKeys(const std::string& name, const char* bytes, int32_t size, const char* unknownKeyFormat,
                    ReadKey&& readKey)
{
    if (!bytes || size <= 0)
        return;
    Tokenizer tokens = Tokenizer::overFile(bytes, static_cast<size_t>(size));
    std::string key;
    while (tokens.nextToken(key, true))
        if (!readKey(key, tokens))
            logPrint(LogError, unknownKeyFormat, key.c_str(), name.c_str());
}

// A load callback: a definition of the kind with its defaults, parsed from the file's bytes.
template <class Definition>
std::unique_ptr<Resource> loadEffectFile(const std::string& name, const char* bytes, int32_t size)
{
    auto definition = std::make_unique<Definition>();
    definition->parse(name, bytes, size);
    return definition;
}

// Three floats of the key's line (a colour, an acceleration); 0 for each one missing.
inline Vector3 readVector3(Tokenizer& tokens)
{
    const float x = tokens.getFloat(false);
    const float y = tokens.getFloat(false);
    return {x, y, tokens.getFloat(false)};
}

// A key that sets one float field of a definition from its line (0 when missing).
template <class Owner>
struct FloatKeyRow
{
    const char* key;
    float Owner::*field;
};
// Reads the key into owner when a row has it; false when none does.
template <class Owner, size_t Count>
bool readFloatKey(const FloatKeyRow<Owner> (&rows)[Count], const std::string& key, Tokenizer& tokens, Owner& owner)
{
    for (const FloatKeyRow<Owner>& row : rows)
        if (equalsNoCase(key, row.key))
        {
            owner.*row.field = tokens.getFloat(false);
            return true;
        }
    return false;
}

// The shader of an effect's texture: the folder "Textures" put in front unless the name already
// starts with it, a default shader of kind 4 (additive) or 5. An empty name assigns nothing.
void assignEffectTexture(const std::string& textureName, bool additive, ResourceHandle& shader);

// Points the handle at an effect file by its name relative to the folder "Effects" (put in front
// unless the name already starts with it); an empty name only releases it.
void requestEffectFile(const std::string& name, ResourceHandle& handle);
// The file a handle names, waiting while it loads; null for -1 or a missing file. effectFileOf
// also answers null for a file of another kind.
const Resource* getEffectResource(const ResourceHandle& handle);
template <class Definition>
const Definition* effectFileOf(const ResourceHandle& handle)
{
    return dynamic_cast<const Definition*>(getEffectResource(handle));
}
