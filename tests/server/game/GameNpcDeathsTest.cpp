// A town NPC's death: told once, by who killed it; the town turns on a killer of its own, every
// NPC's record of the dead one turns dead, the town takes up the news by the killer's kind, and
// the quests about the dead one fail however often it dies.
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Fixture with four NPCs from the town's own slots and one player, Ann, whose received lines are
// what the tests read. The reputation settings are fixed here, so the expected changes can be
// worked out by hand.
class NpcDeathsTest : public TownFixture
{
protected:
    NpcDeathsTest()
    {
        loadTown();
        settings.defaultNpcReputation = 50.0f;
        settings.fightKillOthersReputationChange = -1.0f;
        ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
        warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
        trader = townNpc(TownSlot::Trader, "NpcTrader");
        man = townNpc(TownSlot::Man, "NpcTownsman");
        woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    }

    // Counts Ann's lines that contain the part as a plain, case-sensitive substring; a line counts
    // once however often the part occurs in it. Counting does not use the lines up, so a later
    // count includes what earlier calls in the same test sent.
    int count(const std::string& part)
    {
        const std::vector<std::string> lines = linesOf(ann);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    Player* ann = nullptr;
    TownNpc* warmaster = nullptr;
    TownNpc* trader = nullptr;
    TownNpc* man = nullptr;
    TownNpc* woman = nullptr;
};
}

TEST_F(NpcDeathsTest, AKillerFromTownLosesTheStandingItsVictimHadAndTheDeathIsToldOnce)
{
    // The warmaster liked the trader 30 above a stranger: the killer loses 1 x 30 x 0.01.
    warmaster->changeReputationWith(trader, 30.0f);
    // The woman's standing is read first and the expectation is relative to it, so the test does
    // not depend on where that standing starts.
    const float before = warmaster->getReputationWith(woman);
    game->onNpcKilled(trader, woman, false);
    EXPECT_EQ(count("msg 3 \"$$XWasKilledByY~<"), 1);
    EXPECT_FLOAT_EQ(warmaster->getReputationWith(woman), before - 0.3f);
    // ASSERT rather than EXPECT, because the next line dereferences the record and a null would
    // crash the whole run.
    ASSERT_NE(warmaster->findReputationRecord(trader, false), nullptr);
    EXPECT_EQ(warmaster->findReputationRecord(trader, false)->status, ReputationRecord::Dead);

    // The same victim again, with deathReported still set from the first call. The shorter search
    // text below would also catch the line in another form, so a count of 1 rules out any second
    // report.
    game->onNpcKilled(trader, woman, false);
    EXPECT_EQ(count("XWasKilledByY"), 1) << "already reported";
}

TEST_F(NpcDeathsTest, TheLineFollowsTheVictimAndTheKiller)
{
    // A silent death prints nothing and does not use up the single report either: the next call,
    // for the same man, still tells it.
    game->onNpcKilled(man, nullptr, true);
    EXPECT_EQ(count("$$X"), 0) << "silent";
    game->onNpcKilled(man, nullptr, false);
    EXPECT_EQ(count("msg 3 \"$$XWanderingRecruitHasDied~<"), 1) << "neither quests nor wares";
    // A victim passed as its own killer counts as having no killer, so the plain line is used. The
    // trader also gets a different text from the townsman, who has neither quests nor wares.
    game->onNpcKilled(trader, trader, false);
    EXPECT_EQ(count("msg 3 \"$$XHasDied~<"), 1) << "its own doing";
    // The previous call set this flag for the trader; without clearing it the next death would
    // print no line and the count below would stay 0.
    trader->deathReported = false; // as a respawned trader
    game->onNpcKilled(trader, ann, false);
    EXPECT_EQ(count("msg 3 \"$$XWasKilledByY~<"), 1) << "by a player";
}

