// The common part of every entity's network record and save record. The client's mirror reads the
// network record entry for entry in this order, and the world loader the save header, so the
// order, widths and resend flags here are the protocol and the save format.
#include "server/objects/Entity.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "model/StatusEffectBase.h"

#include <cmath>
#include <limits>

namespace
{
// Light values go out reliably for the light kind whose changes clients must not miss.
constexpr int32_t ReliableLightType = 4;
// The widths of the record's frame: an entity number and a NetObjectKind.
constexpr int32_t EntityNumberBits = 13;
constexpr int32_t KindBits = 4;
// The loop mode's width.
constexpr int32_t LoopModeBits = 2;

// Whole seconds left of an effect, rounded up; 0 for an effect without a limit.
int32_t secondsLeft(const StatusEffectBase& effect)
{
    const double left = std::ceil(static_cast<double>(effect.getTimeLeft()));
    if (!(left > 0.0))
        return 0;
    return left >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(left);
}

void writePosition(BitStream& stream, const WorldPosition& position, bool hidden)
{
    stream.writeInt(32, hidden ? -1 : position.zone, true);
    stream.writeFloat(hidden ? 0.0f : position.x, true);
    stream.writeFloat(hidden ? 0.0f : position.y, true);
}
}

void Entity::writeNetworkState(BitStream& stream, bool baseline, const Entity* receiver) const
{
    // The receiver's own ship is placed by its client; its place in the record stays empty.
    const bool isReceiver = receiver == this;
    stream.writeInt(32, entry ? entry->id() : -1, true);
    stream.writeUInt(32, flags);
    stream.writeBool(solid, true);
    stream.writeInt(32, getCovenantIndex(), true);
    writePosition(stream, position, isReceiver);
    writePosition(stream, destination, isReceiver);
    stream.writeInt(13, attachedTo);
    stream.writeInt(32, attachPoint);
    const bool reliableLight = lightType == ReliableLightType;
    stream.writeFloat(lightColor.r, reliableLight);
    stream.writeFloat(lightColor.g, reliableLight);
    stream.writeFloat(lightColor.b, reliableLight);
    stream.writeFloat(lightFalloff, reliableLight);
    stream.writeInt(32, lightType, reliableLight);
    stream.writeFloat(lightOffset.x);
    stream.writeFloat(lightOffset.y);
    stream.writeInt(32, model.index(), true);
    stream.writeInt(32, getHealth(), true);
    stream.writeInt(32, getMaxHealth(), true);
    // A baseline holds what a first animation start is most likely to send.
    const bool noAnimation = animation == -1;
    stream.writeInt(32, baseline && noAnimation ? 0 : animation);
    stream.writeUInt(LoopModeBits, baseline && noAnimation ? 1u : static_cast<uint32_t>(loopMode) & 3u);
    stream.writeInt(32, animationStartCount);
    if (isReceiver)
        stream.writeFloat(0.0f);
    else
        stream.writeFloat(facing, !canTurn());
    stream.writeFloat(getScale(), true);
    stream.writeFloat(getAlpha());
    std::vector<bool> statusFlags(hiddenSurfaces.size());
    for (size_t i = 0; i < hiddenSurfaces.size(); ++i)
        statusFlags[i] = hiddenSurfaces[i];
    stream.writeBoolList(statusFlags);
    stream.writeBool(alwaysRelevant, true);

    std::vector<StatusEffectBase*> effects;
    getStatusEffects(effects);
    const int32_t count = static_cast<int32_t>(effects.size());
    // In a delta message the effects form one list element numbered by their count, holding one
    // element per effect, so that the entity's own message keeps the same entries whatever its
    // effects (and its mask can stay compact).
    DeltaMessage* message = stream.isRecordingMessage() ? stream.getMessage() : nullptr;
    if (message)
        message->beginElement(count);
    else
        stream.writeInt(32, count);
    for (int32_t i = 0; i < count; ++i)
    {
        const StatusEffectBase& effect = *effects[static_cast<size_t>(i)];
        if (message)
            message->beginElement(i);
        const DatabaseEntry* definition = effect.getEntry();
        stream.writeInt(32, definition ? definition->id() : -1, true);
        stream.writeInt(32, effect.getLevel(), true);
        stream.writeInt(32, secondsLeft(effect), true);
        if (message)
            message->endChild();
    }
    if (message)
        message->endChild();
}

void Entity::writeNetworkRecord(BitStream& stream, DeltaMessage* reference, const Entity* receiver) const
{
    stream.writeInt(EntityNumberBits, entityNumber);
    stream.writeUInt(KindBits, static_cast<uint32_t>(getKind()));
    stream.beginMessageWrite(reference, true);
    writeNetworkState(stream, false, receiver);
    writeKindState(stream, receiver);
    if (!stream.isMessageMode())
        return;
    stream.setMessageMode(false);
    if (DeltaMessage* message = stream.getMessage())
        message->writeEntries();
}

void Entity::writeSaveHeader(BitStream& stream) const
{
    stream.writeInt(32, position.zone);
    stream.writeFloat(position.x);
    stream.writeFloat(position.y);
    stream.writeFloat(facing);
    stream.writeString(modelName);
    stream.writeEntryName(entry);
    stream.writeInt(32, entityNumber);
    stream.writeInt(32, getCovenantIndex());
}

bool Entity::readSaveHeader(BitStream& stream, EntitySaveHeader& out)
{
    EntitySaveHeader header;
    if (!header.position.read(stream))
        return false;
    header.facing = stream.readFloat();
    header.modelName = stream.readString();
    header.entryName = stream.readString();
    header.savedId = stream.readInt(32);
    header.covenantIndex = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    out = std::move(header);
    return true;
}
