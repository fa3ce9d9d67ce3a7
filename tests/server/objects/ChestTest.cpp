// Chests: what each viewer is told of the lock and the traps, keys, opening at once with a trap,
// a chest without an opening animation, the anomaly text, restricted loot with a trap, breaking at
// the start, named triggers, the secret levels chests hand out and the chests made directly.
#include "core/BitStream.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/Gate.h"
#include "server/objects/Trap.h"
#include "tests/server/objects/ProjectileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
using testing_support::ProjectileFixture;
using testing_support::TestEntity;

const char* const chestDefinitions = R"(
GameSystem
{
	Type			Info
	BaseChestOpenTime	3
	ChestOpenTimeIncreasePerLevel	0.5
	ChestOpenTimeDecreasePerLevel	0.25
	MinChestOpenTime	1
	MaxChestOpenTime	10
}
TrapPlain
{
	Type			Trap
	TriggerChance		1
	TrapPrint		"TrapSprung"
}
TrapDecoy		{ Base TrapPlain }
ChestPlain
{
	Type			Chest
	OpenTime		0
}
ChestTrapped		{ Base ChestPlain Trap TrapPlain }
ChestAnomaly		{ Base ChestPlain OpenText "$$AnomalyTextItem$$" XpReward 250 }
ChestStrongbox		{ Base ChestPlain GoldOnly 1 NoLootIfTrap 1 ItemChance 1 MinItems 2 MaxItems 4 ExtraMoney 5 XpReward 100 }
ChestTrappedStrongbox	{ Base ChestStrongbox Trap TrapPlain }
ChestLateTrap		{ Base ChestPlain Trap TrapLate TimedAction OpeningChest }
ChestCrate		{ Base ChestPlain CanAttack 1 MinHealth 3 MaxHealth 3 ChanceToStartBroken 1 RequiresKey "CrateSwitch" }
ChestSlow		{ Base ChestPlain OpenTime 4 TimedAction OpeningChest Trap TrapPlain }
ChestTimed		{ Base ChestPlain OpenTime -1 TimedAction OpeningChest }
ChestDeadBodyUniqueMale	{ Base ChestPlain }
ChestDeadBodyUniqueFemale	{ Base ChestPlain }
ChestStatueMale		{ Base ChestPlain }
ChestStatueFemale	{ Base ChestPlain }
ChestPersonalGift	{ Base ChestPlain }
ChestSecret		{ Base ChestPlain SecretLevelChance 1 }
ObjectSecretGate	{ Type Object }
ChestGrateful		{ Base ChestPlain ReputationChange 10 }
ChestResented		{ Base ChestPlain ReputationChange -10 }
)";

// A player that carries every key and counts the ones it uses.
class KeyCarrier : public Player
{
public:
    bool hasKeyItem(const std::string&) const override { return true; }
    void useKeyItem(const std::string& key) override { used.push_back(key); }
    int32_t awardExperience(int32_t level, int32_t kind, float amount) override
    {
        // Awards are kept instead of applied, so a test can check the exact level, kind and amount
        // the chest passed.
        experience.push_back({level, kind, amount});
        return 0;
    }
    struct Award
    {
        int32_t level;
        int32_t kind;
        float amount;
    };
    // Gaining and losing give the same unsigned answer, so a sign in the text told to the player
    // has to come from the chest.
    int32_t awardReputation(int32_t, int32_t) override { return reputationAnswer; }
    int32_t loseReputation(int32_t, int32_t) override { return reputationAnswer; }
    std::vector<std::string> used;
    std::vector<Award> experience;
    int32_t reputationAnswer = 0;
};

