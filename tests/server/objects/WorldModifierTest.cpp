// World modifiers: the multiplier curve on the rules' numbers, which modifiers may share a scope,
// the picks of a new world and its levels, the saved form, and the effects put on the Game and
// the levels and taken back.
#include "core/BitStream.h"
#include "core/SmallHelpers.h"
#include "server/objects/WorldModifier.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/game/RulesFixture.h"
#include "world/SpawnTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::RulesFixture;

// ModGrow is the only entry here with the World key and ModLevel the only one with Level, which
// makes the random picks below predictable. An entry with either key added here could change those
// expected lists.
const char* const modifierEntries =
    "ModHalf\n{\n\tType WorldModifier\n\tModifiedNumberMultMoney -1\n}\n"
    "ModMore\n{\n\tType WorldModifier\n\tModifiedNumberMultMoney 0.5\n\tModifiedNumberChangeMoney 10\n}\n"
    "ModPair\n{\n\tType WorldModifier\n\tMaxCopiesOfSelf 2\n\tIncompatibleModifier modhalf\n}\n"
    "ModGrow\n{\n\tType WorldModifier\n\tWorld 1\n\tSpawnChance 1\n\tMaxCopiesOfSelf 2\n\tNumModifiersChange 2\n}\n"
    "ModLevel\n{\n\tType WorldModifier\n\tLevel 1\n\tSpawnChance 1\n}\n"
    "ModSkewed\n{\n\tType WorldModifier\n\tMonsterArchetype ArchetypeRaider\n\tObjectType Crate\n"
    "\tObjectChanceMult 2\n\tQuestType QuestHunt\n}\n"
    "ModMarket\n{\n\tType WorldModifier\n\tFoodPriceMult 2\n\tDrinkPriceMult 1\n\tItemPriceMult 0\n"
    "\tQuestType QuestHunt\n\tQuestExtraChance 1.5\n\tMonsterArchetype ArchetypeRaider\n\tMonsterChanceMult 3\n"
    "\tObjectType Crate\n\tObjectChanceMult 4\n\tEnhancementType Sharp\n\tEnhancementChanceMult 0.5\n"
    "\tAmbientObjectType Crate\n\tAmbientObjectChanceMult 1\n}\n"
    "ArchetypeRaider\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n}\n"
    "Crate\n{\n\tType Object\n}\n"
    "Sharp\n{\n\tType MonsterEnhancement\n}\n"
    "QuestHunt\n{\n\tType Quest\n}\n"
    "ModOdd\n{\n\tType WorldModifier\n\tMonsterArchetype ArchetypeRaider\n\tMonsterChanceMult 2\n"
    "\tMonsterChanceMult 3\n\tModifiedActivityName ActivityNone\n\tQuestType QuestHunt\n\tQuestExtraChance 2\n}\n";

class WorldModifierTest : public RulesFixture
{
protected:
    explicit WorldModifierTest(const std::string& keys = "") { loadRules(keys, modifierEntries); }

    // The caller gets a raw pointer and has to delete it or put it in a list that does. Level -1
    // stands for the whole world.
    WorldModifier* make(const char* name, int32_t level = -1)
    {
        WorldModifier* modifier = WorldModifier::create(entry(name));
        modifier->level = level;
        return modifier;
    }
    // Modifiers the test keeps outside the Game, deleted with the test.
    struct OwnedList
    {
        // A failed ASSERT leaves the test early, and the destructor still deletes what the list
        // holds at that point.
        ~OwnedList() { deleteAllPointers(list); }
        std::vector<WorldModifier*> list;
    };
    // Name and level are joined, as in "ModMore@2", so one comparison covers the picks, their
    // order and their scope.
    static std::vector<std::string> namesOf(const std::vector<WorldModifier*>& list)
    {
        std::vector<std::string> names;
        for (const WorldModifier* modifier : list)
            names.push_back(modifier->getEntryName() + "@" + std::to_string(modifier->level));
        return names;
    }
};

