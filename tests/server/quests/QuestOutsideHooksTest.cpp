// Events from afar through the Game's real paths: an NPC that dies voids the quest it gives unless
// a player solved it; a player's death fails the held quests that say so; an item leaving a
// player's inventory fails the quest that must keep it; a killed covenant member counts for the
// quest against its covenant; the item search and the planet-knowledge obsolescence test.
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Checks how quests respond when an NPC, a player, an item, a covenant member or a planet changes
// elsewhere. The player's death and the item's removal go through the game and the inventory,
// which must find the quests themselves, while the other tests call the quest's own handler. Most
// quests come from held, because a quest that ends while a player holds it stays listed and can
// still be read. Where a quest is left unheld on purpose and may be released, its id is saved
// beforehand.
const char* const questOutsideHooksEntries = R"(
Laser { Type Item Name "Laser" }
LaserMk2 { Type Item Base Laser Name "Laser Mk2" }
Rations { Type Item Name "Rations" }
QuestPicked { Type Quest QuestType Delivery PickRandomNpc 1 }
QuestEvidence { Type Quest QuestType Evidence }
QuestMortal { Type Quest QuestType Delivery FailIfPlayerDiesWithQuest 1 }
QuestKeep { Type Quest QuestType Delivery FailIfItemMoves 1 DefaultItem Laser }
QuestHuntMembers { Type Quest QuestType KillCovenantMember Count 3 }
QuestHuntStations { Type Quest QuestType KillCovenantMember Count 3 Starbase 1 }
QuestNeed { Type Quest QuestType NeededItem DefaultItem Laser }
QuestKnow { Type Quest QuestType PlanetKnowledge }
QuestKnowLatest { Type Quest QuestType PlanetKnowledge WantLatestData 1 }
)";

class QuestOutsideHooksPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// Answers only the starbase question, so to the kill count it is neither a ship nor a planet.
class QuestOutsideHooksStation : public Actor
{
public:
    bool isStarbase() const override { return true; }
};

// A covenant whose rating of every planet the test sets.
class Rater : public ActorCovenant
{
public:
    // Ignores its arguments, so the test decides through one field whether the covenant wants a
    // planet: 3 is wanted, 0 is not.
    float ratePlanet(const Entity*, bool, const Entity*, bool) const override { return rating; }
    float rating = 1.0f;
};

class QuestOutsideHooksTest : public QuestFixture
{
protected:
    QuestOutsideHooksTest() { setUpGame(questOutsideHooksEntries, 1); }

    Quest* held(const char* name, Entity* primary = nullptr, Entity* secondary = nullptr)
    {
        Quest* quest = addQuest(name, primary, secondary);
        EXPECT_TRUE(players[0]->giveQuest(quest->questId)) << name;
        return quest;
    }
    // With a null covenant the planet gets index -1 and belongs to nobody.
    QuestOutsideHooksPlanet* planetOf(const Covenant* covenant)
    {
        auto* planet = spawn<QuestOutsideHooksPlanet>(1, 30.0f, 30.0f);
        planet->covenantIndex = covenant ? covenant->covenantIndex : -1;
        return planet;
    }
};

TEST_F(QuestOutsideHooksTest, AGoneNpcVoidsItsQuestsUnlessAPlayerSolvedThem)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    auto* other = spawn<Actor>(1, 24.0f, 20.0f);
    Quest* picked = held("QuestPicked", npc);
    Quest* solved = held("QuestPicked", npc);
    // Set by hand, so this quest differs from the one before it in nothing else.
    solved->wasSolved = true;
    Quest* evidence = held("QuestEvidence", other, npc);
    Quest* unrelated = held("QuestPicked", other);
    for (Quest* quest : {picked, solved, evidence, unrelated})
        quest->onNpcGone(npc, Quest::NpcDied);
    EXPECT_TRUE(picked->failed);
    EXPECT_EQ(picked->failReason, Quest::NpcDied);
    EXPECT_TRUE(slotOf(players[0], picked->questId).failed) << "closed for the players too";
    EXPECT_FALSE(solved->failed);
    EXPECT_TRUE(evidence->failed) << "its secondary entity counts for Evidence";
    EXPECT_FALSE(unrelated->failed);

    // Leaving takes a path of its own, and the reason is passed through as given: the quest fails
    // even with NoFailReason.
    Quest* leaving = held("QuestEvidence", other, npc);
    leaving->onNpcLeaving(npc, Quest::NoFailReason);
    EXPECT_TRUE(leaving->failed);
    EXPECT_EQ(leaving->failReason, Quest::NoFailReason);
}