// The small world with two secret levels, 2 and 3, after the ordinary ones; it records the
// monster levels the rules fix. Installed while it exists.
class SecretLevelsWorld : public testing_support::SmallWorld
{
public:
    // The global is swapped for the life of the object. As a local of a test body it is restored
    // before the fixture is torn down.
    SecretLevelsWorld() : previous(g_worldServices) { g_worldServices = this; }
    ~SecretLevelsWorld() override { g_worldServices = previous; }
    int32_t getSecretLevelIndex() const override { return 2; }
    int32_t getSecretLevelCount() const override { return 2; }
    WorldPosition randomPositionInLevel(int32_t level) const override { return WorldPosition{level, 40.0f, 50.0f}; }
    int32_t getLevelMonsterLevel(int32_t level) const override
    {
        // Levels without a fixed monster level answer 1.
        const auto fixed = monsterLevels.find(level);
        return fixed != monsterLevels.end() ? fixed->second : 1;
    }
    void setLevelMonsterLevel(int32_t level, int32_t monsterLevel) override { monsterLevels[level] = monsterLevel; }
    std::map<int32_t, int32_t> monsterLevels;
    WorldServices* previous;
};

class ChestTest : public ProjectileFixture
{
protected:
    ChestTest()
    {
        // The definitions must be loaded before a test looks up an entry or places a chest from
        // one.
        define(chestDefinitions);
        settings.lockPickMult = 1.0f;
        settings.lockPickChanceChange = 0.05f;
        settings.perceptionMult = 1.0f;
        settings.perceptionChanceChange = 0.0f; // difficulties are the level itself
        settings.maxItemLevel = 100;
        npcArchetype.npc = true;
        npcType.archetype = &npcArchetype;
    }

    // A town NPC (its archetype says "Npc") on level 2.
    Actor* npcAt(float x, float y)
    {
        auto* npc = spawn<Actor>(2, x, y);
        npc->monsterType = &npcType;
        return npc;
    }

    // The viewer's record of the chest after its common part, value by value.
    struct Seen
    {
        bool usable; // closed, a usable object and not broken
        std::string name;
        bool locked;
        float lockPick, perception;
        int32_t trapKind;
        float disarm;
    };
    // Writes the record as the server would for this viewer and reads it back field by field. The
    // reads must follow the order and widths of writeKindState; a change there has to be repeated
    // here, and running past the end fails the expectation below. A null viewer is accepted.
    static Seen view(const Chest& chest, const Entity* viewer)
    {
        BitStream written;
        written.setBitPacked(true);
        chest.writeKindState(written, viewer);
        BitStream stream;
        // The reader must pack bits as the writer did, or each field after the first bool would be
        // read from the wrong offset.
        stream.setBitPacked(true);
        stream.assignBytes(written.data(), static_cast<size_t>(written.size()));
        Seen seen{};
        seen.usable = stream.readBool();
        seen.name = stream.readString();
        seen.locked = stream.readBool();
        seen.lockPick = stream.readFloat();
        seen.perception = stream.readFloat();
        // The id of the trap's definition, or -1 when the viewer is told of no trap.
        seen.trapKind = stream.readInt(32);
        seen.disarm = stream.readFloat();
        EXPECT_FALSE(stream.hasFailed());
        return seen;
    }
    TestEntity* viewer(int32_t lockPicking, int32_t disarm, int32_t perception)
    {
        TestEntity* made = creature(2, 1.0f, 1.0f);
        made->setStat(CharacterStat::LockPicking, lockPicking);
        made->setStat(CharacterStat::DisarmTrap, disarm);
        made->setStat(CharacterStat::Perception, perception);
        return made;
    }
    // Looks for part of a line among all the lines the player has been sent so far. Once true it
    // stays true, so tests check that a text is absent before the step that sends it, or compare
    // line counts.
    bool received(const Player* player, const std::string& text) const
    {
        const std::vector<std::string> lines = linesOf(player);
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    MonsterArchetype npcArchetype;
    MonsterType npcType;
};
}

