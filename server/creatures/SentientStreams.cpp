// The creature's blocks in the records its kinds write: the group block of a save (leader and
// followers by entity reference), the block of its saved status effects, and the creature block of
// the network state. The order and widths here are the save format and the protocol.
#include "server/creatures/Sentient.h"

#include "core/BitStream.h"
#include "model/CreatureStateBlock.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Fewest bits a saved effect takes: an empty name's terminating byte and its level.
int64_t minSavedEffectBits(const BitStream& stream)
{
    return 8 + stream.minIntBits();
}

struct SavedEffect
{
    std::string name;
    int32_t level = 1;
};
}

void Sentient::writeSave(BitStream& stream) const
{
    const Sentient* head = getLeader();
    stream.writeInt(32, head ? head->entityNumber : -1);
    std::vector<int32_t> ids;
    getFollowerIds(ids);
    stream.writeInt(32, static_cast<int32_t>(ids.size()));
    for (const int32_t id : ids)
        stream.writeInt(32, id);
}

void Sentient::readSave(int32_t /*version*/, BitStream& stream)
{
    // Both ends of a group come back from their own saves: nothing joins the leader's list here.
    if (g_game)
        g_game->readEntityReference(stream, leader);
    else
        stream.readInt(32);
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || !stream.fitsRemaining(count, stream.minIntBits()))
    {
        stream.markFailed();
        return;
    }
    // While the world loads, the Game keeps the address of every reference it is still to
    // resolve: the list takes its full size before any of them is read.
    const size_t first = followers.size();
    followers.resize(first + static_cast<size_t>(count));
    for (size_t i = first; i < followers.size(); ++i)
    {
        if (g_game)
            g_game->readEntityReference(stream, followers[i]);
        else
            stream.readInt(32);
    }
}

void Sentient::writeSavedStatusEffects(BitStream& stream) const
{
    int32_t count = 0;
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        count += effect->save ? 1 : 0;
    stream.writeInt(32, count);
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
    {
        if (!effect->save)
            continue;
        const DatabaseEntry* definition = effect->getEntry();
        stream.writeString(definition ? definition->name() : std::string());
        stream.writeInt(32, effect->getLevel());
    }
}

void Sentient::readSavedStatusEffects(BitStream& stream)
{
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || !stream.fitsRemaining(count, minSavedEffectBits(stream)))
    {
        stream.markFailed();
        return;
    }
    // The whole block is read before any effect is made: a damaged block adds nothing.
    std::vector<SavedEffect> saved(static_cast<size_t>(count));
    for (SavedEffect& effect : saved)
    {
        effect.name = stream.readString();
        effect.level = std::max(1, stream.readInt(32));
    }
    if (stream.hasFailed())
        return;
    for (const SavedEffect& effect : saved)
        addStatusEffectByName(effect.name, this, effect.level, 0);
}

void Sentient::writeKindState(BitStream& stream, const Entity* /*receiver*/) const
{
    CreatureStateBlock::write(stream, stats);
}
