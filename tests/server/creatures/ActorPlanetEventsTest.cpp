// A planet's events: discovery once, the planet chests' loop, the news of a notable monster turning
// on a planet, the town's news by the kind of killer, what a destruction takes from the planet
// (covenant, people, type), the zombies taking a planet the risen dead destroyed, its defence and
// the protection quest; and a town NPC's hunger with food on credit and the starving quest.
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/PlanetType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const eventDefinitions = R"(
PlanetTypeTerran
{
	Type			PlanetType
	Name			"$$PlanetTypeTerran$$"
	MaxPopulationMult	2
	BaseFoodProduced	1
	FoodProducedPerPop	3
	DegradePlanetType	PlanetTypeBarren
	MinLevel		1
}

PlanetTypeBarren
{
	Type			PlanetType
	Name			"$$PlanetTypeBarren$$"
	MaxPopulationMult	1
	MinLevel		1
}

ArchetypeWorld
{
	Type			MonsterArchetype
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	HealthMult		1
	CanBeAttacked		1
}

MonsterWorldTerran
{
	Type			MonsterType
	Archetype		ArchetypeWorld
	Name			"Terra"
	PlanetType		PlanetTypeTerran
	PlanetSize		5
	MinLevel		1
	MaxLevel		20
}

MonsterWorldBarrenSmall
{
	Type			MonsterType
	Archetype		ArchetypeWorld
	PlanetType		PlanetTypeBarren
	PlanetSize		3
	MinLevel		1
	MaxLevel		20
}

MonsterWorldBarren
{
	Type			MonsterType
	Archetype		ArchetypeWorld
	PlanetType		PlanetTypeBarren
	PlanetSize		5
	MinLevel		1
	MaxLevel		20
}

ArchetypeHungry
{
	Type			MonsterArchetype
	Base			ArchetypeTownsfolk
	CanBeHurt		1
}

MonsterHungry
{
	Type			MonsterType
	Archetype		ArchetypeHungry
	MinLevel		1
	MaxLevel		20
}

ChestCache
{
	Type			Chest
}

ChestVault
{
	Type			Chest
}

EffectCloaked
{
	Type			StatusEffect
}

QuestBase
{
	Type			Quest
	BaseOnly		1
	QuestType		ScoutLocation
}

QuestGuardPlanet
{
	Base			QuestBase
}

QuestStarving
{
	Base			QuestBase
}

RaceShadowSubraceZombie
{
	Type			Covenant
	Name			Zombies
}
)";

class ActorPlanetEventsTest : public testing_support::ActorFixture
{
protected:
    ActorPlanetEventsTest() : ActorFixture(eventDefinitions)
    {
        settings.buildPlanetTypeRegistry();
        settings.buildQuestDefinitionRegistry();
        for (const char* name : {"MonsterWorldTerran", "MonsterWorldBarrenSmall", "MonsterWorldBarren"})
        {
            auto* made = const_cast<MonsterType*>(type(name));
            made->planetType = settings.findPlanetType(made->getEntry()->getString("PlanetType"));
        }
        game->addCovenant(owner);
    }

    Actor* planet(bool undiscovered)
    {
        Actor* made = monster("MonsterWorldTerran", 1);
        if (undiscovered)
            made->flags |= EntityFlags::GalaxyObject;
        return made;
    }

    static std::vector<std::string> messagesAbout(const std::vector<std::string>& lines, const std::string& key)
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind("msg ", 0) == 0 && line.find(key) != std::string::npos)
                found.push_back(line);
        return found;
    }

    // The quests the Game holds.
    int32_t quests() const
    {
        int32_t count = 0;
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
            count += game->getQuest(id) ? 1 : 0;
        return count;
    }

    ActorCovenant* owner = new ActorCovenant();
};
}

