// The crew record's actor: made from the record (its stats, its own skills when it comes back,
// its name, its covenant's traits), and the record's adventure level moved by the covenant's rule.
#include "server/covenants/Recruit.h"

#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/objects/Item.h"
#include "core/BitStream.h"
#include "tests/server/creatures/ActorFixture.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ActorFixture;

const char* const recruitDefinitions = R"(
StatusEffectBrave	{ Type StatusEffect Duration 100 }
TraitBrave		{ Type CovenantTrait Name Brave StatusEffect StatusEffectBrave }
HelmetCrude		{ Type Item ItemType Head }
)";

class RecruitTest : public ActorFixture
{
protected:
    RecruitTest() : ActorFixture(recruitDefinitions) { settings.buildCovenantTraitRegistry(); }

    // A stored brute of the level, bearing name 7.
    void fill(Recruit& made, int32_t level)
    {
        made.definitionId = entry("MonsterBrute")->id();
        made.stats.set(CharacterStat::Level, level);
        made.nameIndex = 7;
    }
};

TEST_F(RecruitTest, ComingBackItHasItsOwnSkillsAndName)
{
    Recruit back;
    fill(back, 4);
    back.skills = {entry("SkillBurst")->id(), -1, 0x7FFF0000};
    std::unique_ptr<Actor> npc(back.createNpc(nullptr, true));
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->getStat(CharacterStat::Level), 4);
    EXPECT_NE(npc->findSkillNamed("SkillBurst"), nullptr) << "its own skill";
    EXPECT_NE(npc->findSkillNamed("SkillShot"), nullptr) << "and its archetype's";
    EXPECT_EQ(npc->nameIndex, 7);
    EXPECT_EQ(npc->health, npc->getMaxHealth());
    back.attachNpc(nullptr, true);

    // A computer covenant's new member wears its traits.
    ActorCovenant korr;
    korr.traits.push_back(settings.findCovenantTrait("TraitBrave"));
    Recruit fresh;
    fill(fresh, 4);
    std::unique_ptr<Actor> made(fresh.createNpc(&korr, false));
    EXPECT_TRUE(made->hasStatusEffectNamed("StatusEffectBrave"));
    EXPECT_EQ(static_cast<int32_t>(fresh.nameIndex), made->nameIndex) << "the record takes the new name";
    fresh.attachNpc(nullptr, true);
}

// A level of monsters n is level n of this world, but for dungeons, which are never chosen.
TEST_F(RecruitTest, ItMovesToALevelOfAboutItsOwnPlusTheOffset)
{
    struct Ladder : WorldServices
    {
        int32_t getLevelCount() const override { return 30; }
        int32_t getLevelMonsterLevel(int32_t level) const override { return level; }
        int32_t pickLevelForMonsterLevel(int32_t wanted, float, bool excludeDungeons, int32_t, int32_t) const override
        {
            return excludeDungeons && wanted < getLevelCount() ? wanted : -1;
        }
    } ladder;
    WorldServices* saved = g_worldServices;
    g_worldServices = &ladder;
    Recruit member;
    fill(member, 5);
    member.moveToLevelNear(0);
    EXPECT_EQ(member.levelIndex, 5) << "its own level while it is in none";
    member.moveToLevelNear(3);
    EXPECT_EQ(member.levelIndex, 8) << "the level it is in, plus three";
    member.moveToLevelNear(-20);
    EXPECT_EQ(member.levelIndex, 1) << "never below 1";
    member.moveToLevelNear(40);
    EXPECT_EQ(member.levelIndex, 1) << "no level fits: it stays";
    g_worldServices = saved;
}

// A save taken while the crew member is out in the world holds what its actor is now, and whether
// it is a hero.
TEST_F(RecruitTest, ASaveHoldsTheActorsStateAndTheHeroMark)
{
    Recruit member;
    fill(member, 4);
    member.isHero = true;
    std::unique_ptr<Actor> npc(member.createNpc(nullptr, true));
    ASSERT_NE(npc, nullptr);
    npc->setStat(CharacterStat::Level, 11);
    auto* helmet = new Item();
    helmet->setEntry(entry("HelmetCrude"));
    npc->getItems().setGroupSize(InventoryGroupIndex::Main, 4);
    npc->getItems().placeItem(0, InventoryGroupIndex::Main, helmet, 0, true);
    ASSERT_EQ(npc->getItems().getItem(InventoryGroupIndex::Main, 0), helmet);

    BitStream stream;
    member.write(stream);
    Recruit plain;
    fill(plain, 2);
    plain.write(stream);
    stream.rewind();
    Recruit back;
    ASSERT_TRUE(back.read(150, stream));
    EXPECT_EQ(back.stats.get(CharacterStat::Level), 11) << "the actor's level, not the stored 4";
    const ItemBase* kept = back.inventory->getItem(InventoryGroupIndex::Main, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getEntryName(), "HelmetCrude");
    EXPECT_TRUE(back.isHero);
    Recruit second;
    ASSERT_TRUE(second.read(150, stream)) << "the next record starts right after the mark";
    EXPECT_FALSE(second.isHero);
    EXPECT_EQ(second.stats.get(CharacterStat::Level), 2);
    EXPECT_EQ(second.definitionId, entry("MonsterBrute")->id());
    member.attachNpc(nullptr, true);

    BitStream cut;
    fill(plain, 2);
    RecruitBase& base = plain;
    base.RecruitBase::write(cut);
    cut.rewind();
    EXPECT_FALSE(Recruit().read(150, cut)) << "a record that ends before its mark";
}
}
