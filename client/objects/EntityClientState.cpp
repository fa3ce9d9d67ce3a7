// How a client entity follows the server: its definition entry's keys, then the two parts of every
// entity update. The readers take the entries in the order the server's entity writes them
// (Entity::writeNetworkState, then the kind's writeKindState); in a delta message an entry the
// server left unchanged reads as the reference's value, so every field is set on every update
// and the mirror needs no memory of which values came.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/MirrorList.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/DeltaMessage.h"
#include "core/IntArray.h"
#include "core/ListenerType.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SkillDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CreatureStateBlock.h"
#include "model/NetObjectKind.h"
#include "net/ClientSystem.h"
#include "ui/widgets/MapServices.h"

#include <algorithm>

namespace
{
// The widths the server writes an owner number and a loop mode with.
constexpr int32_t OwnerBits = 13;
constexpr int32_t LoopModeBits = 2;
// The animation priorities of a gate's and any other entity's server-driven animation.
constexpr int32_t GateAnimationPriority = 2;
constexpr int32_t ServerAnimationPriority = 14;
// A pet's collision mask on the client.
constexpr int32_t PetSolidType = 5;

// The server names a model by its file in the models' folder, "Models/" in front.
bool isModelFileName(std::string_view name)
{
    constexpr std::string_view folder = "Models/";
    return name.size() > folder.size() && equalsNoCase(name.substr(0, folder.size()), folder);
}
// The longest status-effect list an update may carry.
constexpr int32_t MaxStatusEffects = 256;

// The flags every definition type may carry, read after the type's own keys.
constexpr KeyRow<EntityClient, bool> objectFlagKeys[] = {
    {"Stash", &EntityClient::stash},
    {"PlayerStash", &EntityClient::playerStash},
    {"SharedStash", &EntityClient::sharedStash},
    {"Bookshelf", &EntityClient::bookshelf},
    {"Pedestal", &EntityClient::pedestal},
    {"NpcList", &EntityClient::npcList},
    {"UsableObject", &EntityClient::usableObject},
    {"ToggleUsableObject", &EntityClient::toggleUsableObject},
    {"UseOnlyWhenSolid", &EntityClient::useOnlyWhenSolid},
    {"CanAlwaysUseFromHelp", &EntityClient::canAlwaysUseFromHelp},
    {"Gate", &EntityClient::gate},
    {"TownGate", &EntityClient::townGate},
    {"LifeStone", &EntityClient::lifeStone},
    {"HideFromMiniMap", &EntityClient::hideFromMiniMap},
    {"HideFromWorldMap", &EntityClient::hideFromWorldMap},
    {"ShowAltHelp", &EntityClient::showAltHelp},
    {"CanAttack", &EntityClient::canAttack},
    {"NoDirectAttack", &EntityClient::noDirectAttack},
};

constexpr KeyRow<EntityClient, bool> commonFlagKeys[] = {
    {"FakeAttach", &EntityClient::fakeAttach},
    {"Secret", &EntityClient::secret},
    {"HideWhenOutOfSight", &EntityClient::hideWhenOutOfSight},
    {"UseMapShaderWhenSolid", &EntityClient::useMapShaderWhenSolid},
    {"AlwaysUseMapShader", &EntityClient::alwaysUseMapShader},
    {"UseDefaultMapShader", &EntityClient::useDefaultMapShader},
    {"MapPriority", &EntityClient::mapPriority},
    {"AlwaysShowOnRadar", &EntityClient::alwaysShowOnRadar},
    {"UsePlanetOutline", &EntityClient::usePlanetOutline},
    {"UseStarbaseOutline", &EntityClient::useStarbaseOutline},
};

// Flags the data states as their opposite ("NoBlip" clears hasBlip).
constexpr KeyRow<EntityClient, bool> negatedFlagKeys[] = {
    {"NoBlip", &EntityClient::hasBlip},
    {"NoShadow", &EntityClient::castsShadow},
    {"DontDrawIcons", &EntityClient::drawIcons},
    {"DontHighlight", &EntityClient::highlight},
};

constexpr KeyRow<EntityClient, float> floatKeys[] = {
    {"IconHeight", &EntityClient::iconHeight},
    {"TurnSpeed", &EntityClient::turnSpeed},
    {"BlipTextureSize", &EntityClient::blipTextureSize},
};

// The random turn rates: the switch key and the keys of its range.
struct RandomRotationKey
{
    const char* key;
    const char* minimum;
    const char* maximum;
    float EntityClient::*field;
};
constexpr RandomRotationKey randomRotationKeys[] = {
    {"RandomYawRotation", "MinRandomYawRotation", "MaxRandomYawRotation", &EntityClient::randomYawRate},
    {"RandomPitchRotation", "MinRandomPitchRotation", "MaxRandomPitchRotation", &EntityClient::randomPitchRate},
    {"RandomRollRotation", "MinRandomRollRotation", "MaxRandomRollRotation", &EntityClient::randomRollRate},
};

DeltaMessage* readingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

void precache(std::vector<ResourceHandle>& kept, const std::string& name)
{
    if (name.empty() || !g_resourceSystem)
        return;
    ResourceHandle handle;
    g_resourceSystem->request(name, handle);
    if (handle.isSet())
        kept.push_back(std::move(handle));
}

// The resources of the projectiles that a list of skills fires: each projectile's model, its
// explosion and its own precache list, so that the first shot draws without a load.
void precacheSkillProjectiles(std::vector<ResourceHandle>& kept, const std::vector<std::string>& skills)
{
    if (!g_gameSettings || !g_database)
        return;
    for (const std::string& skillName : skills)
    {
        const SkillDefinition* skill = g_gameSettings->findSkillDefinition(skillName);
        const std::string projectileName = skill ? skill->getValues().projectile : std::string();
        const DatabaseEntry* projectile = projectileName.empty() ? nullptr : g_database->findEntry(projectileName);
        if (!projectile)
            continue;
        precache(kept, projectile->getString("ModelName"));
        // The explosion model goes by "Explosion" in the projectiles' own entries; "ExplosionName"
        // is read as well.
        precache(kept, projectile->getString("ExplosionName"));
        precache(kept, projectile->getString("Explosion"));
        std::vector<std::string> names;
        projectile->getStringList("precache", names, true, false);
        for (const std::string& name : names)
            precache(kept, name);
    }
}

void requestInto(ResourceHandle& handle, const std::string& name)
{
    handle.release();
    if (!name.empty() && g_resourceSystem)
        g_resourceSystem->request(name, handle);
}

WorldPosition stateReadPosition(BitStream& stream)
{
    WorldPosition position;
    position.read(stream);
    return position;
}
}