// A monster raised by a raiser whose victims rise with the mark of the risen dead destroys a
// planet: the planet falls to the zombies (in the first destroyed slot), whom its former owner
// fights, and the undeath spreads to it.
TEST_F(ActorPlanetEventsTest, APlanetDestroyedByTheRisenDeadFallsToTheZombies)
{
    settings.buildCovenantDefinitionRegistry();
    auto* spare = new ActorCovenant();
    game->addCovenant(spare);
    spare->eliminated = true;
    spare->extra = true;
    Actor* raiser = monster("MonsterBrute", 1);
    auto* raising = const_cast<MonsterArchetype*>(raiser->archetype);
    raising->victimRaiseDeadTime = 5.0f;
    raising->victimRaiseDeadStatusEffect = Actor::NewUndeadEnhancement;
    Actor* risen = monster("MonsterBruteRaider", 1, 30.0f, 10.0f);
    risen->recordKiller(raiser);
    risen->riseAsUndead();
    ASSERT_TRUE(NewUndeadMark::isBorneBy(*risen));

    Actor* world = planet(false);
    world->setCovenantIndex(owner->covenantIndex);
    planet(false)->setCovenantIndex(owner->covenantIndex);
    world->maxHealth = 100;
    world->health = 0;
    world->recordKiller(risen);
    world->onPlanetDestroyed();
    EXPECT_EQ(world->covenantIndex, spare->covenantIndex);
    EXPECT_EQ(spare->getDefinitionName(), "Zombies");
    EXPECT_FALSE(spare->eliminated);
    EXPECT_EQ(owner->getTreaty(spare->covenantIndex), CovenantTreaty::War);
    EXPECT_TRUE(NewUndeadMark::isBorneBy(*world));
}

TEST_F(ActorPlanetEventsTest, APlanetIsDiscoveredOnce)
{
    Actor* world = planet(true);
    world->name = "Terra ^c001$$X$$";
    Player* player = connectPlayer("Ann", 2, 10.0f, 10.0f);

    world->use(player);
    EXPECT_EQ(world->flags & EntityFlags::GalaxyObject, 0u);
    const std::string expected =
        Game::buildMessageLine(MessageType::Personal,
                               makeLocKey("DiscoveredPlanet", "%s %s", escapePeerText(world->name).c_str(),
                                          "$$PlanetTypeTerran$$"),
                               1, 0, -1, -1);
    EXPECT_EQ(messagesAbout(linesOf(player), "DiscoveredPlanet"), std::vector<std::string>{expected});

    // Found is found: neither a use nor a click tells of it again.
    world->use(player);
    world->activate(player);
    EXPECT_EQ(messagesAbout(linesOf(player), "DiscoveredPlanet").size(), 1u);
}

TEST_F(ActorPlanetEventsTest, PlanetChestsEndTheLoopOnlyWhenLessThanCertain)
{
    settings.planetChestName = {"ChestCache", "ChestVault", "ChestCache"};
    settings.planetChestRequiredStatusEffect = {"", "EffectCloaked", ""};
    settings.planetChestText = {"$$CacheText$$", "$$VaultText$$", "$$SecondCacheText$$"};
    struct Case
    {
        float firstChance;
        bool cloaked;
        std::vector<std::string> texts; // the chest lines, in order, when the first draw succeeds
    };
    const Case cases[] = {
        {1.0f, false, {"CacheText", "SecondCacheText"}},           // certain: the loop goes on
        {1.0f, true, {"CacheText", "VaultText", "SecondCacheText"}}, // the vault only for the cloaked
        {0.5f, true, {"CacheText"}},                                 // found by chance: the end
    };
    for (const Case& c : cases)
    {
        settings.planetChestChance = {c.firstChance, 1.0f, 1.0f};
        Actor* world = planet(true);
        if (c.cloaked)
            world->addStatusEffectByName("EffectCloaked", world, 1, 0);
        Player* player = connectPlayer("Ann", 2, 10.0f, 10.0f);
        RandomSystem replay;
        replay.setState(0, random.getState(0));
        world->activate(player);

        std::vector<std::string> texts = c.texts;
        // Replayed: a first chance below 1 needs its draw; a miss goes on to the other chests.
        if (c.firstChance < 1.0f && !(c.firstChance > replay.nextFloat(0)))
            texts = {"VaultText", "SecondCacheText"};
        std::vector<std::string> seen;
        for (const std::string& line : linesOf(player))
            for (const char* key : {"CacheText", "VaultText", "SecondCacheText"})
                if (line.find(std::string("\"$$") + key) != std::string::npos)
                    seen.push_back(key);
        EXPECT_EQ(seen, texts) << "first chance " << c.firstChance << (c.cloaked ? " cloaked" : "");
        EXPECT_TRUE(messagesAbout(linesOf(player), "DiscoveredPlanet").empty()) << "a chest was found";
        game->deleteEntity(player, true);
    }
}

