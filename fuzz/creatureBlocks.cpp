// A creature's blocks read from outside bytes: the group block and the block of saved status
// effects of a world file, as an actor's record holds them, then the creature block of an entity
// update as a client reads it. A block with counts the bytes cannot hold fails the stream and adds
// nothing; only creatureEntries of type StatusEffect become effects, at a level of at least 1; nothing
// reads outside the bytes.
#include "core/BitStream.h"
#include "core/IntArray.h"
#include "fuzz/FuzzGameScene.h"
#include "model/CreatureStateBlock.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// A status effect the bytes may name, and an entry of another type they may name instead.
const char* const creatureEntries = "Ward\n{\n\tType StatusEffect\n\tGroupName Ward\n\tAbsorbDamage 5\n\tSave 1\n}\n"
                            "Blade\n{\n\tType Item\n}\n";

class Creature : public Sentient
{
public:
    using Sentient::followers;
    using Sentient::statusEffects;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGameScene scene(creatureEntries);
    BitStream stream;
    stream.assignBytes(data, size);
    Creature creature;
    creature.readSave(Game::WorldSaveVersion, stream);
    if (stream.hasFailed() && !creature.followers.empty())
        std::abort();
    const bool groupRead = !stream.hasFailed();
    creature.readSavedStatusEffects(stream);
    if (stream.hasFailed() && groupRead && !creature.statusEffects.empty())
        std::abort();
    for (const auto& effect : creature.statusEffects)
        if (effect->getLevel() < 1 || !effect->getEntry() ||
            effect->getEntry()->getType() != DatabaseEntryType::StatusEffect)
            std::abort();

    IntArray stats(CharacterStat::Num);
    std::array<int32_t, CreatureStateBlock::AppearanceCount> appearance{};
    const bool read = CreatureStateBlock::read(stream, stats, appearance);
    if (read == stream.hasFailed())
        std::abort();
    return 0;
}