EntityClient::EntityClient()
{
    equipmentIds.fill(-1);
    ++layoutStamp;
}

EntityClient::~EntityClient()
{
    ++layoutStamp;
}

ListenerType* EntityClient::getListenerType() const
{
    static ListenerType* type = nullptr;
    if (!type)
        type = findListenerType("EntityClient");
    return type;
}

bool EntityClient::isLocalPlayerMirror() const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player && entityNumber >= 0 && player->entityNumber == entityNumber;
}

int32_t EntityClient::getStat(int32_t stat) const
{
    return stat == CharacterStat::AttackSpeed ? attackSpeed : 0;
}

void EntityClient::loadModel(const std::string& path, ResourceHandle& handle)
{
    requestInto(handle, path);
}

void EntityClient::setClass(int32_t index)
{
    ++layoutStamp;
    if (index == characterClassIndex)
        return;
    characterClassIndex = index;
    characterClass = g_gameSettings ? g_gameSettings->getCharacterClass(index) : nullptr;
    if (!characterClass)
        return;
    if (!characterClass->getValues().modelName.empty())
        setModel(characterClass->getValues().modelName);
    radius = characterClass->getValues().radius;
}

void EntityClient::initFromDatabase(DatabaseEntry* newEntry)
{
    ++layoutStamp;
    EntityBase::initFromDatabase(newEntry);
    isItem = false;
    if (!newEntry)
        return;
    const DatabaseEntry& e = *newEntry;
    switch (e.getType())
    {
    case DatabaseEntryType::MonsterType:
    {
        archetype = g_gameSettings ? g_gameSettings->findMonsterArchetype(e.getString("Archetype")) : nullptr;
        monsterType = g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(e.id()) : nullptr;
        if (archetype && monsterType)
        {
            const MonsterArchetype& a = *archetype;
            const DatabaseEntry* own = a.getEntry();
            setClass(a.classIndex);
            npc = a.npc;
            npcType = a.npcType;
            npcTitle = monsterType->getEntry() ? monsterType->getEntry()->getString("NpcTitle") : std::string();
            if (own)
            {
                npcGhost = own->getBool("NpcGhost");
                npcRenegade = own->getBool("NpcRenegade");
                npcPrisoner = own->getBool("NpcPrisoner");
                npcRereVirare = own->getBool("NpcRereVirare");
                npcThief = own->getBool("NpcThief");
                canBeSelected = !own->findValue("CanBeSelected") || own->getBool("CanBeSelected");
                inanimate = own->getBool("Inanimate");
                storeInWorldMap = own->getBool("StoreInWorldMap");
                // Attackable only when both the archetype and the player may attack it.
                canAttack = own->getBool("CanBeAttacked") && own->getBool("CanPlayerAttack");
            }
            givesQuests = a.givesQuests;
            canBeRescued = a.canBeRescued;
            canReceiveDelivery = a.canReceiveDelivery;
            canGiveDelivery = a.canGiveDelivery;
            canBeEscorted = a.canBeEscorted;
            canRepairItems = a.canRepairItems;
            itemsCanChangeSkin = a.itemsCanChangeSkin;
            randomNameFile = a.randomNameFile;
            radius = a.radius;
            selectRadius = a.selectRadius;
            hideFromMiniMap = a.hideFromMiniMap;
            textFile = monsterType->textFile.empty() ? a.textFile : monsterType->textFile;
            precache(precachedResources, a.modelName);
            precache(precachedResources, monsterType->modelName);
            for (const std::vector<std::string>* skills :
                 {&a.skills, &a.requiredSkills, &a.randomSkills, &monsterType->skills})
                precacheSkillProjectiles(precachedResources, *skills);
            for (const std::string& name : a.precache)
                precache(precachedResources, name);
            for (const std::string& name : monsterType->precache)
                precache(precachedResources, name);
        }
        isPetFlag = e.getBool("Pet");
        vendor = e.getBool("Vendor");
        guardVendor = e.getBool("GuardVendor");
        gambler = e.getBool("Gambler");
        talks = e.getBool("Talks");
        level = 0;
        break;
    }
    case DatabaseEntryType::Class:
    {
        const CharacterClass* found = g_gameSettings ? g_gameSettings->findCharacterClass(e.name()) : nullptr;
        setClass(found ? found->getIndex() : 0);
        break;
    }
    case DatabaseEntryType::Item:
    case DatabaseEntryType::Money:
    case DatabaseEntryType::QuestItem:
        isItem = true;
        itemType = e.findValue("ItemType") ? itemTypeFromName(e.getString("ItemType")) : 0;
        break;
    default:
        KeyTable::readRows(e, *this, objectFlagKeys);
        // The bundled gates say what they are by their object type.
        if (equalsNoCase(e.getString("ObjectType"), "Gate"))
            gate = true;
        if (gate && e.findValue("GateType"))
            gateType = gateTypeTable.findValue(e.getString("GateType"));
        break;
    }
    lockable = e.getType() == DatabaseEntryType::Chest || e.getType() == DatabaseEntryType::Door;

    // The skin is named here and loaded by the equipment skins, which know its extension.
    skinName = e.getString("SkinName");
    KeyTable::readRows(e, *this, floatKeys);
    if (radius == 0.0f)
        radius = e.getFloat("Radius", 0.0f);
    if (selectRadius == 0.0f)
        selectRadius = e.getFloat("SelectRadius", 0.0f);
    std::vector<float> size;
    e.getFloatList("SelectSize", size, true, false);
    if (size.size() >= 2)
    {
        selectSize[0] = size[0];
        selectSize[1] = size[1];
    }
    selectSizeMult = e.getFloat("SelectSizeMult", 0.0f);
    if (selectSizeMult == 0.0f)
        selectSizeMult = 1.0f;
    for (const auto& row : negatedFlagKeys)
        this->*row.field = !e.getBool(row.key);
    KeyTable::readRows(e, *this, commonFlagKeys);
    if (e.findValue("BlocksSight"))
        blocksSight = e.getBool("BlocksSight");
    if (const std::string shader = e.getString("MapShader"); !shader.empty())
        requestInto(mapShader, shader);
    if (const std::string texture = e.getString("BlipTexture"); !texture.empty())
        requestInto(blipTexture, texture);
    if (const std::string flare = e.getString("Lensflare"); !flare.empty())
        requestInto(lensFlare, flare);
    for (const RandomRotationKey& row : randomRotationKeys)
        if (e.getFloat(row.key, 0.0f) != 0.0f && g_randomSystem)
            this->*row.field =
                g_randomSystem->randomFloatRange(e.getFloat(row.minimum, 0.0f), e.getFloat(row.maximum, 0.0f));
}