TEST_F(ActorPlanetEventsTest, TheTownHearsWhoDestroyedThePlanet)
{
    Actor* world = planet(false);
    world->name = "Terra";
    settings.monsterColor[MonsterRarity::Unique].code = "^c077";
    Actor* raider = monster("MonsterBrute", 1);
    raider->setCovenantIndex(owner->covenantIndex);
    std::string covenantName;
    game->getCovenantName(covenantName, owner->covenantIndex);
    Actor* king = monster("MonsterBruteKing", 1);
    king->rarity = MonsterRarity::Unique;
    Actor* brute = monster("MonsterBrute", 1);

    struct Case
    {
        const Entity* killer;
        std::string topic;
        std::string parameters;
    };
    const Case cases[] = {
        {raider, "PlanetDestroyedByRace", makeLocParams("%s %s", "Terra", escapePeerText(covenantName).c_str())},
        {king, "PlanetDestroyedByUniqueMonster",
         makeLocParams("%s %s%s%s", "Terra", "^c077", escapePeerText(king->getDisplayName(false)).c_str(), "^c145")},
        {brute, "PlanetDestroyedByNormalMonster", makeLocParams("%s %s", "Terra", "$$MonsterBrute$$")},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string parameters;
        EXPECT_EQ(world->planetDestructionNews(c.killer, parameters), c.topic);
        EXPECT_EQ(parameters, c.parameters) << c.topic;
    }
}

// A notable monster that turns on a covenant's planet is news to a player whose covenant knows that
// covenant, once; an ordinary monster is no news, and a planet nobody owns is never an opponent.
TEST_F(ActorPlanetEventsTest, ANotableMonsterTurningOnACovenantsPlanetIsNews)
{
    auto* own = new ActorCovenant();
    game->addCovenant(own);
    Player* player = connectPlayer("Ann", 2, 10.0f, 10.0f);
    player->setCovenantIndex(own->covenantIndex);
    owner->setTreaty(own->covenantIndex, CovenantTreaty::Peace);
    Actor* world = planet(false);
    world->setCovenantIndex(owner->covenantIndex);
    Actor* free = planet(false);
    for (Actor* each : {world, free})
        each->maxHealth = each->health = 50;
    Actor* brute = monster("MonsterBrute", 1);
    Actor* king = monster("MonsterBruteKing", 1);
    king->rarity = MonsterRarity::Unique; // as it is spawned
    const auto news = [&] { return messagesAbout(linesOf(player), "XMonsterAttackingPlanetYInZ").size(); };

    brute->addOpponent(world);
    ASSERT_EQ(brute->opponents.size(), 1u);
    EXPECT_EQ(news(), 0u) << "an ordinary monster";
    king->addOpponent(free);
    EXPECT_TRUE(king->opponents.empty());
    EXPECT_EQ(news(), 0u) << "nobody's planet";
    king->addOpponent(world);
    king->addOpponent(world);
    ASSERT_EQ(king->opponents.size(), 1u);
    EXPECT_EQ(news(), 1u) << "a unique monster, told once";
}

