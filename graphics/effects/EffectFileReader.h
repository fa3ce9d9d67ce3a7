// The one key loop of the four effect file kinds (eff, bem, swp, flr): the first word is read
// across line ends, each key reads its values from the rest of its own line (a missing value reads
// as 0, false or the empty text), and the next word, across line ends again, is the next key. A
// word that the file kind does not take as a key is reported at the error level with the kind's
// text (formatted with the word and the resource name) and the word after it is read as a key, so
// the values of an unknown key are reported in their turn. Stateless; runs on the resource loader
// thread inside a load callback.
#pragma once

#include "core/Log.h"
#include "core/Tokenizer.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string>

class ResourceHandle;

// Three floats of the key's line (a colour, an acceleration); 0 for each one missing.
inline Vector3 readVector3(Tokenizer& tokens)
{
    const float x = tokens.getFloat(false);
    const float y = tokens.getFloat(false);
    return {x, y, tokens.getFloat(false)};
}

// The shader of an effect's texture: the folder "Textures" put in front unless the name already
// starts with it, a default shader of kind 4 (additive) or 5. An empty name assigns nothing.
void assignEffectTexture(const std::string& textureName, bool additive, ResourceHandle& shader);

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
