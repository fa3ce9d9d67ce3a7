// The bundled town as the started game reads it: one NPC slot per place of the home system's
// layout, an NPC of every slot's kind that any world can have, the quests and effects the town's
// rules make, crimes that fine, and English texts for every line the town's rules send; making the
// whole town logs no warning or error.
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(BundledTownTest, EverySlotOfTheHomeSystemGetsItsPeople)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    const GameTunables& tunables = g_game->getTunables();

    const DatabaseEntry* home = g_database->findEntry("AreaHomeSystem");
    ASSERT_NE(home, nullptr);
    std::vector<std::string> places;
    home->getStringList("NpcPosition", places, true, false);
    EXPECT_EQ(tunables.npcTypes.size(), places.size());
    EXPECT_EQ(tunables.npcChances.size(), places.size());
    EXPECT_EQ(tunables.npcNeedsHouse.size(), places.size());

    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
    {
        Actor* npc = g_game->createTownNpc(g_game->getTownNpcSlotType(slot), slot, nullptr);
        ASSERT_NE(npc, nullptr) << "slot " << slot;
        EXPECT_EQ(npc->getNpcType(), g_game->getTownNpcSlotType(slot)) << "slot " << slot;
        EXPECT_FALSE(npc->monsterType->npcTitle.empty()) << npc->monsterType->getEntry()->name();
    }
    // The recruit's place starts empty: a recruit quest needs it free.
    const int32_t recruitSlot = g_game->findTownNpcSlot(NpcType::Recruit);
    ASSERT_GE(recruitSlot, 0);
    EXPECT_EQ(tunables.npcChances[static_cast<size_t>(recruitSlot)], 0.0f);

    for (const char* name : {"BaseQuestTownDestroyed", "QuestNewNpcWarmasterWait", "QuestNewNpcApothecaryWait",
                             "QuestNewNpcStewardWait", "QuestRenegade", "QuestUniqueMonsterSpotted"})
        EXPECT_NE(g_database->findEntry(name, "", DatabaseEntryType::Quest), nullptr) << name;
    for (const char* name : {"EnhancementTownNpc", "StatusEffectNpcFight"})
        EXPECT_NE(g_database->findEntry(name, "", DatabaseEntryType::StatusEffect), nullptr) << name;
    ASSERT_GT(g_gameSettings->crimes().size(), 0);
    for (const auto& crime : g_gameSettings->crimes().records())
        EXPECT_LT(crime->FineMult, 0.0f) << crime->getEntryName() << " fines the criminal";

    for (const char* key : {"NpcRelationshipMarried", "NpcRelationshipGoodFriends", "NpcRelationshipFriends",
                            "NpcRelationshipHate", "NpcRelationshipDislike", "CriminalFine", "NpcBanished",
                            "NpcLeftTown", "NpcLeftTownBanished", "FightStarted", "FightStopped", "ItemDonatedTo",
                            "LotteryIncreased", "LotteryWinner"})
        EXPECT_TRUE(g_localizationSystem->hasKey(key)) << key;

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