bool EntityClient::readNetworkState(BitStream& stream)
{
    ++layoutStamp;
    const int32_t definition = stream.readInt(32);
    // A definition id the database does not hold binds no entry (setEntryById gives null).
    setEntryById(definition);
    flags = stream.readUInt(32);
    const bool wasActive = solid;
    solid = stream.readBool();
    if (solid != wasActive && g_gameClient)
        g_gameClient->markVisibilityDirty(this);
    setCovenantIndex(stream.readInt(32));
    const WorldPosition newPosition = stateReadPosition(stream);
    // The local player's own ship is placed by its client: the server leaves the place empty.
    // The first position places a new mirror at once; later ones are glided to between updates.
    if (newPosition.zone != -1 || !isLocalPlayerMirror())
    {
        if (!hasTarget)
            setPosition(newPosition);
        setNetworkTarget(newPosition);
    }
    destination = stateReadPosition(stream);
    attachedTo = stream.readInt(OwnerBits);
    ownerTag = stream.readInt(32);
    lightColor.r = stream.readFloat();
    lightColor.g = stream.readFloat();
    lightColor.b = stream.readFloat();
    lightFalloff = stream.readFloat();
    lightType = stream.readInt(32);
    lightOffset.x = stream.readFloat();
    lightOffset.y = stream.readFloat();
    // The model's index counts as taken only once its name is known: a name that reaches the
    // client after the entity is looked up again with the next update. So is a name outside the
    // models' folder: the index still names what it named before (a sound, say) until the line
    // with its new name arrives, and a sound is never asked for as a model.
    const int32_t newModel = stream.readInt(32);
    if (newModel != -1 && newModel != modelIndex && g_clientSystem)
    {
        const std::string name = g_clientSystem->getSharedHandleName(newModel);
        if (isModelFileName(name))
        {
            setModel(name);
            modelIndex = newModel;
        }
    }
    const int32_t oldHealth = health;
    health = stream.readInt(32);
    if (health < oldHealth && isLocalPlayerMirror() && g_clientSystem->localPlayer)
        g_clientSystem->localPlayer->showHelpTopic("Damage");
    maxHealth = stream.readInt(32);
    health = std::min(health, maxHealth);
    const int32_t newAnimation = stream.readInt(32);
    const int32_t newLoopMode = static_cast<int32_t>(stream.readUInt(LoopModeBits));
    const int32_t serial = stream.readInt(32);
    // A new serial on the animation already playing starts it again from its beginning.
    const bool restart = newAnimation == animation && serial != animationSerial;
    if (newAnimation >= 0 && (newAnimation != animation || restart))
        startAnimationIndex(newAnimation, gate ? GateAnimationPriority : ServerAnimationPriority, newLoopMode, restart,
                            true);
    animationSerial = serial;
    setNetworkFacing(stream.readFloat());
    scale = stream.readFloat();
    alpha = stream.readFloat();
    stream.readBoolList(perPlayerFlags, true);
    alwaysRelevant = stream.readBool();

    // The status effects: one list element in a delta message, one element per effect.
    DeltaMessage* message = readingMessage(stream);
    const int32_t count =
        MirrorList::begin(stream, "status effect", MaxStatusEffects, 3 * static_cast<int64_t>(stream.minIntBits()));
    if (count < 0)
        return false;
    for (MirroredStatusEffect& effect : statusEffects)
        effect.confirmed = false;
    unconfirmStatusEffects();
    for (int32_t i = 0; i < count; ++i)
    {
        if (message)
            message->readBeginElement();
        MirroredStatusEffect read;
        read.definitionId = stream.readInt(32);
        read.level = stream.readInt(32);
        read.secondsLeft = stream.readInt(32);
        read.confirmed = true;
        if (message)
            message->endChild();
        refreshStatusEffect(read.definitionId, read.level, static_cast<float>(read.secondsLeft));
        const auto same = std::find_if(statusEffects.begin(), statusEffects.end(), [&](const MirroredStatusEffect& e) {
            return !e.confirmed && e.definitionId == read.definitionId;
        });
        if (same != statusEffects.end())
            *same = read;
        else
            statusEffects.push_back(read);
    }
    MirrorList::end(stream);
    std::erase_if(statusEffects, [](const MirroredStatusEffect& e) { return !e.confirmed; });
    removeUnconfirmedStatusEffects();
    if (isPet())
        solidType = PetSolidType;
    return !stream.hasFailed();
}