// In level 10: (1 x 12 - 10) x 0.05 + 0.5 = 0.6 to pick the lock. A trap of item level 4:
// 0.5 + 0.05 x (10 - 4) = 0.8 to disarm with DisarmTrap 10, and 0 without the skill.
TEST_F(ChestTest, EachViewerIsToldItsOwnLockPickAndDisarmChances)
{
    Chest chest;
    chest.setEntry(entry("ChestTrapped"));
    // Set before createTrap, since the trap takes its difficulty, 4, from the chest's item level.
    chest.setItemLevel(4);
    // The zone supplies the 10 in the lock-pick sum: 12 - 10 = 2, times 0.05 is 0.1, added to 0.5
    // gives 0.6.
    chest.position = at(10, 5.0f, 5.0f);
    chest.requiresKey = "KeyBasic";
    chest.createTrap();
    ASSERT_NE(chest.getTrap(), nullptr);
    ASSERT_EQ(chest.getTrap()->difficulty, 4);

    const Seen skilled = view(chest, viewer(12, 10, 3));
    EXPECT_FALSE(skilled.usable) << "not a usable object";
    EXPECT_TRUE(skilled.locked);
    EXPECT_FLOAT_EQ(skilled.lockPick, 0.6f);
    EXPECT_FLOAT_EQ(skilled.disarm, 0.8f);
    const Seen clumsy = view(chest, viewer(12, 0, 3));
    EXPECT_EQ(clumsy.disarm, 0.0f);
    EXPECT_FLOAT_EQ(clumsy.lockPick, 0.6f);

    // With no key required there is nothing to pick, so the chance is 1 whatever the viewer's
    // skill.
    chest.requiresKey.clear();
    EXPECT_EQ(view(chest, viewer(12, 10, 3)).lockPick, 1.0f) << "an open lock";

    // Usable needs three things at once: a usable object, not broken, and still closed. Each is
    // switched alone below.
    chest.usableObject = true;
    EXPECT_TRUE(view(chest, nullptr).usable);
    chest.broken = true;
    EXPECT_FALSE(view(chest, nullptr).usable) << "broken";
    chest.broken = false;
    chest.closed = false;
    EXPECT_FALSE(view(chest, nullptr).usable) << "opened";
}

TEST_F(ChestTest, APerceptiveViewerSeesNoTrapBehindADecoyAnUnperceptiveOneSeesTheDecoy)
{
    // The recording spawner answers with this entry when the chest asks for a decoy.
    loot.trapTable = entry("TrapDecoy");
    Chest chest;
    chest.setEntry(entry("ChestPlain"));
    chest.setItemLevel(4);
    chest.position = at(2, 5.0f, 5.0f);
    chest.createDecoyTrap();
    ASSERT_NE(chest.getDecoyTrap(), nullptr);
    ASSERT_EQ(chest.getTrap(), nullptr);

    EXPECT_EQ(view(chest, viewer(0, 0, 4)).trapKind, -1) << "perception 4 meets the decoy's difficulty 4";
    // Perception 3 falls short of difficulty 4, so the viewer is told the decoy's id as if it were
    // a real trap.
    EXPECT_EQ(view(chest, viewer(0, 0, 3)).trapKind, entry("TrapDecoy")->id());
    // The chance change per point is 0 in this fixture, so being one point short leaves the base
    // chance of 0.5.
    EXPECT_EQ(view(chest, viewer(0, 0, 3)).perception, 0.5f);

    Chest bare;
    bare.setEntry(entry("ChestPlain"));
    EXPECT_EQ(view(bare, viewer(0, 0, 3)).perception, 1.0f) << "nothing to perceive";
    EXPECT_EQ(view(bare, viewer(0, 0, 3)).trapKind, -1);
}

TEST_F(ChestTest, AKeyOpensALockedChestThatStillReportsItsLock)
{
    KeyCarrier* carrier = spawn<KeyCarrier>(2, 10.0f, 10.0f);
    Chest* chest = place<Chest>("ChestPlain", 2, 11.0f, 10.0f);
    chest->requiresKey = "KeyVault";
    chest->use(carrier);
    EXPECT_FALSE(chest->closed);
    EXPECT_EQ(carrier->used, (std::vector<std::string>{"KeyVault"}));
    // Using the key opens the chest but does not clear requiresKey, and the viewer's record is
    // built from that field.
    EXPECT_TRUE(view(*chest, carrier).locked);
}

