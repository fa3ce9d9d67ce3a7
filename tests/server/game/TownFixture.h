// A small town for the Game's town rules: eight NPC slots on level 0 of the rules' small world
// (Warmaster, Steward, Apothecary, a trader, a man and a woman of the townsfolk who share a block,
// the lottery's Avatar and the Tutor), one monster type of each NpcType with its chats, a crime,
// the quests the town's rules make and the status effects they give. The Game is one whose town
// slots the test may fill with NPCs of its own making. Main thread only.
#pragma once

#include "core/Database.h"
#include "definitions/SettingsEnumerations.h"
#include "server/creatures/Actor.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{
// The slots of the town, in "NpcType" order.
namespace TownSlot
{
enum Value : int32_t
{
    Warmaster,
    Steward,
    Apothecary,
    Trader,
    Man,
    Woman,
    Avatar,
    Tutor,
    Count
};
}

inline const char* const townRules = "\tNpcType Warmaster\n\tNpcChance 1\n\tNpcNeedsHouse 0\n"
                                     "\tNpcType Steward\n\tNpcChance 1\n\tNpcNeedsHouse 0\n"
                                     "\tNpcType Apothecary\n\tNpcChance 1\n\tNpcNeedsHouse 1\n"
                                     "\tNpcType VendorBasic\n\tNpcChance 1\n\tNpcNeedsHouse 0\n"
                                     "\tNpcType Normal\n\tNpcChance 1\n\tNpcNeedsHouse 0\n"
                                     "\tNpcType Normal\n\tNpcChance 1\n\tNpcNeedsHouse 0\n"
                                     "\tNpcType Avatar\n\tNpcChance 1\n\tNpcNeedsHouse 0\n"
                                     "\tNpcType Tutor\n\tNpcChance 0\n\tNpcNeedsHouse 0\n"
                                     "\tCreateQuestTries 2\n";

inline const char* const townEntries =
    "ArchetypeTown\n{\n\tType MonsterArchetype\n\tBaseOnly 1\n\tLightType Normal\n\tLootRarity Normal\n"
    "\tNpc 1\n\tCanBeHurt 1\n\tNpcChat ChatTalk\n}\n"
    "ArchetypeWarmaster\n{\n\tBase ArchetypeTown\n\tNpcType Warmaster\n\tMale 1\n\tIntroText \"$$IntroTown$$\"\n}\n"
    "ArchetypeSteward\n{\n\tBase ArchetypeTown\n\tNpcType Steward\n}\n"
    "ArchetypeApothecary\n{\n\tBase ArchetypeTown\n\tNpcType Apothecary\n}\n"
    "ArchetypeTrader\n{\n\tBase ArchetypeTown\n\tNpcType VendorBasic\n}\n"
    "ArchetypeTownsman\n{\n\tBase ArchetypeTown\n\tNpcType Normal\n\tMale 1\n\tNpcChat ChatRain\n}\n"
    "ArchetypeTownswoman\n{\n\tBase ArchetypeTown\n\tNpcType Normal\n\tNpcChat ChatRain\n}\n"
    "ArchetypeAvatar\n{\n\tBase ArchetypeTown\n\tNpcType Avatar\n\tCanBeHurt 0\n}\n"
    "ArchetypeTutor\n{\n\tBase ArchetypeTown\n\tNpcType Tutor\n}\n"
    "TownType\n{\n\tType MonsterType\n\tBaseOnly 1\n\tRarity Normal\n\tMinLevel 1\n\tMaxLevel 30\n"
    "\tDifficultyLevel -1\n\tSpawnChance 1\n}\n"
    "NpcWarmaster\n{\n\tBase TownType\n\tArchetype ArchetypeWarmaster\n\tName \"Brann\"\n"
    "\tIntroText \"$$IntroWarmaster$$\"\n}\n"
    "NpcSteward\n{\n\tBase TownType\n\tArchetype ArchetypeSteward\n\tName \"Ilse\"\n}\n"
    "NpcApothecary\n{\n\tBase TownType\n\tArchetype ArchetypeApothecary\n\tName \"Tove\"\n}\n"
    "NpcTrader\n{\n\tBase TownType\n\tArchetype ArchetypeTrader\n\tName \"Oskar\"\n\tVendor 1\n}\n"
    "NpcTownsman\n{\n\tBase TownType\n\tArchetype ArchetypeTownsman\n\tName \"Per\"\n}\n"
    "NpcTownswoman\n{\n\tBase TownType\n\tArchetype ArchetypeTownswoman\n\tName \"Mia\"\n}\n"
    "NpcAvatar\n{\n\tBase TownType\n\tArchetype ArchetypeAvatar\n\tName \"The Avatar\"\n}\n"
    "NpcTutor\n{\n\tBase TownType\n\tArchetype ArchetypeTutor\n\tName \"Sage\"\n}\n"
    "ChatTalk\n{\n\tType NpcChat\n\tDialogType Normal\n\tMinLevel 0\n\tMaxLevel 100\n\tMinReputationLevel 0\n"
    "\tMaxReputationLevel 100\n\tChanceEachChat 1\n\tChatText \"$$TalkOne$$\"\n\tChatText \"$$TalkTwo$$\"\n}\n"
    "ChatRain\n{\n\tType NpcChat\n\tDialogType Rain\n\tMinLevel 0\n\tMaxLevel 100\n\tMinReputationLevel 0\n"
    "\tMaxReputationLevel 100\n\tChanceEachChat 1\n\tDynamic 1\n\tDynamicChance 1\n\tDynamicTimeLimit 30\n"
    "\tChatText \"$$RainAgain$$\"\n}\n"
    "CrimeTheft\n{\n\tType Crime\n\tText \"$$CrimeTheft$$\"\n\tVictimReputationChange -20\n"
    "\tTownReputationChange -5\n\tCaughtHappinessChange -10\n\tFineMult -0.5\n}\n"
    "QuestTownBase\n{\n\tType Quest\n\tBaseOnly 1\n\tQuestType ScoutLocation\n\tDuplicatesAllowed 1\n}\n"
    "BaseQuestTownDestroyed\n{\n\tBase QuestTownBase\n}\n"
    "QuestNewNpcWarmasterWait\n{\n\tBase QuestTownBase\n}\n"
    "QuestRenegade\n{\n\tBase QuestTownBase\n}\n"
    "QuestUniqueMonsterSpotted\n{\n\tBase QuestTownBase\n}\n"
    "QuestHunt\n{\n\tBase QuestTownBase\n\tActiveQuest 1\n\tRandomQuestChance 1\n}\n"
    "QuestGather\n{\n\tBase QuestTownBase\n\tNpcGatherSuccessChance 0.5\n\tReturnNpcType Warmaster\n}\n"
    "ModNoTownsfolk\n{\n\tType WorldModifier\n\tDisallowNpcTypeOnStart Normal\n}\n"
    "EnhancementTownNpc\n{\n\tType StatusEffect\n}\n"
    "StatusEffectNpcFight\n{\n\tType StatusEffect\n}\n";

