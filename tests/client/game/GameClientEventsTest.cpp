// The server's event lines and the party commands on the client: floating texts, timed bars and
// their ends, item timers, skill and item reuse (the item lines held back to the message's end),
// warps with their confirmation, kills and deaths, and the lines the party commands send.
#include "client/objects/InventoryClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/SkillListClient.h"
#include "definitions/SkillDefinition.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/model/SkillFixtures.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
// An object the player uses by clicking on it (InteractionCode 19).
class UsableObject : public EntityClient
{
public:
    int32_t getInteractionType(bool, bool) const override { return 19; }
};

class GameClientEventsTest : public ClientGameFixture
{
};

TEST_F(GameClientEventsTest, DamageLinesReachOnlyTheServersEntities)
{
    EntityClient* monster = addEntity(40);
    EntityClient* local = addEntity(GameClient::firstFakeEntity + 1);
    EXPECT_TRUE(server("dmg 40 25"));
    EXPECT_TRUE(server("dmg 40 ^c002+25"));
    for (const char* line : {"dmg -1 25", "dmg 4001 25", "dmg 4100 25", "dmg 3999 25", "timer 4001 3.0 3"})
        EXPECT_TRUE(server(line)) << line;
    ASSERT_EQ(monster->floatingTexts.size(), 2u);
    EXPECT_EQ(monster->floatingTexts[0].text, "25");
    EXPECT_EQ(monster->floatingTexts[0].kind, CombatTextKind::Damage);
    EXPECT_EQ(monster->floatingTexts[1].kind, CombatTextKind::Heal);
    EXPECT_TRUE(local->floatingTexts.empty()) << "the client's own entities are never a server line's";
    EXPECT_EQ(local->progressDuration, 0.0f);
}

// A bar starts over any entity; its end with a usable object targeted lets the object go, but
// only when a timed action was running; Resurrecting closes the death screen.
TEST_F(GameClientEventsTest, TimedBarsAndTheirEnds)
{
    auto* object = addEntity<UsableObject>(41);
    player.target = game.getEntityClient(41);

    EXPECT_TRUE(server("timer 7 0 0"));
    EXPECT_TRUE(player.targets.empty()) << "no timed action was running";

    EXPECT_TRUE(server("timer 7 3.0 3"));
    EXPECT_FLOAT_EQ(playerMirror->progressDuration, 3.0f);
    EXPECT_EQ(playerMirror->progressElapsed, 0.0f);
    EXPECT_EQ(playerMirror->progressKind, TimedAction::OpeningChest);
    EXPECT_TRUE(server("timer 7 0 0"));
    ASSERT_EQ(player.targets.size(), 1u);
    EXPECT_EQ(player.targets[0], nullptr);
    EXPECT_TRUE(player.cancels[0]);
    EXPECT_EQ(playerMirror->progressKind, TimedAction::None);

    // Another entity's bar never touches the player's target.
    player.target = game.getEntityClient(41);
    EXPECT_TRUE(server("timer 41 2.0 6"));
    EXPECT_TRUE(server("timer 41 0 0"));
    EXPECT_EQ(player.targets.size(), 1u);
    EXPECT_EQ(object->progressDuration, 0.0f);

    ui.shownMenu = "PlayerDead";
    EXPECT_TRUE(server("timer 7 12.5 8"));
    EXPECT_EQ(ui.popped, std::vector<std::string>{"PlayerDead"});
    EXPECT_FLOAT_EQ(playerMirror->progressDuration, 12.5f);
}

TEST_F(GameClientEventsTest, ItemTimersStartOnlyForTheirIndices)
{
    EXPECT_TRUE(server("itemTimer 4 45.0"));
    EXPECT_TRUE(server("itemTimer 3 12.5"));
    for (const char* line : {"itemTimer 0 9.0", "itemTimer 8 9.0", "itemTimer 12 5.0", "itemTimer -1 5.0"})
        EXPECT_TRUE(server(line)) << line;
    for (int32_t index = 0; index < PlayerClient::ItemTimerCount; ++index)
    {
        SCOPED_TRACE(index);
        const auto& timer = player.itemTimers[static_cast<size_t>(index)];
        const float expected = index == 4 ? 45.0f : (index == 3 ? 12.5f : 0.0f);
        EXPECT_EQ(timer.active, expected > 0.0f);
        EXPECT_FLOAT_EQ(timer.duration, expected);
        EXPECT_FLOAT_EQ(timer.remaining, expected);
    }
}

TEST_F(GameClientEventsTest, AWarpPlacesThePlayerAtOnceAndIsConfirmed)
{
    player.destination = {0, 50.0f, 50.0f};
    player.speed = 30.0f;
    EXPECT_TRUE(server("warp 2 100.0 200.0"));
    EXPECT_EQ(player.position.zone, 2);
    EXPECT_FLOAT_EQ(player.position.x, 100.0f);
    EXPECT_FLOAT_EQ(player.position.y, 200.0f);
    EXPECT_EQ(player.destination.zone, 2) << "no glide toward the old destination";
    EXPECT_FLOAT_EQ(player.destination.x, 100.0f);
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"warpConfirm 2 100.0 200.0"});

    EXPECT_TRUE(server("warpDir 270"));
    EXPECT_FLOAT_EQ(player.facing, -90.0f);
    EXPECT_FLOAT_EQ(playerMirror->facing, -90.0f);
}