TEST_F(ChestTest, ALockedChestRefusesWithItsKeysNameOrSilentlyWhenQuiet)
{
    Player* player = connectPlayer("Ada", 2, 10.0f, 10.0f);
    Chest* chest = place<Chest>("ChestPlain", 2, 11.0f, 10.0f);
    // This key gets the general locked message, while the next one is named in its message through
    // its own text key.
    chest->requiresKey = "keybasic";
    chest->use(player);
    EXPECT_TRUE(received(player, "$$ChestLocked$$"));
    chest->requiresKey = "KeyVault";
    chest->use(player);
    EXPECT_TRUE(received(player, "RequiresKeyXChest"));
    EXPECT_TRUE(received(player, "$$KeyVault$$"));
    // The earlier refusals are still among the lines, so silence is shown by an unchanged count.
    const size_t before = linesOf(player).size();
    chest->quiet = true;
    chest->use(player);
    EXPECT_EQ(linesOf(player).size(), before);
    EXPECT_TRUE(chest->closed);
}

// No open time: the chest opens at once and its trap goes off with no delay. Without an
// "opening" animation and with no fade time, the chest is removed at once.
TEST_F(ChestTest, AChestWithoutOpenTimeOpensAtOnceAndItsTrapGoesOffWithoutDelay)
{
    Player* player = connectPlayer("Ada", 2, 10.0f, 10.0f);
    Chest* chest = place<Chest>("ChestTrapped", 2, 11.0f, 10.0f);
    chest->createTrap();
    chest->use(player);
    EXPECT_FALSE(chest->closed);
    EXPECT_FALSE(chest->solid);
    // The trap has already gone off when use returns; no delayed event has to be run first.
    EXPECT_TRUE(chest->getTrap()->spent);
    EXPECT_TRUE(received(player, "TrapSprung"));
    EXPECT_TRUE(chest->isBeingRemoved()) << "no opening animation";
    EXPECT_FALSE(chest->isSaved());
}

TEST_F(ChestTest, AnOpeningThatTakesTimeIsATimedActionAndStoppingItCancelsTheTrap)
{
    Player* player = connectPlayer("Ada", 2, 10.0f, 10.0f);
    Chest* chest = place<Chest>("ChestSlow", 2, 11.0f, 10.0f);
    chest->createTrap();
    // ChestSlow has an OpenTime of 4, so use only schedules the opening and the chest stays closed
    // until that event runs.
    chest->use(player);
    EXPECT_TRUE(chest->closed);
    // The event is addressed to the player, not to the chest, so it is looked up by the player.
    const Event* opening = game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), player);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->delay, 4.0f);
    EXPECT_EQ(player->usedEntity.get(), chest);
    // The client is told of the timer too: the player's entity number, the 4 seconds, then the
    // action.
    EXPECT_TRUE(received(player, formatString("timer %d 4.000000 %d", player->entityNumber,
                                              static_cast<int32_t>(TimedAction::OpeningChest))));
    ASSERT_NE(game->findDelayedEvent(Trap::triggerEvent(), chest->getTrap()), nullptr);
    // Toggling while the opening is pending stops it. The player's event, its usedEntity link and
    // the trap's trigger must all go together.
    chest->toggleUse(player);
    EXPECT_EQ(game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), player), nullptr);
    EXPECT_EQ(player->usedEntity.get(), nullptr);
    // Ten seconds is well past the 4 of the opening, so a trigger left in the queue would have
    // gone off by now.
    game->updateDelayedEvents(10.0f);
    EXPECT_FALSE(chest->getTrap()->triggered) << "the pending trigger was cancelled";
}

// Base 3, 0.5 more per level the chest is above the opener, 0.25 less per level below, within 1
// to 10; a chest with a negative OpenTime takes the Game's time.
TEST_F(ChestTest, TheGamesOpeningTimeFollowsTheLevelsWithinItsBounds)
{
    // Reads the GameSystem entry defined above; the opening times come from there.
    game->loadSettings();
    struct Case
    {
        int32_t itemLevel;
        int32_t level;
        float seconds;
    };
    // Two levels above gives 3 + 2 x 0.5 = 4, and four below gives 3 - 4 x 0.25 = 2. At 55 above
    // the sum is 30.5, held to 10; at 95 below it is -20.75, held to 1.
    const Case cases[] = {{5, 5, 3.0f}, {7, 5, 4.0f}, {60, 5, 10.0f}, {5, 9, 2.0f}, {5, 100, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game->chestOpenTime(c.itemLevel, c.level), c.seconds) << c.itemLevel << " by " << c.level;

    Player* player = connectPlayer("Ada", 2, 10.0f, 10.0f);
    player->setStat(CharacterStat::Level, 5);
    Chest* chest = place<Chest>("ChestTimed", 2, 11.0f, 10.0f);
    // Item level 7 against a player of level 5 is the second case of the table, so the event below
    // must wait 4 seconds.
    chest->setItemLevel(7);
    chest->use(player);
    const Event* opening = game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), player);
    ASSERT_NE(opening, nullptr);
    EXPECT_FLOAT_EQ(opening->delay, 4.0f);
    EXPECT_TRUE(chest->closed);

    EXPECT_TRUE(game->isPlayerSide(player));
    EXPECT_FALSE(game->isPlayerSide(creature(2, 5.0f, 5.0f)));
    EXPECT_FALSE(game->isPlayerSide(nullptr));
}

