// The saved map chars/<name>.map: a word-form stream of the world's identity and, per explored
// level, its image, its gates and its stored objects.
#include "ui/widgets/WorldMap.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "graphics/render/ShaderSystem.h"
#include "world/Level.h"
#include "world/World.h"

namespace
{
// The version below which files carry no second seed.
constexpr int32_t secondSeedVersion = 148;
// Map icons are drawn with clamped, unmipped textures.
constexpr int32_t fileBlipTextureKind = 6;
// Links a level of an unbuilt World may name in a file.
constexpr int32_t maxLinksUnchecked = 256;

// An empty result means that no usable name could be built; write and read both give up on it.
std::string mapFileName(const std::string& characterName)
{
    return FileSystem::buildSafeFileName("chars", characterName, "map");
}

// A damaged zone marks the stream failed, and the file is refused as damaged.
WorldPosition readPosition(BitStream& stream)
{
    WorldPosition position;
    position.read(stream);
    return position;
}

// A count read from the file, refused (damaged set) outside 0..limit.
int32_t readCount(BitStream& stream, int32_t limit, bool& damaged)
{
    // The damaged flag is sticky: once set, later counts also come back as 0, so the loops that
    // use them do nothing. With a limit of 256, a count of 300 sets it and returns 0.
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > limit)
        damaged = true;
    return damaged ? 0 : count;
}
}

// The order of the fields here is the file format, and readFrom and readLevel must take them back
// in the same order. A change needs a new mapFileVersion and a branch for older files.
void WorldMap::writeTo(BitStream& stream) const
{
    stream.writeInt(32, mapFileVersion);
    stream.writeInt(32, worldSizeId);
    stream.writeUInt(32, firstSeed);
    stream.writeUInt(32, secondSeed);
    const size_t pixels = static_cast<size_t>(mapSide) * static_cast<size_t>(mapSide);
    for (size_t level = 0; level < explored.size(); ++level)
    {
        const ExploredLevel* record = explored[level].get();
        // A level without a full image is left out altogether, including its gates and objects.
        if (!record || record->image.size() < pixels * 4)
            continue;
        // Each level is preceded by true and the list ends with false, so levels can be skipped
        // without writing a count.
        stream.writeBool(true);
        stream.writeInt(32, static_cast<int32_t>(level));
        const uint8_t* rgba = record->image.data();
        // Packs red into the lowest byte and alpha into the highest: bytes 11, 22, 33, 44 in hex
        // become 44332211. readLevel shifts them out in the same order, whatever the byte order of
        // the machine.
        for (size_t i = 0; i < pixels; ++i, rgba += 4)
            stream.writeUInt(32, static_cast<uint32_t>(rgba[0]) | static_cast<uint32_t>(rgba[1]) << 8 |
                                     static_cast<uint32_t>(rgba[2]) << 16 | static_cast<uint32_t>(rgba[3]) << 24);
        record->jumpGatePosition.write(stream);
        stream.writeInt(32, record->linkGateCount());
        for (const WorldPosition& position : record->linkGatePositions)
            position.write(stream);
        stream.writeInt(32, record->storedObjectCount());
        for (const StoredMapObject& object : record->storedObjects)
        {
            object.position.write(stream);
            stream.writeString(object.name);
            // An object without an entry is written with an empty name, which reads back as no
            // entry.
            stream.writeString(object.entry ? object.entry->name() : std::string());
        }
    }
    stream.writeBool(false);
}

void WorldMap::write(const std::string& characterName) const
{
    if (characterName.empty() || !g_fileSystem)
        return;
    const std::string name = mapFileName(characterName);
    if (name.empty())
        return;
    BitStream stream;
    writeTo(stream);
    // The view points into the stream's own buffer, so stream must live until the save is done.
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(name, bytes))
        logPrint(LogError, "%s not saved correctly\n", name.c_str());
}

// Without a readable file or backup the map in memory stays as it is, since clearing happens in
// readFrom.
void WorldMap::read(const std::string& characterName)
{
    if (characterName.empty() || !g_fileSystem)
        return;
    const std::string name = mapFileName(characterName);
    std::string bytes;
    bool fromBackup = false;
    if (name.empty() || !g_fileSystem->readWholeFileOrBackup(name, bytes, fromBackup))
        return;
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    readFrom(stream, name);
}