TEST_F(ActorPlanetEventsTest, ADestroyedPlanetLosesItsPeopleAndCovenantAndMayDegrade)
{
    settings.degradePlanetAfterDestroyedChance = 1.0f;
    settings.planetHealthMult = 50.0f;
    settings.difficultyPlanetHealthMult.fill(1.0f);
    Actor* world = planet(false);
    world->setCovenantIndex(owner->covenantIndex);
    world->setStat(CharacterStat::Population, 4000);
    world->setStat(CharacterStat::Food, 30);
    world->maxHealth = 100;
    world->health = 0;
    Actor* killer = monster("MonsterBrute", 1);
    killer->addEnhancementByName("EnhancementNewUndead", killer, 1);
    world->recordKiller(killer);
    // A ruin without the undead: no health, and the next ticks do not destroy it again.
    Actor* ruin = planet(false);
    ruin->setCovenantIndex(owner->covenantIndex);
    ruin->maxHealth = 100;
    ruin->health = 0;
    ruin->recordKiller(monster("MonsterBrute", 1));
    ruin->update(0.1f);
    ruin->update(0.1f);
    EXPECT_EQ(ruin->timesDestroyed, 1);
    EXPECT_EQ(ruin->monsterType, type("MonsterWorldBarren"));

    settings.degradePlanetAfterDestroyedChance = 1.0f;

    world->onPlanetDestroyed();
    EXPECT_EQ(world->covenantIndex, -1);
    EXPECT_TRUE(owner->eliminated) << "its only planet went";
    EXPECT_EQ(world->timesDestroyed, 1);
    EXPECT_EQ(world->getStat(CharacterStat::Food), 0);
    EXPECT_TRUE(world->hasStatusEffectNamed("EnhancementNewUndead")) << "undeath spreads to it";
    // The undead fill it (for no covenant) and their numbers are its health.
    EXPECT_EQ(world->getStat(CharacterStat::Population), 10000);
    EXPECT_GE(world->health, 1);
    // Degraded to the barren type of its own size (worse, as degrading goes).
    EXPECT_EQ(world->monsterType, type("MonsterWorldBarren"));
    EXPECT_EQ(world->planetType, settings.findPlanetType("PlanetTypeBarren"));
    EXPECT_EQ(world->getRecordedKiller(), nullptr) << "the next destruction is credited anew";

    // Only for the better when asked so: back to Terran, not to a worse type again.
    world->changePlanetType("PlanetTypeTerran", false, true, "", true);
    EXPECT_EQ(world->monsterType, type("MonsterWorldBarren"));
    world->changePlanetType("PlanetTypeTerran", true, false, "", true);
    EXPECT_EQ(world->monsterType, type("MonsterWorldTerran"));
}

TEST_F(ActorPlanetEventsTest, GuardsAndStationsDefendAndTheUndefendedAskForHelp)
{
    settings.starbaseDistanceFromPlanet = 10.0f;
    Actor* world = planet(false);
    world->maxHealth = world->health = 50;
    Actor* guard = monster("MonsterBrute", 1, 12.0f, 10.0f);
    guard->shipMission = ShipMission::Guard;
    Sentient::addFollower(-1, guard, world);
    EXPECT_TRUE(world->isDefended());
    guard->maxHealth = 10;
    guard->health = 0;
    EXPECT_FALSE(world->isDefended()) << "a dead guard guards nothing";

    // A follower asks its leader; the undefended living planet offers the quest, once per call.
    const int32_t before = quests();
    guard->requestProtection();
    EXPECT_EQ(quests(), before + 1);
    guard->health = 10;
    world->requestProtection();
    EXPECT_EQ(quests(), before + 1) << "defended";
}

TEST_F(ActorPlanetEventsTest, AHungryNpcEatsOnCreditOrStarvesOnce)
{
    settings.npcHungerPerSecond = 10.0f;
    settings.maxHunger = 100;
    settings.npcFoodCostMult = 1.0f;
    settings.minMoneyBase = settings.maxMoneyBase = 40.0f;
    settings.moneyChance = 1.0f;
    struct Case
    {
        int32_t money;
        float creditChance;
        bool eats;
        bool starves;
    };
    const int32_t price = game->moneyForLevel(3);
    ASSERT_GT(price, 0);
    const Case cases[] = {
        {price, 0.0f, true, false},     // pays
        {price - 1, 1.0f, true, false}, // on credit: into debt
        {price - 1, 0.0f, false, true}, // asks for help
    };
    for (const Case& c : cases)
    {
        Actor* npc = monster("MonsterHungry", 3);
        npc->position.zone = 0;
        npc->setStat(CharacterStat::Money, c.money);
        npc->setStat(CharacterStat::Hunger, 99);
        settings.foodOnCreditChance = c.creditChance;
        const int32_t before = quests();
        npc->updateHunger(1.0f);
        EXPECT_EQ(npc->getStat(CharacterStat::Hunger) == 0, c.eats) << c.money;
        EXPECT_EQ(npc->getStat(CharacterStat::Money), c.eats ? c.money - price : c.money);
        EXPECT_EQ(quests(), before + (c.starves ? 1 : 0));
        // Still hungry and still poor: nothing repeats.
        npc->updateHunger(1.0f);
        EXPECT_EQ(quests(), before + (c.starves ? 1 : 0));
    }
}