TEST_F(ChestTest, AnAnomalyThatGaveNothingSaysSoAndRewardsTheOpener)
{
    KeyCarrier* opener = spawn<KeyCarrier>(2, 10.0f, 10.0f);
    // The carrier is spawned directly rather than connected, so it needs a client of its own
    // before lines can reach it.
    auto* client = new ServerClient();
    client->player = opener;
    server.addClient(client);
    // The spawner reports that nothing was dropped, which makes the chest replace its OpenText
    // with the "nothing" text.
    loot.filled = 0;
    Chest* chest = place<Chest>("ChestAnomaly", 2, 11.0f, 10.0f);
    chest->setItemLevel(7);
    chest->activate(opener);
    EXPECT_TRUE(received(opener, "$$AnomalyTextNothing$$"));
    EXPECT_FALSE(received(opener, "$$AnomalyTextItem$$"));
    ASSERT_EQ(opener->experience.size(), 1u);
    EXPECT_EQ(opener->experience[0].level, 7);
    EXPECT_EQ(opener->experience[0].kind, 9);
    // XpReward is a percentage: 250 reaches the player as a factor of 2.5, along with the chest's
    // item level.
    EXPECT_FLOAT_EQ(opener->experience[0].amount, 2.5f);

    loot.filled = 2;
    Chest* full = place<Chest>("ChestAnomaly", 2, 12.0f, 10.0f);
    full->activate(opener);
    EXPECT_TRUE(received(opener, "$$AnomalyTextItem$$"));
}

TEST_F(ChestTest, ARestrictedChestWithATrapGivesNothingAndStaysClosed)
{
    KeyCarrier* opener = spawn<KeyCarrier>(2, 10.0f, 10.0f);
    opener->setStat(CharacterStat::ExtraMoney, 10);
    Chest* trapped = place<Chest>("ChestTrappedStrongbox", 2, 11.0f, 10.0f);
    trapped->setItemLevel(3);
    trapped->createTrap();
    // NoLootIfTrap together with a trap ends the opening early: no loot, no experience, and the
    // chest is left closed.
    trapped->open(opener);
    EXPECT_TRUE(trapped->closed) << "it can be tried again";
    EXPECT_TRUE(loot.gifts.empty());
    EXPECT_TRUE(opener->experience.empty()) << "no rewards either";

    Chest* plain = place<Chest>("ChestStrongbox", 2, 12.0f, 10.0f);
    plain->setItemLevel(3);
    plain->open(opener);
    EXPECT_FALSE(plain->closed);
    // Two gifts because MinItems is 2. The 15 is the opener's ExtraMoney of 10 plus the chest's 5,
    // and the 3 is the item level.
    EXPECT_EQ(loot.gifts, (std::vector<std::string>{"gold 15 3", "gold 15 3"})) << "MinItems drops";
}