// A kill counts in the profile only while one is loaded; the bestiary always counts.
TEST_F(GameClientEventsTest, KillsAndDeathsAreCounted)
{
    EXPECT_TRUE(server("kill 12"));
    EXPECT_TRUE(game.profileCounts.empty());
    game.profile = std::make_unique<UserProfile>();
    EXPECT_TRUE(server("kill 13"));
    EXPECT_TRUE(server("death 14"));
    using Count = std::pair<int32_t, bool>;
    EXPECT_EQ(game.profileCounts, (std::vector<Count>{{13, false}, {14, true}}));
    EXPECT_EQ(player.bestiary, (std::vector<Count>{{12, false}, {13, false}, {14, true}}));
}

// What each party command sends, with the target, the party member or the recruit record it needs.
TEST_F(GameClientEventsTest, PartyCommandsSendTheirLines)
{
    addEntity(50);
    addEntity(51);
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    player.party = {51};

    struct Case
    {
        const char* command;
        std::vector<std::string> lines;
    };
    const auto run = [&](const Case& c) {
        SCOPED_TRACE(c.command);
        client.dropAcknowledgedCommands(1 << 30);
        EXPECT_TRUE(commands.executeLocal(c.command, true));
        EXPECT_EQ(queuedLines(), c.lines);
    };
    // Without a target only the party-member commands send.
    for (const Case& c : {Case{"npcRecruit 1", {}}, Case{"npcDirectRemove", {}}, Case{"npcDirectKick", {}},
                          Case{"npcRemove 0", {"removeNpc 51"}}, Case{"clientForceFood 0", {"forceFood 51"}},
                          Case{"clientForcePotion 0", {"forcePotion 51"}}, Case{"npcRemove 1", {}}})
        run(c);
    player.target = game.getEntityClient(50);
    for (const Case& c : {Case{"npcRecruit 1", {"recruit 50 1"}}, Case{"npcRecruit 0", {"recruit 50 0"}},
                          Case{"npcDirectRemove", {"removeNpc 50"}}, Case{"npcDirectKick", {}},
                          Case{"npcDirectInvite", {}}})
        run(c);
    game.recruitEntities = {33, 50};
    for (const Case& c : {Case{"npcDirectKick", {"kickout 1"}}, Case{"npcDirectInvite", {"invite 1"}}})
        run(c);
    client.playerCovenant.reset();
    run({"npcDirectKick", {}});
}

// The skill's answer: the use that did not happen leaves it ready; the one that did starts its
// full cool-down; the server's reuse time replaces the client's.
class ItemAndSkillReuseTest : public GameClientEventsTest
{
protected:
    ItemAndSkillReuseTest() : loaded("Wait { Base Defaults ReuseTime 10 }\n")
    {
        g_gameSettings = &loaded.settings;
        skill = std::make_unique<SkillClient>();
        skill->definition = &loaded.skill("Wait");
        skill->fixedLevel = 1;
        skill->tree = 1;
        skill->place = 2;
        list.add(std::make_unique<SkillClient>(), 1, 2, &loaded.skill("Wait"));
        player.skills = &list;
        item.useSkill = skill.get();
    }
    ~ItemAndSkillReuseTest() override { g_gameSettings = savedSettings; }

    class TestList : public SkillListClient
    {
    public:
        SkillBase* add(std::unique_ptr<SkillBase> added, int32_t tree, int32_t place, const SkillDefinition* definition)
        {
            added->tree = tree;
            added->place = place;
            added->definition = definition;
            added->fixedLevel = 1;
            return appendSkill(std::move(added));
        }
    };
    class UsableItem : public ItemClient
    {
    public:
        SkillBase* getUseSkill() const override { return useSkill; }
        SkillBase* useSkill = nullptr;
    };

    GameSettings* savedSettings = g_gameSettings;
    skill_testing::LoadedSkills loaded;
    std::unique_ptr<SkillClient> skill;
    TestList list;
    UsableItem item;
};

TEST_F(ItemAndSkillReuseTest, UsedSkillStartsTheFullCooldownOnlyWhenUsed)
{
    const SkillBase* treeSkill = list.findByTreeAndIndex(1, 2);
    ASSERT_NE(treeSkill, nullptr);
    EXPECT_TRUE(server("usedSkill 1 2 0"));
    EXPECT_FALSE(treeSkill->cooldown.active);
    EXPECT_TRUE(server("usedSkill 1 2 1"));
    EXPECT_TRUE(treeSkill->cooldown.active);
    EXPECT_FLOAT_EQ(treeSkill->cooldown.remaining, 10.0f);
    EXPECT_FLOAT_EQ(treeSkill->cooldown.duration, 10.0f);
    EXPECT_TRUE(server("usedSkill 0 9 1")) << "no skill there: nothing happens";
}

// "usedItem" waits for the end of its message, so the item the same message brings is there; a
// line of a message the session abandoned never runs.
TEST_F(ItemAndSkillReuseTest, ItemLinesRunAfterTheirMessage)
{
    client.runServerCommands({{1, "usedItem 0 3 1"}, {1, "itemReuseTime 0 3 4.5"}});
    EXPECT_FALSE(skill->cooldown.active) << "held back";
    player.inventory->setGroupSize(0, 8);
    player.inventory->placeItem(3, 0, &item, 0, true); // the player data of the same message
    client.runDeferredCommands();
    EXPECT_TRUE(skill->cooldown.active);
    EXPECT_FLOAT_EQ(skill->cooldown.remaining, 4.5f) << "the server's reuse time came last";
    EXPECT_FLOAT_EQ(skill->cooldown.duration, 4.5f);

    skill->cooldown = {};
    client.runServerCommands({{2, "usedItem 0 3 1"}});
    client.dropLocalPlayer();
    client.localPlayer = &player;
    client.runDeferredCommands();
    EXPECT_FALSE(skill->cooldown.active) << "abandoned with its session";
    player.inventory->removeItem(3, 0);
}
}