TEST_F(QuestOutsideHooksTest, APlayersDeathFailsEveryHeldQuestThatSaysSoUnlessCompleted)
{
    Quest* heldQuest = held("QuestMortal");
    Quest* done = held("QuestMortal");
    done->completed = true;
    Quest* unheld = addQuest("QuestMortal");
    const int32_t unheldId = unheld->questId;
    Quest* other = held("QuestPicked");
    // The victim holds none of the quests. They belong to the fixture's first player, so a check
    // of the victim's own slots would find nothing to fail.
    Player* victim = connectPlayer("Bo", 1, 40.0f, 40.0f);

    game->onPlayerKilled(victim, nullptr);

    EXPECT_TRUE(heldQuest->failed) << "any player's death counts";
    EXPECT_EQ(heldQuest->failReason, Quest::PlayerKilled);
    EXPECT_FALSE(done->failed);
    EXPECT_FALSE(other->failed);
    // Compares the listed pointer before reading through it, because an unheld quest that had
    // failed could already be gone.
    ASSERT_EQ(game->getQuest(unheldId), unheld);
    EXPECT_FALSE(unheld->failed);
}

TEST_F(QuestOutsideHooksTest, AnItemLeavingThePlayersInventoryFailsTheQuestThatMustKeepIt)
{
    Quest* keep = held("QuestKeep");
    Inventory& items = players[0]->getItems();
    const int32_t group = 2;
    // The test uses slots 0 and 1 of this group, so it must hold at least two.
    if (items.getGroupSize(group) < 2)
        items.setGroupSize(group, 2);
    auto* other = new Item();
    other->setEntry(entry("Rations"));
    items.addItem(group, 1, other, 0, false);
    // This call takes the group first and the slot second, while removeItem below takes the slot
    // first. It also disposes of the item, whereas removeItem only takes it out, so the test
    // deletes the laser itself.
    items.deleteItemAt(group, 1);
    EXPECT_FALSE(keep->failed) << "another item";

    auto* laser = new Item();
    // LaserMk2 only has Laser as its Base, so comparing the entries for equality would miss it.
    laser->setEntry(entry("LaserMk2"));
    items.addItem(group, 0, laser, 0, false);
    EXPECT_FALSE(keep->failed);
    items.removeItem(0, group);
    EXPECT_TRUE(keep->failed) << "an item built on the quest's item left the player";
    delete laser;
}

TEST_F(QuestOutsideHooksTest, AKilledMemberOfTheTargetCovenantCountsWhenItsKindMatches)
{
    auto* target = new ActorCovenant();
    game->addCovenant(target);
    auto* bystander = new ActorCovenant();
    game->addCovenant(bystander);
    // Passed as the quests' secondary entity: the target covenant is known through this planet,
    // not through an index set on the quest.
    QuestOutsideHooksPlanet* targetPlanet = planetOf(target);
    const auto member = [&](Covenant* covenant, bool station) -> Actor* {
        Actor* made = station ? static_cast<Actor*>(spawn<QuestOutsideHooksStation>(1, 50.0f, 50.0f)) : spawn<Actor>(1, 50.0f, 50.0f);
        made->covenantIndex = covenant->covenantIndex;
        return made;
    };
    struct Case
    {
        const char* what;
        const char* quest;
        Entity* victim;
        int32_t count;
    };
    const Case cases[] = {
        {"a ship of the target", "QuestHuntMembers", member(target, false), 1},
        {"a station, but ships are wanted", "QuestHuntMembers", member(target, true), 0},
        {"a station when stations are wanted", "QuestHuntStations", member(target, true), 1},
        {"a ship when stations are wanted", "QuestHuntStations", member(target, false), 0},
        {"a planet never counts", "QuestHuntMembers", planetOf(target), 0},
        {"another covenant's ship", "QuestHuntMembers", member(bystander, false), 0},
    };
    for (const Case& c : cases)
    {
        Quest* quest = held(c.quest, nullptr, targetPlanet);
        // With three required, a single kill leaves the quest open and shows as a progress of
        // exactly 1.
        quest->requiredCount = 3;
        quest->onCovenantMemberKilled(c.victim);
        EXPECT_EQ(quest->progress, c.count) << c.what;
        EXPECT_EQ(slotOf(players[0], quest->questId).progress, c.count) << c.what << ": the players' copy follows";
    }
}