TEST_F(ChestTest, ACrateBreaksAtItsFirstUpdateOnlyAndALoadedOneNever)
{
    Chest* crate = place<Chest>("ChestCrate", 2, 11.0f, 10.0f);
    crate->initForLevel(2);
    EXPECT_EQ(crate->getMaxHealth(), 3) << "level number 1 x 3";
    // ChanceToStartBroken is 1 here, so the roll made in the first update is certain to break the
    // crate.
    crate->update(0.05f);
    EXPECT_TRUE(crate->broken);
    EXPECT_FALSE(crate->closed) << "breaking opens it";
    // The chance is cleared once rolled, so later updates cannot break the crate again.
    EXPECT_EQ(crate->chanceToStartBroken, 0.0f);

    Chest* loaded = place<Chest>("ChestCrate", 2, 13.0f, 10.0f);
    loaded->initForLevel(2);
    BitStream saved;
    crate->writeSave(saved);
    BitStream reading;
    reading.assignBytes(saved.data(), static_cast<size_t>(saved.size()));
    // This crate still had its chance of 1. Reading a record clears it, so a crate that comes from
    // a save is not rolled a second time.
    loaded->readSave(150, reading);
    loaded->update(0.05f);
    EXPECT_FALSE(loaded->broken);
}

TEST_F(ChestTest, ANamedTriggerBreaksAnAttackableChest)
{
    TestEntity* source = creature(2, 9.0f, 10.0f);
    Chest* crate = place<Chest>("ChestCrate", 2, 11.0f, 10.0f);
    // Takes the random break out of the way, so only the trigger can be the cause.
    crate->chanceToStartBroken = 0.0f;
    crate->initForLevel(2);
    crate->onTrigger(source, "OtherSwitch");
    EXPECT_FALSE(crate->broken);
    // On an attackable chest requiresKey acts as the trigger's name. It is compared without regard
    // to case, so "crateswitch" matches "CrateSwitch", while the other name above did nothing.
    crate->onTrigger(source, "crateswitch");
    EXPECT_TRUE(crate->broken);
    EXPECT_EQ(crate->getHealth(), 0);
}

// ---- The chests made directly

TEST_F(ChestTest, OnlyAnNpcLeavesABodyAndAStatueStandsWhereNoSpotIsFree)
{
    TestEntity* monster = creature(2, 20.0f, 20.0f);
    // The creature has no NPC archetype, so no chest is made and the caller gets null.
    EXPECT_EQ(Chest::createDeadBody(monster, monster->position, true), nullptr);

    // Level 3 has no map: the given position is used as it is.
    Player* player = connectPlayer("Ada", 2, 10.0f, 10.0f);
    player->name = "Ada";
    Chest* statue = Chest::createStatue(player, at(3, 7.25f, 9.5f));
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->position.zone, 3);
    EXPECT_EQ(statue->position.x, 7.25f);
    EXPECT_EQ(statue->position.y, 9.5f);
    EXPECT_NE(statue->displayName.find("PlayerStatueName"), std::string::npos);
    EXPECT_EQ(statue->getEntry(), entry("ChestStatueFemale"));
    // A number of zero or more shows that the statue has already been added to the game.
    EXPECT_GE(statue->entityNumber, 0);
}

TEST_F(ChestTest, AnNpcLeavesItsBodyAndAGiftIsAnnouncedOnlyWithAPlayerAndTheFlag)
{
    Actor* npc = npcAt(20.0f, 20.0f);
    npc->facing = 270.0f;
    npc->scale = 1.5f;

    // The last argument asks for a search for a free spot. With false the body lies at the given
    // position, even though the NPC stands there.
    Chest* body = Chest::createDeadBody(npc, at(2, 20.0f, 20.0f), false);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getEntry(), entry("ChestDeadBodyUniqueFemale"));
    EXPECT_EQ(body->facing, -90.0f) << "wrapped into (-180, 180]";
    EXPECT_EQ(body->scale, 1.5f);
    EXPECT_EQ(body->position.x, 20.0f) << "no free spot asked for";
    EXPECT_NE(body->displayName.find("DeadBodyName"), std::string::npos);

    Player* player = connectPlayer("Ada", 2, 10.0f, 10.0f);
    // The two quiet gifts come first, one with the flag but no player, the other with a player but
    // no flag. Their silence has to be checked before the announced gift adds its line.
    ASSERT_NE(Chest::createPersonalGift(npc, nullptr, at(2, 30.0f, 30.0f), true), nullptr);
    ASSERT_NE(Chest::createPersonalGift(npc, player, at(2, 34.0f, 30.0f), false), nullptr);
    EXPECT_FALSE(received(player, "AnnouncePersonalGift"));
    Chest* gift = Chest::createPersonalGift(npc, player, at(2, 38.0f, 30.0f), true);
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(received(player, "AnnouncePersonalGift"));
    EXPECT_NE(gift->displayName.find("PersonalGiftChestName"), std::string::npos);
    EXPECT_EQ(Chest::createPersonalGift(creature(2, 5.0f, 5.0f), player, at(2, 40.0f, 30.0f), true), nullptr)
        << "only NPCs give";
}

