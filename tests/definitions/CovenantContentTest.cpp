// The bundled covenants, traits and town-life definitions load at start-up without a complaint and
// every name they give finds its entry.
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// True only for an existing entry of type Quest, so a name that belongs to an item or a monster
// fails as surely as a misspelt one. Without a loaded database it answers false.
bool isQuest(const std::string& name)
{
    const DatabaseEntry* quest = g_database ? g_database->findEntry(name) : nullptr;
    return quest && quest->getType() == DatabaseEntryType::Quest;
}
}

TEST(CovenantContentTest, BundledDefinitionsLoadAndReferToExistingEntries)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    // The text is taken after start, so it holds what loading the definitions has logged. The
    // fragments below are parts of the messages that loading writes, such as the one for paired
    // lists of unequal length.
    const std::string log = app.logText();
    for (const char* complaint : {"don't match", "doesn't match", "Unknown NpcType", "Couldn't find base"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint;

    // The computer covenants and the player's own.
    const auto& covenants = g_gameSettings->covenantDefinitions();
    // At least five definitions are demanded: four computer covenants, or more if the settings
    // allow more, plus one for the player.
    EXPECT_GE(covenants.size(), std::max(g_gameSettings->maxAiCovenants, 4) + 1);
    int startable = 0;
    for (const auto& covenant : covenants.records())
    {
        const std::string name = covenant->getEntryName();
        // Only counted here and checked after the loop, since a single covenant may well be one
        // that cannot start.
        startable += covenant->CanStart ? 1 : 0;
        EXPECT_FALSE(covenant->Name.empty()) << name;
        // 146 is the colour a definition has when its entry gives none, so this catches a missing
        // Color key.
        EXPECT_NE(covenant->Color, 146) << name;
        EXPECT_NE(covenant->ShipFreighter, nullptr) << name;
        EXPECT_NE(covenant->ShipCruise, nullptr) << name;
        EXPECT_NE(covenant->ShipColony, nullptr) << name;
        EXPECT_NE(covenant->ShipDiplomat, nullptr) << name;
        EXPECT_FALSE(covenant->MonsterTypes.empty()) << name;
        EXPECT_NE(covenant->Crew, nullptr) << name;
        for (const DatabaseEntry* starbase : {covenant->StarbaseFood, covenant->StarbaseMinerals,
                                              covenant->StarbaseTech, covenant->StarbaseMoney})
            EXPECT_NE(starbase, nullptr) << name;
        // StarbaseMilitary keeps a null for each name it cannot find, so a filled list is not
        // enough and each element is checked as well.
        ASSERT_FALSE(covenant->StarbaseMilitary.empty()) << name;
        for (const DatabaseEntry* starbase : covenant->StarbaseMilitary)
            EXPECT_NE(starbase, nullptr) << name;
        EXPECT_FALSE(covenant->PlanetBonusPlanetType.empty()) << name;
        for (const PlanetType* type : covenant->PlanetBonusPlanetType)
            EXPECT_NE(type, nullptr) << name;
        EXPECT_FALSE(covenant->Trait.empty()) << name;
        // Traits are stored as names and not resolved while loading, so a wrong one shows only
        // when it is looked up.
        for (const std::string& trait : covenant->Trait)
            EXPECT_NE(g_gameSettings->findCovenantTrait(trait), nullptr) << name << " " << trait;
        EXPECT_FALSE(covenant->MoodName.empty()) << name;
        // Names and upper bounds belong together by position. This pair needs its own check
        // because unequal mood lists stay as they are and log no complaint.
        EXPECT_EQ(covenant->MoodName.size(), covenant->MoodMaxValue.size()) << name;
        // The quest lists are taken by address, so one body checks them all without copying.
        for (const auto* quests : {&covenant->RandomQuestName, &covenant->WarQuestName,
                                   &covenant->LeadershipQuestName, &covenant->ImprovementQuestName})
        {
            EXPECT_FALSE(quests->empty()) << name;
            for (const std::string& quest : *quests)
                EXPECT_TRUE(isQuest(quest)) << name << " " << quest;
        }
        // Pair keys name covenant kinds that exist.
        for (int other = 0; other < covenants.size(); ++other)
            EXPECT_GE(covenant->startingRelationWith(other), 0.0f) << name;
    }
    // Without a covenant that can start there would be none to begin a game with.
    EXPECT_GE(startable, 1);

    const auto& traits = g_gameSettings->covenantTraits();
    EXPECT_GE(traits.size(), 6);
    for (const auto& trait : traits.records())
    {
        const std::string name = trait->getEntryName();
        EXPECT_FALSE(trait->Name.empty()) << name;
        // A trait need not conflict with another, so the raw key is read first: only when the data
        // gives a name must the pointer have been found. The status effect below is handled the
        // same way.
        if (!trait->getEntry()->getString("ConflictingTrait").empty())
        {
            EXPECT_NE(trait->ConflictingTrait, nullptr) << name;
        }
        if (!trait->getEntry()->getString("StatusEffect").empty())
        {
            EXPECT_NE(trait->StatusEffect, nullptr) << name;
        }
    }

    EXPECT_GE(g_gameSettings->personalities().size(), 4);
    for (const auto& personality : g_gameSettings->personalities().records())
    {
        const std::string name = personality->getEntryName();
        std::vector<std::string> chats;
        personality->getEntry()->getStringList("NpcChat", chats, true, false);
        // The names as written are counted against the chats that were resolved. Equal sizes show
        // that no NpcChat was lost to an unknown name.
        EXPECT_EQ(personality->chats.size(), chats.size()) << name;
        EXPECT_FALSE(personality->modifiedActivities.empty()) << name;
        for (const DatabaseEntry* activity : personality->modifiedActivities)
            EXPECT_NE(activity, nullptr) << name;
        // These are kept as names too, so each is looked up to find one that points at no
        // personality.
        for (const std::string& other : personality->IncompatiblePersonality)
            EXPECT_NE(g_gameSettings->findPersonality(other), nullptr) << name << " " << other;
    }
    EXPECT_GT(g_gameSettings->personalitySpawnChanceTotal, 0.0f);

    EXPECT_GE(g_gameSettings->activities().size(), 5);
    for (const auto& activity : g_gameSettings->activities().records())
    {
        const std::string name = activity->getEntryName();
        // The raw key tells an activity that is no crime from one whose crime could not be found.
        if (!activity->getEntry()->getString("Crime").empty())
        {
            EXPECT_NE(g_gameSettings->findCrimeByEntry(activity->Crime), nullptr) << name;
        }
        for (const std::string& quest : activity->QuestName)
            EXPECT_TRUE(isQuest(quest)) << name << " " << quest;
        // An activity may do without a traitor quest or a status effect. An empty name is passed
        // over, and only a given one must lead to an entry.
        if (!activity->TraitorQuestName.empty())
        {
            EXPECT_TRUE(isQuest(activity->TraitorQuestName)) << name;
        }
        if (!activity->StatusEffectName.empty())
        {
            EXPECT_NE(g_database->findEntry(activity->StatusEffectName), nullptr) << name;
        }
    }
    EXPECT_GE(g_gameSettings->crimes().size(), 2);
    app.quit();
}