namespace
{
// Grief chats for both kinds of killer, on the dead NPC's own type and on every type.
std::string griefChat(const char* name, const char* topic, const char* text)
{
    // Builds one NpcChat entry as database text, for example ChatGriefOwn with DialogType
    // NpcKilledByNormalMonster and ChatText "$$GriefOwn$$". The level and reputation ranges run
    // from 0 to 100 and both chances are 1, so whether a chat is spoken is not left to a draw.
    return std::string(name) + "\n{\n\tType NpcChat\n\tDialogType " + topic +
           "\n\tMinLevel 0\n\tMaxLevel 100\n\tMinReputationLevel 0\n\tMaxReputationLevel 100\n\tChanceEachChat 1\n"
           "\tDynamic 1\n\tDynamicChance 1\n\tDynamicTimeLimit 30\n\tChatText \"" +
           text + "\"\n}\n";
}

// Pasted into the archetypes of the mourner and the guard but not the elder's, so Ulf has no grief
// chat of his own. It must stay above reactionEntries: strings at namespace scope in one file are
// constructed in the order they are defined, and the next one reads this one.
const std::string griefChats = "\tNpcChat ChatGriefOwn\n\tNpcChat ChatGriefOther\n\tNpcChat ChatGriefUniqueOwn\n"
                               "\tNpcChat ChatGriefUniqueOther\n";

// Each NPC reaches its kind through its archetype: Ylva and Ulf are Normal, Sten is Warmaster.
// Only Vorak is given a Rarity, which is what separates the unique-monster topics from the normal
// ones. Korr's 2.5 is the legend that the planet test expects.
const std::string reactionEntries =
    griefChat("ChatGriefOwn", "NpcKilledByNormalMonster", "$$GriefOwn$$") +
    griefChat("ChatGriefOther", "OtherNpcKilledByNormalMonster", "$$GriefOther$$") +
    griefChat("ChatGriefUniqueOwn", "NpcKilledByUniqueMonster", "$$GriefUniqueOwn$$") +
    griefChat("ChatGriefUniqueOther", "OtherNpcKilledByUniqueMonster", "$$GriefUniqueOther$$") +
    "ArchetypeMourner\n{\n\tBase ArchetypeTown\n\tNpcType Normal\n" + griefChats + "}\n" +
    "ArchetypeGuard\n{\n\tBase ArchetypeTown\n\tNpcType Warmaster\n" + griefChats + "}\n" +
    "ArchetypeElder\n{\n\tBase ArchetypeTown\n\tNpcType Normal\n\tGivesQuests 1\n}\n"
    "ArchetypeBeast\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n\tCanBeHurt 1\n}\n"
    "NpcMourner\n{\n\tBase TownType\n\tArchetype ArchetypeMourner\n\tName \"Ylva\"\n}\n"
    "NpcGuard\n{\n\tBase TownType\n\tArchetype ArchetypeGuard\n\tName \"Sten\"\n}\n"
    "NpcElder\n{\n\tBase TownType\n\tArchetype ArchetypeElder\n\tName \"Ulf\"\n}\n"
    "MonsterGnasher\n{\n\tBase TownType\n\tArchetype ArchetypeBeast\n\tName \"Gnasher\"\n}\n"
    "MonsterVorak\n{\n\tBase TownType\n\tArchetype ArchetypeBeast\n\tName \"Vorak\"\n\tRarity Legend\n}\n"
    "Korr\n{\n\tType Covenant\n\tName Korr\n\tLegendChangePlanetDestroyed 2.5\n}\n";

// A plain Actor that answers yes to isPlanet, so onEntityKilled can be given a planet without a
// planet definition.
class GameNpcDeathsPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// Ulf the elder (who gives quests), Ylva who mourns NPCs of her type and all others, Sten the
// guard who mourns only others, and Oskar the trader; Ann watches.
class NpcReactionsTest : public TownFixture
{
protected:
    NpcReactionsTest()
    {
        loadTown("\tMonsterLegendColor Red\n", reactionEntries);
        // The code that must appear in front of a Legend monster's name, as in ^c020Vorak^c145;
        // the closing ^c145 does not come from this setting.
        settings.monsterColor[MonsterRarity::Legend].code = "^c020";
        settings.defaultNpcReputation = 50.0f;
        // With both multipliers at 1 the change of -4 set below arrives unscaled, so Ylva goes
        // from 50 to 46 and, after a second death, to 42.
        settings.positiveHappinessMult = 1.0f;
        settings.negativeHappinessMult = 1.0f;
        settings.npcInViewDistance = 1000.0f;
        settings.npcKilledHappinessChangeInView = -4.0f;
        ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
        sten = townNpc(TownSlot::Warmaster, "NpcGuard");
        oskar = townNpc(TownSlot::Trader, "NpcTrader");
        ulf = townNpc(TownSlot::Man, "NpcElder");
        ylva = townNpc(TownSlot::Woman, "NpcMourner");
        ylva->setStat(CharacterStat::Happiness, 50);
    }