TEST_F(ChestTest, TheGameLeavesADeadNpcsBodyWhereItDiedAndTakesTheDeadAway)
{
    Actor* npc = npcAt(20.0f, 20.0f);
    TestEntity* monster = creature(2, 30.0f, 20.0f);
    // These pointers turn null when their entity is deleted, so the test can watch for the
    // deletion without touching freed memory.
    SafePointer npcLeft;
    npcLeft.assign(npc);
    SafePointer monsterLeft;
    monsterLeft.assign(monster);
    const int32_t before = game->countEntities();

    // The pair is passed both ways round so that each creature is the dead one once, and only the
    // NPC's turn leaves a body. Two nulls must do nothing.
    game->spawnDeadBody(monster, npc);
    game->spawnDeadBody(npc, monster);
    game->spawnDeadBody(nullptr, nullptr);
    EXPECT_EQ(game->countEntities(), before + 1) << "one body; the dead stay until the next pass";
    std::vector<Chest*> bodies;
    // Walks the whole entity table; the cast passes over empty slots and entities of other kinds.
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* chest = dynamic_cast<Chest*>(game->getEntity(number)))
            bodies.push_back(chest);
    ASSERT_EQ(bodies.size(), 1u) << "a monster that is no NPC leaves none";
    EXPECT_EQ(bodies[0]->getEntry(), entry("ChestDeadBodyUniqueFemale"));
    EXPECT_EQ(bodies[0]->position.zone, 2);
    EXPECT_EQ(bodies[0]->position.x, 20.0f);
    EXPECT_EQ(bodies[0]->position.y, 20.0f);

    // The removals were only queued, and an update of zero seconds is enough to run them.
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(npcLeft.get(), nullptr);
    EXPECT_EQ(monsterLeft.get(), nullptr);
    // One body was added and two dead creatures were removed, so the count ends one below the
    // start.
    EXPECT_EQ(game->countEntities(), before - 1);
}

// Level 1 has monster level 6. Each chest that rolls the secret level hands out the next one,
// linked to it by a pair of secret gates, at monster level 7; once both are out, none is left.
TEST_F(ChestTest, AChestThatRollsTheSecretLevelHandsOutTheNextOne)
{
    SecretLevelsWorld secrets;
    secrets.monsterLevels[1] = 6;
    Player* player = connectPlayer("Ada", 1, 10.0f, 10.0f);
    const auto openSecretChest = [&](float x) {
        Chest* chest = place<Chest>("ChestSecret", 1, x, 10.0f);
        // The roll happens here, and SecretLevelChance 1 makes it certain. Without this call the
        // chest would not be marked before it is used.
        chest->initForLevel(1);
        EXPECT_TRUE(chest->secretLevelChest);
        chest->use(player);
        EXPECT_FALSE(chest->closed);
        return chest;
    };
    const auto secretGates = [this] {
        std::vector<Gate*> gates;
        // Gates come out in order of entity number. The checks on gates[0] and gates[1] therefore
        // rely on the gate at the chest being numbered before the one in the secret level.
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (auto* gate = dynamic_cast<Gate*>(game->getEntity(number)))
                gates.push_back(gate);
        return gates;
    };

    openSecretChest(12.0f);
    std::vector<Gate*> gates = secretGates();
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(gates[0]->position.zone, 1) << "at the chest";
    EXPECT_EQ(gates[1]->position.zone, 2) << "in the first secret level";
    EXPECT_EQ(gates[0]->getLinkedGate(), gates[1]);
    EXPECT_EQ(gates[1]->getLinkedGate(), gates[0]);
    EXPECT_EQ(gates[0]->gateType, GateType::Secret);
    EXPECT_EQ(gates[0]->getEntry(), entry("ObjectSecretGate"));
    // One above the level the chest stands on: 6 + 1 = 7.
    EXPECT_EQ(secrets.monsterLevels[2], 7);

    openSecretChest(14.0f);
    EXPECT_EQ(secretGates().size(), 4u);
    // The second secret level also gets 7, since its chest stands on level 1 as well; the value
    // does not build on the previous secret level.
    EXPECT_EQ(secrets.monsterLevels[3], 7);
    // With both levels handed out the chest still opens, but no gates are added and no monster
    // level is set for a level 4.
    openSecretChest(16.0f);
    EXPECT_EQ(secretGates().size(), 4u) << "every secret level is out";
    EXPECT_EQ(secrets.monsterLevels.count(4), 0u);

    game->reset();
    EXPECT_EQ(game->nextSecretLevel(), 2) << "a new game hands them out from the first again";
}