TEST_F(QuestOutsideHooksTest, TheItemSearchAsksOnlyOpenNeededItemQuests)
{
    Quest* need = addQuest("QuestNeed");
    // Starts at -1, a value neither outcome gives, so both the quest's level and the 0 of a
    // refusal must have been written.
    int32_t level = -1;
    EXPECT_EQ(need->getNeededItemSearch(level), entry("Laser"));
    EXPECT_EQ(level, need->level);
    need->failed = true;
    EXPECT_EQ(need->getNeededItemSearch(level), nullptr);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(addQuest("QuestPicked")->getNeededItemSearch(level), nullptr);
}

TEST_F(QuestOutsideHooksTest, APlanetKnowledgeQuestIsObsoleteOnceThePlanetIsSettledOrWorthless)
{
    auto* rater = new Rater();
    game->addCovenant(rater);
    // The asker's planet is the primary entity and leads to the covenant whose rating counts; the
    // planet asked about is the secondary one.
    QuestOutsideHooksPlanet* home = planetOf(rater);
    struct Case
    {
        const char* what;
        const char* quest;
        int32_t population;
        float rating;
        bool settingUp;
        bool obsolete;
    };
    const Case cases[] = {
        {"empty and wanted: it stays", "QuestKnow", 0, 3.0f, false, false},
        {"settled", "QuestKnow", 1000, 3.0f, false, true},
        {"no longer wanted", "QuestKnow", 0, 0.0f, false, true},
        {"settled, while setting up", "QuestKnow", 1000, 3.0f, true, true},
        {"settled, but the latest data is wanted", "QuestKnowLatest", 1000, 3.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new planet for each case, so population set for one cannot carry over to the next.
        QuestOutsideHooksPlanet* planet = planetOf(nullptr);
        planet->setStat(CharacterStat::Population, c.population);
        rater->rating = c.rating;
        Quest* quest = held(c.quest, home, planet);
        const int32_t id = quest->questId;
        EXPECT_EQ(quest->checkPlanetKnowledgeObsolete(c.settingUp), c.obsolete);
        // The same finding ends a quest in two ways: during set-up it is aborted, later it fails.
        // A settled planet gives aborted with settingUp true and failed with it false, never both.
        EXPECT_EQ(quest->aborted, c.obsolete && c.settingUp);
        EXPECT_EQ(quest->failed, c.obsolete && !c.settingUp);
        EXPECT_EQ(game->getQuest(id), quest) << "held: it stays in the list";
    }

    // A covenant other than the asker learning of the planet runs the same test.
    QuestOutsideHooksPlanet* settled = planetOf(nullptr);
    settled->setStat(CharacterStat::Population, 2000);
    Quest* learned = addQuest("QuestKnow", home, settled);
    // Saved before the event, since the quest is released by it and its pointer must not be read
    // afterwards.
    const int32_t learnedId = learned->questId;
    learned->onPlanetKnown(own, settled);
    EXPECT_EQ(game->getQuest(learnedId), nullptr) << "obsolete and unheld: released";
}
}
