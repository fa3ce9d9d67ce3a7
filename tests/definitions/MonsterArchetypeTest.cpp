/*
 * Checks how a monster archetype is read from its entry and what it answers afterwards. The data
 * is parsed and the registries are built before each fixture test; the tests then look at plain
 * and repeated keys, at names resolved to other definitions, at random waits and attack times, at
 * morale, and at the choice of monster types for a level. Random results are compared with a draw
 * peeked from the generator just before the call, so the order of peeks and calls matters.
 */
#include "definitions/MonsterArchetype.h"

#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/definitions/MonsterFixture.h"

#include <gtest/gtest.h>

namespace
{
// The order of entries counts: ClassMonsterMelee is the second class and so has index 1. Several
// values are wrong on purpose, such as NoSuchItem, NoSuchArchetype, ClassNobodyHas, NoSuchType and
// the lower-case attachmentspikes, because the tests check what becomes of names that do not
// resolve.
const char* const archetypeData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	DifficultyMonsterLevelStartElite	30
}
ClassMonsterGeneric
{
	Type	Class
}
ClassMonsterMelee
{
	Type	Class
}
AttachmentSpikes
{
	Type	Attachment
}
NpcChatHello
{
	Type	NpcChat
}
FormationWedge
{
	Type	Formation
}
ItemCutlass
{
	Type	Item
}
SongOfWar
{
	Type	Music
}
ArchetypeBase
{
	Type	MonsterArchetype
	BaseOnly	1
	LightType	Sun
	LootRarity	Rare
	AttackTime	2.0
}
ArchetypeRaider
{
	Base	ArchetypeBase
	Class	classmonstermelee
	ArchetypeName	"Raider"
	Alpha	0.5
	BaseSpeed	120
	CanFly	1
	NpcType	Steward
	LightColor	"0.25 0.5 1"
	RandomColorMax	Red
	Skill	Slash
	Skill	Stab
	HideSurface	3
	HideSurface	7
	StartingItem	ItemCutlass
	StartingItem	NoSuchItem
	Attachment	AttachmentSpikes
	Attachment	attachmentspikes
	NpcChat	NpcChatHello
	Formation	FormationWedge
	Follower	ArchetypeRaider
	Follower	NoSuchArchetype
	Music	SongOfWar
	GuardItem	ItemCutlass
	NoAttachments	1
	BaseResistanceFire	15
	DamagePercentCold	40
	AttackSoundHitComponentBig	"Sounds/crunch.wav"
	CombatEffectDeadlyHit	"Effects/boom.eff"
	MoraleChangeWhenDamagedPoison	-6
	MoraleSourceType	Hazard
	MoraleSourceType	Faction
	MoraleSourceHazardType	Fire
	MoraleSourceChange	-2
	MoraleSourceChange	3
	MoraleSourceChange	4
	AttackTimeSpread	0.5
	MinSkillWaitFullHealth	4
	MaxSkillWaitFullHealth	8
	MinSkillWaitLowHealth	1
	MaxSkillWaitLowHealth	2
	LowHealthPercent	0.5
	DonationRewardStatusEffect	Blessed
	DonationRewardStatusEffect	Cursed
}
ArchetypeMerchant
{
	Base	ArchetypeBase
	Class	ClassNobodyHas
	Npc	1
	NpcType	VendorWeapon
	MinSkillWaitFullHealth	4
	MinSkillWaitLowHealth	1
}
RaiderGrunt
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	MinLevel	1
	MaxLevel	10
}
RaiderVeteran
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Boss
	MinLevel	8
	MaxLevel	20
}
RaiderChief
{
	Base	RaiderGrunt
	Rarity	Unique
	Level	5
}
RaiderOfTheMerchant
{
	Type	MonsterType
	Archetype	ArchetypeMerchant
	Rarity	Normal
	BaseMonsterType	RaiderGrunt
}
LostRaider
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	BaseMonsterType	NoSuchType
}
)";

class MonsterArchetypeTest : public testing_support::MonsterFixture
{
protected:
    void SetUp() override { build(archetypeData); }
};