// The change is written with its sign and thousands separators; no change, no line.
TEST_F(ChestTest, AReputationChangeIsToldWithItsSignInTheText)
{
    KeyCarrier* opener = spawn<KeyCarrier>(2, 10.0f, 10.0f);
    auto* client = new ServerClient();
    client->player = opener;
    server.addClient(client);
    const std::string prefix = "dmg " + std::to_string(opener->entityNumber) + " ";
    // The answer differs from the ReputationChange of 10, so the text is shown to report what the
    // player really gained or lost.
    opener->reputationAnswer = 1234;
    place<Chest>("ChestGrateful", 2, 11.0f, 10.0f)->activate(opener);
    EXPECT_TRUE(received(opener, prefix + "+1,234$$rp$$"));
    // The player again answers a positive 1234. The minus comes from the chest's negative
    // ReputationChange.
    place<Chest>("ChestResented", 2, 12.0f, 10.0f)->activate(opener);
    EXPECT_TRUE(received(opener, prefix + "-1,234$$rp$$"));
    const size_t lines = linesOf(opener).size();
    opener->reputationAnswer = 0;
    place<Chest>("ChestGrateful", 2, 13.0f, 10.0f)->activate(opener);
    EXPECT_EQ(linesOf(opener).size(), lines);
}

// Chests of one definition read it once: each still has its own copy of the values, and what the
// database gains later (the trap its "Trap" names, a new value) reaches the next chest made.
TEST_F(ChestTest, ChestsOfOneDefinitionShareItsReadingUntilTheDatabaseChanges)
{
    Chest* first = place<Chest>("ChestCrate", 2, 11.0f, 10.0f);
    // Changed on this chest alone; the next one must still start with the definition's 1.
    first->chanceToStartBroken = 0.0f;
    Chest* second = place<Chest>("ChestCrate", 2, 13.0f, 10.0f);
    EXPECT_EQ(second->chanceToStartBroken, 1.0f) << "a change of one chest is not the definition's";
    EXPECT_TRUE(second->canAttack);
    EXPECT_EQ(second->requiresKey, "CrateSwitch");

    // The entry names TrapLate before it exists. The trap stays null, but the other values are
    // still read.
    Chest* early = place<Chest>("ChestLateTrap", 2, 15.0f, 10.0f);
    EXPECT_EQ(early->trapEntry, nullptr) << "its trap is not written yet";
    EXPECT_EQ(early->timedAction, static_cast<int32_t>(TimedAction::OpeningChest));
    ASSERT_TRUE(database.loadSubDatabaseText("late.gdb", "TrapLate\n{\n Type Trap\n TriggerChance 1\n}\n", 6,
                                             DatabaseEntryType::None, -1));
    // Changing a value after two crates were made from this entry must make the next crate read it
    // afresh.
    entry("ChestCrate")->setKeyValue("ExtraMoney", "7");
    Chest* late = place<Chest>("ChestLateTrap", 2, 17.0f, 10.0f);
    EXPECT_EQ(late->trapEntry, entry("TrapLate"));
    Chest* third = place<Chest>("ChestCrate", 2, 19.0f, 10.0f);
    EXPECT_EQ(third->extraMoney, 7);
    // A crate already placed keeps the values it was made with, so it does not pick up the new 7.
    EXPECT_EQ(second->extraMoney, 0);
}