// A town NPC of the test's making: the effects it is given and loses are recorded, and it wears
// what it may at one body place of a sized equipment group.
class TownNpc : public Actor
{
public:
    static constexpr int32_t BodyPlace = 4;

    TownNpc() { getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count); }
    bool isVendor() const override { return vendor; }
    int32_t findEquipSlot(const ItemBase*) const override { return BodyPlace; }
    bool canEquipAt(int32_t, int32_t, const ItemBase*) const override { return wearsAnything; }
    bool meetsItemRequirement(int32_t) const override { return wearsAnything; }
    void addStatusEffectByName(const std::string& effect, Entity*, int32_t, int32_t) override
    {
        effects.push_back(effect);
    }
    void endStatusEffect(const DatabaseEntry* definition, bool all) override
    {
        ended.push_back(definition && all ? definition->name() : std::string("?"));
    }

    bool vendor = false;
    bool wearsAnything = true;
    std::vector<std::string> effects;
    std::vector<std::string> ended;
};

// The Game whose town slots the test fills, and whose later rules the test answers.
class TownGame : public Game
{
public:
    bool checkVictory(bool) override { return victory; }
    void announceGameStart() override { ++startAnnouncements; }
    Quest* createLeadershipQuest() override
    {
        ++leadershipQuests;
        return nullptr;
    }
    bool victory = false;
    int startAnnouncements = 0;
    int leadershipQuests = 0;

    void setTownNpc(int32_t slot, Actor* npc)
    {
        if (townNpcs.size() <= static_cast<size_t>(slot))
            townNpcs.resize(static_cast<size_t>(slot) + 1);
        townNpcs[static_cast<size_t>(slot)] = npc;
    }
};

class TownFixture : public RulesFixture
{
protected:
    TownFixture()
    {
        fillSettingsEnumerations();
        delete g_game;
        town = new TownGame();
        g_game = town;
        game = town;
        for (int32_t slot = 0; slot < TownSlot::Count; ++slot)
            rules.npcPositions.push_back(at(0, 4.0f + 8.0f * static_cast<float>(slot), 40.0f));
        // The man and the woman share a block.
        rules.npcPositions[TownSlot::Woman] = at(0, rules.npcPositions[TownSlot::Man].x + 2.0f, 40.0f);
        rules.npcDirections = std::vector<int32_t>(TownSlot::Count, 2);
        rules.townCenter = at(0, 32.0f, 32.0f);
        rules.houseBlocks.insert(9);
    }

    // Loads the town's rules and entries (with further keys and entries) and builds the
    // registries the town asks of the settings.
    void loadTown(const std::string& keys = "", const std::string& moreEntries = "")
    {
        loadRules(townRules + keys, townEntries + moreEntries);
        // Reputation changes count as given, as the bundled rules have them.
        settings.positiveReputationMult = 1.0f;
        settings.negativeReputationMult = 1.0f;
        settings.buildNpcChatRegistry();
        settings.buildCrimeRegistry();
        settings.buildQuestDefinitionRegistry();
        settings.buildMonsterRegistries();
    }

    // A test NPC of the monster type standing in the slot, alive and in the table.
    TownNpc* townNpc(int32_t slot, const char* typeName)
    {
        auto* npc = new TownNpc();
        const MonsterType* type = settings.findMonsterType(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        npc->setEntry(type ? type->getEntry() : nullptr);
        npc->initFromDefinition(type, 3, false);
        npc->maxHealth = 10;
        npc->health = 10;
        npc->setPosition(rules.getNpcPosition(slot));
        npc->setDestination(npc->position);
        EXPECT_GE(game->addEntity(npc, 0, false), 0);
        town->setTownNpc(slot, npc);
        return npc;
    }

    // Every line the player's client was sent, then forgotten.
    std::vector<std::string> takeLines(const Player* player)
    {
        std::vector<std::string> lines = linesOf(player);
        if (ServerClient* client = server.findClientOfPlayer(player))
            client->commands.clear();
        return lines;
    }

    TownGame* town = nullptr;
};
}