// m >= 0 gives m + 1, m < 0 gives 1 / (1 - m); the change is added after the multiplier, and the
// modifiers apply in list order.
TEST_F(WorldModifierTest, TheCurveScalesMoneyThenTheChangeIsAdded)
{
    struct Case
    {
        std::vector<const char*> modifiers;
        float value;
        float expected;
    };
    // ModHalf's -1 gives 1 / (1 + 1) = 0.5, and ModMore's 0.5 gives 1.5 with 10 added. In the
    // order half, more, 100 becomes 50, then 50 * 1.5 + 10 = 85. The other way round it becomes
    // 160, then 80, because the added 10 is halved as well.
    const Case cases[] = {
        {{}, 100.0f, 100.0f},
        {{"ModHalf"}, 100.0f, 50.0f},
        {{"ModMore"}, 100.0f, 160.0f},
        {{"ModHalf", "ModMore"}, 100.0f, 85.0f},
        {{"ModMore", "ModHalf"}, 100.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        // The modifiers of the case before must go first, or they would multiply into this one.
        game->reset();
        for (const char* name : c.modifiers)
            ASSERT_NE(game->addWorldModifier(name), nullptr);
        EXPECT_FLOAT_EQ(game->getModifiedValue(2, c.value, ModifiedChanceType::Money), c.expected)
            << c.modifiers.size();
        // The entries carry only Money keys, so a different kind of number has to come through
        // unchanged.
        EXPECT_FLOAT_EQ(game->getModifiedValue(2, c.value, ModifiedChanceType::Technology), c.value);
    }
    EXPECT_EQ(WorldModifier::curve(1.0f), 2.0f);
    EXPECT_EQ(WorldModifier::curve(-3.0f), 0.25f);

    game->reset();
    // The modifier goes straight into the game's list because the add call used above takes only a
    // name, while this check needs one bound to level 2.
    game->getWorldModifiers().push_back(make("ModHalf", 2));
    EXPECT_FLOAT_EQ(game->getModifiedValue(2, 100.0f, ModifiedChanceType::Money), 50.0f);
    EXPECT_FLOAT_EQ(game->getModifiedValue(3, 100.0f, ModifiedChanceType::Money), 100.0f) << "another level";
}

TEST_F(WorldModifierTest, CopiesAndIncompatibleEntriesShareNoScope)
{
    OwnedList owned;
    std::vector<WorldModifier*>& list = owned.list;
    WorldModifier* half = make("ModHalf");
    list.push_back(half);
    WorldModifier* secondHalf = make("ModHalf");
    EXPECT_FALSE(secondHalf->isCompatibleWith(list)) << "MaxCopiesOfSelf 0 means one";
    // Only the level changes between the two checks; the entry and the list are the same. Copies
    // are thus counted within one scope.
    secondHalf->level = 1;
    EXPECT_TRUE(secondHalf->isCompatibleWith(list)) << "world-wide and on a level are two scopes";
    delete secondHalf;

    WorldModifier* pair = make("ModPair");
    EXPECT_FALSE(pair->isCompatibleWith(list)) << "its IncompatibleModifier names ModHalf (any case)";
    // The list is emptied before half is deleted. Otherwise OwnedList would delete the same
    // pointer again at the end of the test.
    list.clear();
    delete half;
    list.push_back(pair);
    list.push_back(make("ModPair"));
    WorldModifier* third = make("ModPair");
    // This check passes a list with one copy only, so the second one fits under MaxCopiesOfSelf 2.
    // The third is then tested against both and refused.
    EXPECT_TRUE(list[1]->isCompatibleWith({pair}));
    EXPECT_FALSE(third->isCompatibleWith(list)) << "two copies at most";
    delete third;
    WorldModifier* againHalf = make("ModHalf");
    EXPECT_FALSE(againHalf->isCompatibleWith(list)) << "the other side's list refuses it too";
    delete againHalf;

    EXPECT_TRUE(WorldModifier::canAddByName("ModHalf", 1, {}));
    EXPECT_FALSE(WorldModifier::canAddByName("NoSuchModifier", 1, {}));
    EXPECT_FALSE(game->canAddWorldModifier("NoSuchModifier"));
}

TEST_F(WorldModifierTest, MismatchedListPairsAreLoggedAndDropped)
{
    // The log has to be captured before create runs, since the mismatches are reported while the
    // entry is being read.
    CapturedLog log;
    OwnedList owned;
    owned.list.push_back(WorldModifier::create(entry("ModOdd")));
    const WorldModifier& modifier = *owned.list[0];
    // ModOdd names one archetype with two multipliers and one activity with none. Both sides of
    // such a pair are emptied, so code that walks the two lists by a common index never finds them
    // of different length.
    EXPECT_TRUE(modifier.monsterArchetypes.empty());
    EXPECT_TRUE(modifier.monsterMults.empty());
    EXPECT_TRUE(modifier.activities.empty());
    EXPECT_EQ(modifier.questTypes, (std::vector<std::string>{"QuestHunt"})) << "the other pairs stay";
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Activity name count doesn't match activity chance mult in ModOdd\n");
    EXPECT_EQ(log.lines()[1].level, LogDeveloper);
    EXPECT_EQ(log.lines()[1].text, "Mismatched MonsterArchetype and MonsterChanceMult list size in ModOdd\n");
}

// The World's "Modifier" names come first; otherwise MinWorldModifiers..MaxWorldModifiers weighted
// draws of the "World" entries, each taken one adding its NumModifiersChange - 1 to the picks left.
TEST_F(WorldModifierTest, AWorldPicksItsNamedModifiersOrDrawsThem)
{
    OwnedList owned;
    // The unknown name in the middle is skipped without ending the picks, and the order of the
    // names is kept.
    rules.modifierNames = {"ModMore", "NoSuchModifier", "ModHalf"};
    WorldModifier::pickForWorld(owned.list, 1);
    EXPECT_EQ(namesOf(owned.list), (std::vector<std::string>{"ModMore@-1", "ModHalf@-1"}));

    rules.modifierNames.clear();
    settings.minWorldModifiers = 0;
    settings.maxWorldModifiers = 0;
    // The list still holds the two named modifiers here. It ends up empty, so a pick replaces the
    // old contents instead of adding to them.
    WorldModifier::pickForWorld(owned.list, 1);
    EXPECT_TRUE(owned.list.empty());

    settings.minWorldModifiers = 1;
    settings.maxWorldModifiers = 1;
    // One pick is left at the start. Taking ModGrow uses it up and adds 2 - 1 = 1, which allows a
    // second copy. That one adds another pick, but MaxCopiesOfSelf 2 turns the third copy away and
    // the drawing ends instead of going on forever.
    WorldModifier::pickForWorld(owned.list, 1);
    EXPECT_EQ(namesOf(owned.list), (std::vector<std::string>{"ModGrow@-1", "ModGrow@-1"}))
        << "the first pick raised the count from 1 to 2; the third copy was refused";
}

TEST_F(WorldModifierTest, SecretLevelsGetNoLevelModifier)
{
    OwnedList owned;
    // A chance of 1 leaves nothing to luck, so the gap at level 1 can only come from the secret
    // level. ModLevel may appear on several levels although it allows a single copy, as each level
    // is its own scope.
    settings.levelModifierChance = 1.0f;
    rules.secretLevels = {1};
    WorldModifier::pickForLevels(owned.list, 1);
    EXPECT_EQ(namesOf(owned.list), (std::vector<std::string>{"ModLevel@0", "ModLevel@2", "ModLevel@3"}));

    settings.levelModifierChance = 0.0f;
    OwnedList none;
    WorldModifier::pickForLevels(none.list, 1);
    EXPECT_TRUE(none.list.empty());
}

// The saved record: a count, then each name and, from version 125 on, its level. A name without
// an entry is skipped with its level; a count of 0 or less reads nothing more.
TEST_F(WorldModifierTest, TheSavedRecordKeepsNamesAndLevels)
{
    OwnedList written;
    written.list = {make("ModHalf"), make("ModMore", 2)};
    BitStream stream;
    WorldModifier::write(written.list, stream);
    stream.rewind();
    OwnedList read;
    ASSERT_TRUE(WorldModifier::read(read.list, stream, 150));
    EXPECT_EQ(namesOf(read.list), (std::vector<std::string>{"ModHalf@-1", "ModMore@2"}));

    BitStream old;
    // A record from before version 125 holds names back to back with no level between them. Read
    // as version 124, each known name becomes world-wide, level -1.
    old.writeInt(32, 3);
    old.writeString("ModMore");
    old.writeString("Gone");
    old.writeString("ModHalf");
    old.rewind();
    OwnedList older;
    ASSERT_TRUE(WorldModifier::read(older.list, old, 124));
    EXPECT_EQ(namesOf(older.list), (std::vector<std::string>{"ModMore@-1", "ModHalf@-1"}));

    BitStream skipped;
    skipped.writeInt(32, 2);
    skipped.writeString("Gone");
    // This level belongs to the name without an entry and has to be read past as well, or the next
    // name would be read from the wrong place in the stream.
    skipped.writeInt(32, 2);
    skipped.writeString("ModHalf");
    skipped.writeInt(32, 3);
    skipped.rewind();
    OwnedList kept;
    ASSERT_TRUE(WorldModifier::read(kept.list, skipped, 150));
    EXPECT_EQ(namesOf(kept.list), (std::vector<std::string>{"ModHalf@3"}));

    for (int32_t count : {0, -3})
    {
        BitStream empty;
        empty.writeInt(32, count);
        // A complete name and level follow the count, so an empty result shows that the count
        // stopped the reading and not a lack of data.
        empty.writeString("ModHalf");
        empty.writeInt(32, -1);
        empty.rewind();
        OwnedList none;
        ASSERT_TRUE(WorldModifier::read(none.list, empty, 150));
        EXPECT_TRUE(none.list.empty()) << count;
    }

    BitStream outside;
    outside.writeInt(32, 1);
    outside.writeString("ModHalf");
    outside.writeInt(32, 4); // the world has levels 0 to 3
    outside.rewind();
    OwnedList refused;
    CapturedLog log;
    // A level outside the world costs only that modifier, with a line in the log; the read as a
    // whole still succeeds.
    ASSERT_TRUE(WorldModifier::read(refused.list, outside, 150));
    EXPECT_TRUE(refused.list.empty());
    EXPECT_TRUE(log.contains("World modifier ModHalf on level 4 is outside the world"));
}

// Activation puts the extra quest chance, the monster and object weights of every covered level,
// the enhancement chance and the prices (2 doubles, 1 and 0 leave alone) on the Game; removal takes
// them back, all but the enhancement chance.
TEST_F(WorldModifierTest, EffectsArePutOnAndTakenBack)
{
    settings.buildMonsterRegistries();
    const MonsterArchetype* raider = settings.findMonsterArchetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    WorldModifier* market = game->addWorldModifier("ModMarket");
    ASSERT_NE(market, nullptr);
    // The factors stand in the order food, drink, item. The entry gives 2, 1 and 0, and the 0 ends
    // up as 1, so a price is never multiplied by zero.
    EXPECT_EQ(game->priceFactors, (std::array<float, 3>{2.0f, 1.0f, 1.0f}));
    EXPECT_EQ(game->extraQuestEntries, (std::vector<DatabaseEntry*>{entry("QuestHunt")}));
    EXPECT_FLOAT_EQ(game->extraQuestTotal, 1.5f);
    ASSERT_EQ(rulesSpawner.enhancementScales.size(), 1u);
    EXPECT_EQ(rulesSpawner.enhancementScales[0].first, entry("Sharp"));
    ASSERT_EQ(rules.monsterScales.size(), 4u) << "world-wide: every level";
    EXPECT_EQ(std::get<1>(rules.monsterScales[3]), raider);
    EXPECT_EQ(std::get<2>(rules.monsterScales[3]), 3.0f);
    ASSERT_EQ(rules.spawnScales.size(), 12u) << "three object tables on each of four levels";
    EXPECT_EQ(std::get<1>(rules.spawnScales[0]), SpawnTableKind::Chest);
    EXPECT_EQ(std::get<1>(rules.spawnScales[2]), SpawnTableKind::Object);
    EXPECT_EQ(std::get<3>(rules.spawnScales[0]), 4.0f);

    float chance = 0.25f;
    // The chance is passed by reference and scaled in place. AmbientObjectChanceMult 1 goes
    // through the curve, 1 + 1 = 2, so 0.25 becomes 0.5; the entry's ObjectChanceMult 4 plays no
    // part here.
    game->applyWorldModifiers(entry("Crate"), 1, chance);
    EXPECT_FLOAT_EQ(chance, 0.5f);

    // Only the spawn scales are cleared, so the twelve counted below come from the removal alone.
    // The monster scales stay, as their key is compared with the one used to remove them.
    rules.spawnScales.clear();
    game->removeWorldModifier("ModMarket");
    EXPECT_TRUE(game->getWorldModifiers().empty());
    EXPECT_EQ(game->priceFactors, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(game->extraQuestEntries.empty());
    ASSERT_EQ(rules.monsterRemovals.size(), 4u);
    EXPECT_EQ(rules.monsterRemovals[0].second, std::get<3>(rules.monsterScales[0])) << "the key it filed them under";
    ASSERT_EQ(rules.spawnScales.size(), 12u);
    // Spawn weights are taken back by scaling with the inverse, 1 / 4 = 0.25, for each table and
    // level scaled before. Monster scales are instead removed by their key.
    EXPECT_EQ(std::get<3>(rules.spawnScales[0]), 0.25f);
    // Still the one entry from activation: removal sends no second scale for the enhancement.
    EXPECT_EQ(rulesSpawner.enhancementScales.size(), 1u);

    game->removeWorldModifier("ModMarket"); // none left: nothing
    EXPECT_EQ(game->addWorldModifier("NoSuchModifier"), nullptr);

    // A pair without multipliers and a modifier on one level.
    rules.monsterScales.clear();
    rules.spawnScales.clear();
    WorldModifier* skewed = WorldModifier::create(entry("ModSkewed"));
    skewed->level = 2;
    game->getWorldModifiers().push_back(skewed);
    // Putting a modifier into the list does not apply its effects; this call does. ModSkewed lacks
    // the multiplier for its archetype and the chance for its quest, so only its object pair takes
    // effect, on three tables of level 2.
    game->activateWorldModifiers();
    EXPECT_TRUE(rules.monsterScales.empty()) << "its lists were mismatched and dropped";
    EXPECT_TRUE(game->extraQuestEntries.empty());
    ASSERT_EQ(rules.spawnScales.size(), 3u) << "only its own level";
    EXPECT_EQ(std::get<0>(rules.spawnScales[0]), 2);
}
}