bool EntityClient::readKindState(int32_t kind, BitStream& stream)
{
    switch (kind)
    {
    case NetObjectKind::Actor:
    case NetObjectKind::PlayerEntity:
    {
        IntArray stats(CharacterStat::Count);
        CreatureStateBlock::read(stream, stats, equipmentIds);
        power = stats.get(CharacterStat::Power);
        maxPower = stats.get(CharacterStat::MaxPower);
        shields = stats.get(CharacterStat::Shields);
        maxShields = stats.get(CharacterStat::MaxShields);
        armorPlating = stats.get(CharacterStat::ArmorPlating);
        maxArmorPlating = stats.get(CharacterStat::MaxArmorPlating);
        if (kind == NetObjectKind::PlayerEntity)
            break;
        baseMoveSpeed = static_cast<float>(stream.readInt(32));
        following = stream.readBool();
        monsterRarity = stream.readInt(32);
        stream.readIntList(questIndices);
        const uint32_t seed = stream.readUInt(32);
        level = stream.readInt(32);
        kindValueA = stream.readInt(32);
        kindValueB = stream.readInt(32);
        attackSpeed = stream.readInt(32);
        kindFlag = stream.readBool();
        const int32_t hull = stream.readInt(32);
        setNameSeed(seed);
        setHullDefinition(hull);
        break;
    }
    case NetObjectKind::Chest:
        usableObject = stream.readBool();
        randomName = stream.readString();
        [[fallthrough]];
    case NetObjectKind::Door:
        locked = stream.readBool();
        lockPickChance = stream.readFloat();
        trapPerceptionChance = stream.readFloat();
        trapDefinitionId = stream.readInt(32);
        disarmChance = stream.readFloat();
        break;
    case NetObjectKind::Gate:
        gateDestination = stateReadPosition(stream);
        // The sector map remembers where the gate stands: a jump gate (no destination level) as
        // its level's, a link gate as the gate of each link of its level to that destination.
        if (g_worldMapServices)
            g_worldMapServices->recordGate(position.zone, position, getEntry(), gateDestination.zone);
        break;
    case NetObjectKind::ItemGround:
        // Two values for an item, money or a quest item (by the definition just bound), then
        // whether it is identified.
        switch (entry ? entry->getType() : DatabaseEntryType::None)
        {
        case DatabaseEntryType::Item:
            itemRarity = stream.readInt(32);
            itemPrice = stream.readInt(32);
            break;
        case DatabaseEntryType::Money:
            moneyAmount = stream.readInt(32);
            stream.readInt(32);
            break;
        case DatabaseEntryType::QuestItem:
        {
            const int32_t source = stream.readInt(32);
            stream.readInt(32);
            questItem = source >= 0 && g_database ? g_database->getEntryById(source) : nullptr;
            questItemOwner = nullptr;
            if (questItem)
                questItemOwner = questItem->getType() == DatabaseEntryType::Area
                                     ? questItem
                                     : (g_database ? g_database->findEntry(questItem->getString("Archetype")) : nullptr);
            break;
        }
        default:
            break;
        }
        identified = stream.readBool();
        // What lies on the ground shows its own model.
        if (entry)
            attachSkins(entry->id(), 0, true);
        break;
    case NetObjectKind::Projectile:
        beam = stream.readBool();
        beamTarget.sourceEntity = stream.readInt(OwnerBits);
        beamTarget.sourceTag = stream.readInt(32);
        beamTarget.targetEntity = stream.readInt(OwnerBits);
        beamTarget.targetTag = stream.readInt(32);
        projectileTarget = stateReadPosition(stream);
        height = stream.readFloat();
        beamTarget.fallback = WorldPosition3D{projectileTarget.zone, projectileTarget.x, projectileTarget.y, height, true};
        break;
    case NetObjectKind::Entity:
    case NetObjectKind::Torch:
    case NetObjectKind::TrapGround:
        break;
    default:
        // No entity sends a record of another kind.
        stream.markFailed();
        break;
    }
    return !stream.hasFailed();
}