    // Makes a monster of the named type and enters it in the game on level 0. A missing type is
    // reported by name through EXPECT_NE, which does not stop the function, hence the null check
    // where the entry is taken.
    Actor* monster(const char* typeName)
    {
        auto* made = new Actor();
        const MonsterType* type = settings.findMonsterType(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        made->setEntry(type ? type->getEntry() : nullptr);
        made->initFromDefinition(type, 3, false);
        made->setPosition(at(0, 60.0f, 60.0f));
        // Its destination is the place where it stands, so it has nowhere to walk.
        made->setDestination(made->position);
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }

    // A quest about the NPC, as a quest that picks a random NPC makes it.
    Quest* questAbout(Actor* npc)
    {
        // The primary entity ties the quest to the NPC. No player is given to addQuest, so nobody
        // holds the quest and its failure removes it from the game.
        auto* quest = new Quest();
        quest->definition = &aboutNpc;
        quest->level = 1;
        quest->primaryEntity = npc;
        game->addQuest(quest, nullptr);
        return quest;
    }

    // The reaction lines queued, as "type text".
    std::vector<std::string> reactions() const
    {
        // The queue's order is kept, so comparing with a full list checks who speaks first as well
        // as what is said.
        std::vector<std::string> out;
        for (const NpcReactionLine& line : game->getNpcReactionLines())
            out.push_back(std::to_string(line.npcType) + " " + line.text);
        return out;
    }

    int count(const std::string& part)
    {
        const std::vector<std::string> lines = linesOf(ann);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    // The initialiser runs for each test's own fixture object, before the constructor body, so
    // questAbout can point every quest at this definition.
    QuestDefinition aboutNpc = [] {
        QuestDefinition d;
        d.pickRandomNpc = true;
        return d;
    }();
    Player* ann = nullptr;
    TownNpc* sten = nullptr;
    TownNpc* oskar = nullptr;
    TownNpc* ulf = nullptr;
    TownNpc* ylva = nullptr;
};
}

TEST_F(NpcReactionsTest, AMonstersKillIsTakenUpByTheVictimsKindAndThenByEveryone)
{
    game->onNpcKilled(ulf, monster("MonsterGnasher"), false);
    // The key has a small k in "Waskilled" and the search is case-sensitive, so the spelling
    // matters. An ordinary monster gets this "by a" form, with its name uncoloured.
    EXPECT_EQ(count("msg 3 \"$$XWaskilledByAY~<Ulf@@Gnasher@@>~$$\" 1 0 -1 -1"), 1);
    // Ylva shares Ulf's type and hears both topics; Sten, the guard, only the one for all.
    EXPECT_EQ(reactions(), (std::vector<std::string>{
                               std::to_string(NpcType::Normal) + " $$GriefOwn~<Gnasher@@>~$$",
                               std::to_string(NpcType::Warmaster) + " $$GriefOther~<Ulf@@Gnasher@@>~$$",
                               std::to_string(NpcType::Normal) + " $$GriefOther~<Ulf@@Gnasher@@>~$$",
                           }));
}

TEST_F(NpcReactionsTest, ALegendKillerIsNamedInItsRaritysColour)
{
    Actor* vorak = monster("MonsterVorak");
    game->onNpcKilled(oskar, vorak, false);
    EXPECT_EQ(count("msg 3 \"$$XWasKilledByY~<Oskar@@^c020Vorak^c145@@>~$$\" 1 0 -1 -1"), 1);
    game->onPlayerKilled(ann, vorak); // a player's death names the killer alike
    // The searched part begins at the separator before the killer and runs on into the town's
    // name, so the line about Oskar's death above does not match and the count covers Ann's death
    // alone.
    EXPECT_EQ(count("@@^c020Vorak^c145@@$$TownName$$@@>~$$\" 1 0 -1 -1"), 1);
    // Oskar's kind, the traders, has nobody left to mourn him by kind.
    EXPECT_EQ(reactions(), (std::vector<std::string>{
                               std::to_string(NpcType::Warmaster) + " $$GriefUniqueOther~<Oskar@@^c020Vorak^c145@@>~$$",
                               std::to_string(NpcType::Normal) + " $$GriefUniqueOther~<Oskar@@^c020Vorak^c145@@>~$$",
                           }));
}

TEST_F(NpcReactionsTest, OnlyChatMessagesSilenceTheDeathButNotTheTownsGrief)
{
    settings.sendOnlyChatMessages = true;
    // Makes Ylva's record of Ulf beforehand, so that there is one for his death to turn dead.
    ylva->findReputationRecord(ulf, true);
    game->onNpcKilled(ulf, monster("MonsterGnasher"), false);
    EXPECT_TRUE(linesOf(ann).empty());
    // The same three lines as when the death is announced: the setting holds back the message, not
    // the reactions.
    EXPECT_EQ(reactions().size(), 3u);
    EXPECT_EQ(ylva->getStat(CharacterStat::Happiness), 46);
    ASSERT_NE(ylva->findReputationRecord(ulf, false), nullptr);
    EXPECT_EQ(ylva->findReputationRecord(ulf, false)->status, ReputationRecord::Dead);
}

TEST_F(NpcReactionsTest, AnNpcKilledAgainIsNotToldAgainButItsQuestsFailAndTheTownGrieves)
{
    ylva->findReputationRecord(ulf, true);
    // The id is kept rather than the pointer, because the kill below removes the quest and the
    // pointer could no longer be used.
    const int32_t first = questAbout(ulf)->questId;
    game->onNpcKilled(ulf, ann, false);
    EXPECT_EQ(count("$$XWasKilledByY~<Ulf@@"), 1);
    EXPECT_EQ(game->getQuest(first), nullptr) << "failed and, held by nobody, removed";
    EXPECT_EQ(ylva->getStat(CharacterStat::Happiness), 46);

    const int32_t second = questAbout(ulf)->questId;
    // The first death left this at Dead. Clearing it makes the last check prove that the second
    // death sets it again, although that death is not reported.
    ylva->findReputationRecord(ulf, false)->status = 0;
    game->onNpcKilled(ulf, ann, false);
    EXPECT_EQ(count("XWasKilledByY"), 1) << "already reported";
    EXPECT_EQ(game->getQuest(second), nullptr);
    EXPECT_EQ(ylva->getStat(CharacterStat::Happiness), 42);
    EXPECT_EQ(ylva->findReputationRecord(ulf, false)->status, ReputationRecord::Dead);
}

TEST_F(NpcReactionsTest, APlanetThePlayersSideDestroysAddsItsCovenantsLegend)
{
    settings.buildCovenantDefinitionRegistry();
    auto* korr = new ActorCovenant();
    game->addCovenant(korr);
    korr->setDefinitionByName("Korr");
    auto* own = new PlayerCovenant();
    game->addCovenant(own);
    // Puts Ann on the player covenant's side. The index is read after addCovenant, which files the
    // covenant in the game's list.
    ann->covenantIndex = own->covenantIndex;
    auto* planet = spawn<GameNpcDeathsPlanet>(0, 50.0f, 50.0f);
    planet->covenantIndex = korr->covenantIndex;

    game->onEntityKilled(planet, monster("MonsterGnasher"));
    EXPECT_EQ(game->legendPoints, 0.0f) << "a monster's kill";
    // The same planet with a different killer: the earlier call added nothing, so the total is
    // exactly Korr's 2.5, a value a float holds without rounding.
    game->onEntityKilled(planet, ann);
    EXPECT_EQ(game->legendPoints, 2.5f);
}