// Fills one record in the order writeTo wrote it. The pixel loop doesn't test for a stream that
// ran out; the caller does so afterwards and then drops the whole map.
void WorldMap::readLevel(BitStream& stream, ExploredLevel& record, int32_t linkLimit, bool& damaged)
{
    const size_t pixels = static_cast<size_t>(mapSide) * static_cast<size_t>(mapSide);
    record.image.resize(pixels * 4);
    uint8_t* rgba = record.image.data();
    for (size_t i = 0; i < pixels; ++i, rgba += 4)
    {
        const uint32_t word = stream.readUInt(32);
        for (int32_t channel = 0; channel < 4; ++channel)
            rgba[channel] = static_cast<uint8_t>(word >> (8 * channel));
    }
    record.imageChanged = true;
    forgetChanges();
    record.jumpGatePosition = readPosition(stream);
    // Both counts are limited before they size a vector, so a damaged file can't ask for a huge
    // allocation.
    const int32_t links = readCount(stream, linkLimit, damaged);
    record.linkGatePositions.assign(static_cast<size_t>(links), WorldPosition{-1, 0.0f, 0.0f, true});
    for (WorldPosition& position : record.linkGatePositions)
        position = readPosition(stream);
    const int32_t objects = readCount(stream, maxStoredObjects, damaged);
    record.storedObjects.clear();
    record.storedObjects.resize(static_cast<size_t>(objects));
    for (StoredMapObject& object : record.storedObjects)
    {
        if (stream.hasFailed())
            break;
        object.position = readPosition(stream);
        object.name = stream.readString();
        const std::string entryName = stream.readString();
        // An entry the database no longer has leaves the object with its position and name but
        // without an icon.
        object.entry = g_database && !entryName.empty() ? g_database->findEntry(entryName) : nullptr;
        // findEntry may match by prefix: only the exact name counts.
        if (object.entry && object.entry->name() != entryName)
            object.entry = nullptr;
        if (object.entry)
        {
            const std::string texture = object.entry->getString("BlipTexture");
            if (!texture.empty())
                assignShader(texture, object.blipTexture, fileBlipTextureKind);
            object.blipSize = object.entry->getFloat("BlipTextureSize", 0.0f);
        }
    }
}

// Replaces the whole map with the file's contents, or leaves it empty and returns false if the
// file is damaged.
bool WorldMap::readFrom(BitStream& stream, const std::string& fileName)
{
    const int32_t version = stream.readInt(32);
    // A file newer than this program is refused before anything in memory is cleared.
    if (version > mapFileVersion)
        fatalBadSaveGame(fileName);
    const int32_t sizeId = stream.readInt(32);
    const uint32_t seed = stream.readUInt(32);
    // A version 147 file has no such field, and reading one would shift all that follows; it gets
    // 0 instead.
    const uint32_t second = version >= secondSeedVersion ? stream.readUInt(32) : 0;
    clear();
    // Assigned after clear, so that the file's identity stands whatever clear resets.
    worldSizeId = sizeId;
    firstSeed = seed;
    secondSeed = second;

    // The file carries no checksum: every index and count is checked before it is used.
    const bool worldKnown = g_world && g_world->getLevelCount() > 0;
    // With a built World its own level count is the limit, otherwise the largest number of levels
    // a World may have. Links are limited in the same way below.
    const int32_t levelLimit = worldKnown ? g_world->getLevelCount() : World::maxLevels;
    bool damaged = stream.hasFailed();
    while (!damaged && stream.readBool())
    {
        const int32_t level = stream.readInt(32);
        // The index is tested before getExploredLevel is called with it, as that call creates the
        // record.
        if (stream.hasFailed() || level < 0 || level >= levelLimit)
        {
            damaged = true;
            break;
        }
        const Level* found = worldKnown ? g_world->getLevel(level) : nullptr;
        const int32_t linkLimit = found ? found->getLinkCount() : maxLinksUnchecked;
        readLevel(stream, *getExploredLevel(level, true), linkLimit, damaged);
        damaged = damaged || stream.hasFailed();
    }
    if (damaged || stream.hasFailed())
    {
        logPrint(LogError, "Map file %s is damaged: not read\n", fileName.c_str());
        // Levels read before the damage are dropped too, so a half-read map is never left in
        // place.
        clear();
        return false;
    }
    return true;
}