TEST_F(MonsterArchetypeTest, ReadsEveryKindOfKey)
{
    const MonsterArchetype* raider = archetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->name, "ArchetypeRaider");
    EXPECT_EQ(raider->classIndex, 1) << "class names are matched in any case";
    EXPECT_EQ(raider->archetypeName, "Raider");
    EXPECT_FLOAT_EQ(raider->alpha, 0.5f);
    EXPECT_FLOAT_EQ(raider->attackTime, 2.0f) << "inherited through Base";
    EXPECT_EQ(raider->baseSpeed, 120);
    EXPECT_TRUE(raider->canFly);
    EXPECT_FALSE(raider->canMove);
    EXPECT_EQ(raider->lightType, LightType::Sun);
    EXPECT_EQ(raider->lootRarity, MonsterRarity::Rare);
    // The raider's entry does say Steward, but it has no Npc key, so the value is ignored.
    EXPECT_EQ(raider->npcType, NpcType::None) << "NpcType counts only for an NPC";
    EXPECT_FLOAT_EQ(raider->lightColor.g, 0.5f);
    // The colour is given by name here and as three numbers for LightColor; both forms end up as
    // float components.
    EXPECT_FLOAT_EQ(raider->randomColorMax.r, 1.0f);
    EXPECT_FLOAT_EQ(raider->randomColorMin.r, 0.0f);
    // A key that is repeated in the entry adds to the list, in the order of the data.
    EXPECT_EQ(raider->skills, (std::vector<std::string>{"Slash", "Stab"}));
    EXPECT_EQ(raider->hideSurface, (std::vector<int32_t>{3, 7}));
    // The key NoAttachments is stored the other way round, so 1 in the data becomes false.
    EXPECT_FALSE(raider->attachmentsAllowed);

    // These keys end in the name of a damage or attack sound type, and the value lands at the
    // index of that type.
    EXPECT_EQ(raider->baseResistance[DamageType::Fire], 15);
    EXPECT_FLOAT_EQ(raider->damagePercent[DamageType::Cold], 40.0f);
    EXPECT_EQ(raider->attackSounds[AttackSoundType::HitComponentBig], "Sounds/crunch.wav");
    EXPECT_EQ(raider->combatEffects[AttackSoundType::DeadlyHit], "Effects/boom.eff");
    // The list has a slot for each damage type even though the entry names just Poison, so it can
    // be indexed by type.
    ASSERT_EQ(raider->moraleChangeWhenDamaged.size(), 6u);
    EXPECT_FLOAT_EQ(raider->moraleChangeWhenDamaged[DamageType::Poison], -6.0f);
    EXPECT_EQ(raider->moraleSourceTypes, (std::vector<int32_t>{MoraleSourceType::Hazard, MoraleSourceType::Faction}));
    EXPECT_EQ(raider->moraleSourceHazardTypes, (std::vector<int32_t>{DamageType::Fire}));
    EXPECT_EQ(raider->moraleSourceChanges.size(), 3u) << "the source lists keep their own lengths";
    // The raider gives maximum waits as well as minimum ones, which is what turns the skill wait
    // on; the merchant below gives minimums alone.
    EXPECT_TRUE(raider->usesSkillWait);
}

TEST_F(MonsterArchetypeTest, ResolvesNamesOfOtherDefinitions)
{
    const MonsterArchetype* raider = archetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    ASSERT_EQ(raider->startingItems.size(), 1u) << "unknown items are dropped";
    EXPECT_EQ(raider->startingItems[0]->name(), "ItemCutlass");
    // The entry names the same attachment twice, the second time in lower case, and that second
    // name finds nothing.
    ASSERT_EQ(raider->attachments.size(), 1u) << "attachments match by exact name";
    EXPECT_EQ(raider->npcChats.size(), 1u);
    EXPECT_NE(raider->formation, nullptr);
    ASSERT_EQ(raider->followers.size(), 2u) << "an unknown follower keeps its place";
    // The raider follows itself. Followers are held as database entries, not as archetypes, hence
    // the comparison with its own entry.
    EXPECT_EQ(raider->followers[0], raider->entry);
    EXPECT_EQ(raider->followers[1], nullptr);
    ASSERT_NE(raider->music, nullptr);
    EXPECT_EQ(raider->music->name(), "SongOfWar");
    ASSERT_NE(raider->guardItem, nullptr);
    EXPECT_EQ(raider->idleCallGroup, nullptr);
    EXPECT_EQ(raider->questItem, nullptr);
}

TEST_F(MonsterArchetypeTest, NpcKindsAndUnknownClasses)
{
    const MonsterArchetype* merchant = archetype("ArchetypeMerchant");
    ASSERT_NE(merchant, nullptr);
    // An unknown class name falls back to index 0, which is also the index of ClassMonsterGeneric,
    // so the index alone does not tell the two apart.
    EXPECT_EQ(merchant->classIndex, 0);
    EXPECT_EQ(merchant->npcType, NpcType::VendorWeapon);
    EXPECT_FALSE(merchant->usesSkillWait) << "minimum waits alone do not count";
    EXPECT_FLOAT_EQ(merchant->skillWaitTime(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(merchant->skillWaitTime(1.0f), 0.0f);
    EXPECT_EQ(merchant->randomDonationStatusEffect(), "");
}

TEST(MonsterArchetypeLoad, MissingEnumerationNamesAreReported)
{
    // This test does not go through the fixture's build, so it fills the enumeration names itself
    // before loading an archetype.
    fillSettingsEnumerations();
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("bare.gdb", "Bare\n{\n\tType\tMonsterArchetype\n}\n", -1,
                                             DatabaseEntryType::None, -1));
    CapturedLog log;
    MonsterArchetype bare;
    bare.load(database.findEntry("Bare"));
    // The key is missing, so the name in the message is empty and the line ends right after the
    // space.
    EXPECT_TRUE(log.contains("Unknown LightType name \n"));
    EXPECT_TRUE(log.contains("Unknown MonsterRarity name \n"));
    // NpcType is missing as well, but it is not looked up for an archetype that is no NPC.
    EXPECT_FALSE(log.contains("NpcType"));
    EXPECT_EQ(bare.maxFollowers, 0);
    EXPECT_TRUE(bare.attachmentsAllowed);
}

TEST_F(MonsterArchetypeTest, SkillWaitFollowsHealth)
{
    const MonsterArchetype* raider = archetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    struct Case
    {
        float health;
        float lo;
        float hi;
    };
    // Low-health range 1..2 below half health, stretching to 4..8 at full health.
    const Case cases[] = {
        {0.2f, 1.0f, 2.0f},
        {0.5f, 1.0f, 2.0f}, // at the limit t is 0: the low-health range
        {0.75f, 2.5f, 5.0f},
        {1.0f, 4.0f, 8.0f},
    };
    for (const Case& c : cases)
    {
        // Peeked from a copy of the generator, so the wait below draws this same number. It has to
        // be taken anew for each case, as the call moves the stream on.
        const float r = nextDraw();
        EXPECT_FLOAT_EQ(raider->skillWaitTime(c.health), c.lo + r * (c.hi - c.lo)) << c.health;
    }
}

TEST_F(MonsterArchetypeTest, RandomDrawsUseStreamZero)
{
    const MonsterArchetype* raider = archetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    float r = nextDraw();
    // A spread of 0.5 scales the attack time by 0.5 to 1.5, here 1 to 3 seconds' worth of the base
    // 2.0; a draw of 0.25 gives 2 x 0.75 = 1.5.
    EXPECT_FLOAT_EQ(raider->randomAttackTime(), 2.0f * (0.5f + r * 1.0f));
    // The attack time has used up the first draw, so the next one must be peeked again.
    r = nextDraw();
    EXPECT_EQ(raider->randomDonationStatusEffect(), r < 0.5f ? "Blessed" : "Cursed");
}

TEST_F(MonsterArchetypeTest, MoraleCountsWholeMultiplesOfHealth)
{
    const MonsterArchetype* raider = archetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    // 150 damage holds 100 health once, so the change of -6 counts once; 250 holds it twice and
    // gives -12, while 99 gives nothing.
    EXPECT_FLOAT_EQ(raider->moraleChangeForDamage(DamageType::Poison, 150, 100), -6.0f);
    EXPECT_FLOAT_EQ(raider->moraleChangeForDamage(DamageType::Poison, 99, 100), 0.0f);
    EXPECT_FLOAT_EQ(raider->moraleChangeForDamage(DamageType::Poison, 250, 100), -12.0f);
    // Zero health must give no change instead of a division by zero.
    EXPECT_FLOAT_EQ(raider->moraleChangeForDamage(DamageType::Poison, 150, 0), 0.0f);
    EXPECT_FLOAT_EQ(raider->moraleChangeForDamage(DamageType::Fire, 500, 100), 0.0f);
    // The damage types have indexes 0 to 5, so 6 is the first one past the end.
    EXPECT_FLOAT_EQ(raider->moraleChangeForDamage(6, 500, 100), 0.0f) << "no such damage type";
}

TEST_F(MonsterArchetypeTest, TypesForLevelSkipUniquesAndDuplicates)
{
    MonsterArchetype* raider = archetype("ArchetypeRaider");
    ASSERT_NE(raider, nullptr);
    ASSERT_EQ(raider->monsterTypes.size(), 3u) << "grunt, veteran (a boss) and the lost raider; not the unique";

    // The list starts with a type that must not be in the result, which shows that the call
    // replaces the contents and does not append.
    std::vector<MonsterType*> found{type("RaiderChief")};
    // Level 9 lies in both 1..10 and 8..20. The lost raider has no level keys and does not match.
    raider->typesForLevel(9, found);
    EXPECT_EQ(found, (std::vector<MonsterType*>{type("RaiderGrunt"), type("RaiderVeteran")}));

    // Puts the grunt into the archetype's list a second time, to provoke a duplicate in the
    // result.
    raider->addMonsterType(type("RaiderGrunt"));
    raider->typesForLevel(5, found);
    EXPECT_EQ(found, (std::vector<MonsterType*>{type("RaiderGrunt")})) << "a type listed twice comes once";

    // On an Elite world starting at 30 the grunt's 1..10 becomes 30..39.
    setWorld(WorldDifficultyLevel::Elite, 0);
    raider->typesForLevel(5, found);
    EXPECT_TRUE(found.empty());
    // The veteran's 8..20 has moved to 37..49, so 35 is still below it and the grunt is the one
    // match.
    raider->typesForLevel(35, found);
    EXPECT_EQ(found, (std::vector<MonsterType*>{type("RaiderGrunt")}));
    EXPECT_EQ(raider->randomTypeForLevel(35), type("RaiderGrunt"));
    EXPECT_EQ(raider->randomTypeForLevel(200), nullptr);
    EXPECT_EQ(gameSettings().randomMonsterTypeOfArchetype("ArchetypeRaider", 35), type("RaiderGrunt"));
    EXPECT_EQ(gameSettings().randomMonsterTypeOfArchetype("archetyperaider", 35), nullptr) << "exact names";
}

TEST_F(MonsterArchetypeTest, ArchetypeEntryOfATypeEntry)
{
    const auto idOf = [this](const char* name) { return type(name)->entry->id(); };
    ASSERT_NE(monsterArchetypeEntry(idOf("RaiderGrunt")), nullptr);
    EXPECT_EQ(monsterArchetypeEntry(idOf("RaiderGrunt"))->name(), "ArchetypeRaider");
    EXPECT_EQ(monsterArchetypeEntry(idOf("RaiderChief"))->name(), "ArchetypeRaider") << "through Base";
    EXPECT_EQ(monsterArchetypeEntry(idOf("RaiderOfTheMerchant"))->name(), "ArchetypeRaider")
        << "BaseMonsterType wins over the type's own archetype";
    // A BaseMonsterType that cannot be found gives null; there is no return to the type's own
    // Archetype, though the archetype still lists this type.
    EXPECT_EQ(monsterArchetypeEntry(idOf("LostRaider")), nullptr);
    EXPECT_EQ(monsterArchetypeEntry(-1), nullptr);
}
}
