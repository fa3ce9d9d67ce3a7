// Clicks and the current action of the local player: the action switch opens and closes its
// menus and refuses a vendor with an enemy near; a click on a living enemy with the basic skill
// ready sends one "useSkill" line with the pointer's world point, and out of range it waits as an
// attack until the ship is in range; a click on empty ground moves only with basic mouse moves on.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/SkillListClient.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/RendererServices.h"
#include "net/ClientSystem.h"
#include "tests/model/SkillFixtures.h"
#include "tests/server/player/PlayerFixture.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const clickDefinitions = R"(
SkillShot	{ Base Defaults BasicSkill 1 CanAutoAttack 1 NeedsEnemy 1 MaxRange 10 }
SkillBlast	{ Base Defaults CanAutoAttack 1 NeedsEnemy 1 MaxRange 10 Power 5 }
SkillBreakOff	{ Base Defaults BasicSkill 1 StopAttacking 1 ItemRequirement WeaponBow }
SkillMend	{ Base Defaults BasicSkill 1 NeedsFriend 1 }
TreeGunnery	{ Type SkillTree Skill SkillShot Skill SkillBlast }
TreeHull	{ Type SkillTree Skill SkillBreakOff }
TreeEngines	{ Type SkillTree Skill SkillMend }
ClassGunner	{ Type Class Name "$$ClassGunner$$" SkillTree TreeGunnery SkillTree TreeHull SkillTree TreeEngines
		  ItemRequirement WeaponDagger }
Raider		{ Type MonsterType }
Trader		{ Type Actor }
)";

// A mirror whose click answer, friendship and life the test sets.
class ClickedEntity : public EntityClient
{
public:
    int32_t getInteractionType(bool, bool) const override { return interaction; }
    bool isFriendly() const override { return friendly; }
    int32_t interaction = 0;
    bool friendly = false;
};

// The client session with the entity under the pointer and the pause the test sets.
class PointingClient : public ClientSystem
{
public:
    EntityClient* pickEntityAt(float, float, const EntityBase*, bool) const override { return pointed; }
    bool isPaused() const override { return paused; }
    EntityClient* pointed = nullptr;
    bool paused = false;
};

class RecordingMenus : public UIServices
{
public:
    void pushMenuByName(const std::string& name) override { log.push_back("push " + name); }
    void popMenuByName(const std::string& name) override { log.push_back("pop " + name); }
    void setMenuVisible(const std::string& name, bool visible) override
    {
        log.push_back((visible ? "show " : "hide ") + name);
    }
    EntityBase* getEntityUnderPointer() override { return portrait; }
    std::vector<std::string> log;
    EntityBase* portrait = nullptr; // the entity of the widget under the pointer
};

class PlayerClientTargetRecordingScreen : public RendererServices
{
public:
    void showTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool) override
    {
        events.push_back(formatString("%s %g %g %g %d", text.c_str(), x, y, seconds, kind));
    }
    std::vector<std::string> events;
};

class PlayerClientTargetTest : public player_testing::PlayerFixture
{
protected:
    PlayerClientTargetTest()
        : PlayerFixture(std::string(skill_testing::skillDefaults) + clickDefinitions), savedGameClient(g_gameClient),
          savedClientSystem(g_clientSystem), savedVars(g_userVarSystem), savedUi(g_uiServices),
          savedScreen(g_rendererServices), savedInput(g_inputSystem)
    {
        g_inputSystem = &input;
        input.setVirtualMousePosition(200, 150);
        settings.buildSkillTreeRegistry();
        settings.buildCharacterClassRegistry();
        g_gameClient = &gameClient;
        g_clientSystem = &client;
        g_userVarSystem = &vars;
        g_uiServices = &menus;
        g_rendererServices = &screen;
        gameClient.entities.resize(16);
        player = std::make_unique<PlayerClient>();
        client.localPlayer = player.get();
        player->position = {0, 10.0f, 10.0f, true};
        player->destination = player->position;
        player->entityNumber = 0;
        for (int32_t i = 0; settings.getCharacterClass(i); ++i)
            if (settings.getCharacterClass(i)->getEntryName() == "ClassGunner")
                player->stats.set(CharacterStat::Class, i);
        player->skillList->rebuild(player.get(), player->getCharacterClass());
    }
    ~PlayerClientTargetTest() override
    {
        client.localPlayer = nullptr;
        client.buttonCapture = nullptr;
        player.reset();
        gameClient.entities.clear();
        g_inputSystem = savedInput;
        g_rendererServices = savedScreen;
        g_uiServices = savedUi;
        g_userVarSystem = savedVars;
        g_clientSystem = savedClientSystem;
        g_gameClient = savedGameClient;
    }

    ClickedEntity* mirror(int32_t number, const char* entryName, float x, float y, int32_t interaction)
    {
        auto made = std::make_unique<ClickedEntity>();
        made->setEntry(entry(entryName));
        made->entityNumber = number;
        made->position = {0, x, y, true};
        made->destination = made->position;
        made->maxHealth = 10;
        made->health = 10;
        made->interaction = interaction;
        ClickedEntity* raw = made.get();
        gameClient.entities[static_cast<size_t>(number)] = std::move(made);
        return raw;
    }
    std::vector<std::string> queued() const
    {
        std::vector<std::string> lines;
        for (const QueuedCommand& command : client.getCommandQueue())
            lines.push_back(command.line);
        return lines;
    }

    GameClient* savedGameClient;
    ClientSystem* savedClientSystem;
    UserVarSystem* savedVars;
    UIServices* savedUi;
    RendererServices* savedScreen;
    InputSystem* savedInput;
    InputSystem input;
    GameClient gameClient;
    PointingClient client;
    UserVarSystem vars;
    RecordingMenus menus;
    PlayerClientTargetRecordingScreen screen;
    std::unique_ptr<PlayerClient> player;
};

// The action switch: a talking vendor that gives quests opens "VendorMenuWithQuests" and closing
// the action pops the vendor's menus; asking again without force changes nothing; a pick-up
// queues its command and never stays current.
TEST_F(PlayerClientTargetTest, ActionSwitchOpensAndClosesTheMenus)
{
    ClickedEntity* vendor = mirror(3, "Trader", 30.0f, 10.0f, 22);
    vendor->talks = true;
    vendor->givesQuests = true;
    player->setTarget(vendor, false);

    EXPECT_TRUE(player->chooseNpcMenu(22, false));
    EXPECT_EQ(menus.log, std::vector<std::string>{"push VendorMenuWithQuests"});
    menus.log.clear();
    player->chooseNpcMenu(22, false);
    EXPECT_TRUE(menus.log.empty()) << "the same action again without force";
    player->chooseNpcMenu(0, false);
    EXPECT_EQ(menus.log, (std::vector<std::string>{"pop Buy-sell", "pop VendorMenu", "pop VendorMenuWithQuests",
                                                   "hide BagControl", "pop GetQuest"}));
    EXPECT_EQ(player->actionCode, 0);

    player->chooseNpcMenu(23, false);
    EXPECT_EQ(player->actionCode, 0);
    EXPECT_EQ(queued(), std::vector<std::string>{"pickupEntity 3"});
}

// Next to the target: at rest, the gap below "NextToDistance" (equal is not), and the target in
// sight; behind a wall the player is not next to it however close.
TEST_F(PlayerClientTargetTest, NextToTheTargetMeansAtRestCloseAndInSight)
{
    settings.nextToDistance = 20.0f;
    ClickedEntity* vendor = mirror(3, "Trader", 29.0f, 10.0f, 22);
    EXPECT_FALSE(player->isNextToTarget()) << "no target";
    player->setTarget(vendor, false);
    EXPECT_TRUE(player->isNextToTarget());
    player->reachedWaypoint = false;
    EXPECT_FALSE(player->isNextToTarget()) << "still on its way";
    player->reachedWaypoint = true;

    struct WalledGame : GameClient
    {
        bool isCellVisible(const WorldPosition&) const override { return false; }
    } walled;
    g_gameClient = &walled;
    EXPECT_FALSE(player->isNextToTarget());
    g_gameClient = &gameClient;

    vendor->position.x = 30.0f;
    EXPECT_FALSE(player->isNextToTarget()) << "a gap of exactly 20";
}

// An attackable monster 150 units away: the vendor is refused with the notice at (320, 100) for
// 5 seconds under text-event id 2, and the old action stays.
TEST_F(PlayerClientTargetTest, VendorRefusedWithAnEnemyNear)
{
    ClickedEntity* vendor = mirror(3, "Trader", 30.0f, 10.0f, 22);
    mirror(4, "Raider", 160.0f, 10.0f, 2)->inanimate = false;
    player->setTarget(vendor, false);
    player->actionCode = 5;
    EXPECT_FALSE(player->chooseNpcMenu(22, false));
    EXPECT_EQ(player->actionCode, 5);
    EXPECT_EQ(screen.events, std::vector<std::string>{"$$EnemiesTooClose$$ 320 100 5 2"});
    EXPECT_TRUE(menus.log.empty());
}

// A left click on a living enemy in range queues exactly one "useSkill 0 0 <number> <zone> <x>
// <y>" with the pointer's world point; out of range the click turns into an attack with the
// skill waiting, nothing is sent, and the wait ends with the line once the ship is in range.
TEST_F(PlayerClientTargetTest, ClickOnAnEnemyUsesTheBasicSkill)
{
    ClickedEntity* enemy = mirror(4, "Raider", 15.0f, 10.0f, 2);
    client.pointed = enemy;
    const WorldPosition point = client.screenToWorld(200.0f, 150.0f, false);
    EXPECT_TRUE(player->handleButton(0, true, 200, 150));
    EXPECT_EQ(queued(), std::vector<std::string>{formatString("useSkill 0 0 4 %d %f %f", point.zone, point.x, point.y)});
    EXPECT_EQ(player->getTarget(), enemy);
    EXPECT_TRUE(client.buttonCapture) << "the held left button captures the mouse";
    player->handleButton(0, false, 200, 150);
    EXPECT_FALSE(client.buttonCapture);

    client.dropAcknowledgedCommands(1000);
    enemy->position = enemy->destination = {0, 40.0f, 10.0f, true};
    player->setTarget(nullptr, true);
    player->handleButton(0, true, 0, 0);
    player->handleButton(0, false, 0, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(player->actionCode, 2);
    EXPECT_EQ(player->pendingSkill, (std::array<int32_t, 2>{0, 0}));

    player->updatePendingSkill();
    EXPECT_TRUE(queued().empty()) << "still out of range";
    player->position = {0, 35.0f, 10.0f, true};
    player->updatePendingSkill();
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_EQ(player->pendingSkill, (std::array<int32_t, 2>{-1, -1}));
}

// What a use slot's key asks of the player: the power for the skill (none without it), the basic
// attack's place, and the use on the entity under the pointer, which becomes the target and gets
// one "useSkill" line; with nothing under the pointer the skill goes at the pointer, on the
// target the player chose. Neither may be a silent no-op: the key is the player's way to fight.
TEST_F(PlayerClientTargetTest, AUseSlotsKeyUsesItsSkillOnTheEntityUnderThePointer)
{
    const SkillBase* blast = player->getSkill(0, 1);
    ASSERT_NE(blast, nullptr);
    player->stats.set(CharacterStat::Power, 0);
    EXPECT_FALSE(player->canUseSkill(blast));
    EXPECT_FALSE(player->canUseSkill(nullptr));
    player->stats.set(CharacterStat::Power, 50);
    EXPECT_TRUE(player->canUseSkill(blast));
    int32_t tree = -1;
    int32_t place = -1;
    player->getBasicAttackSkill(tree, place);
    EXPECT_EQ(tree, 0);
    EXPECT_EQ(place, 0);

    ClickedEntity* enemy = mirror(4, "Raider", 15.0f, 10.0f, 2);
    const WorldPosition point = client.screenToWorld(200.0f, 150.0f, false);
    const std::string line = formatString("useSkill 0 0 4 %d %f %f", point.zone, point.x, point.y);
    player->useSkillOn(0, 0, enemy);
    EXPECT_EQ(queued(), std::vector<std::string>{line});
    EXPECT_EQ(player->getTarget(), enemy);

    client.dropAcknowledgedCommands(1000);
    player->useSkillAtCursor(0, 0);
    EXPECT_EQ(queued(), std::vector<std::string>{line});
}

// The entity the player interacts with, which the skill keys aim at and whose bags the stash
// slots show: its target while that lives (an object without health, a stash, never dies); the
// entity under the pointer stands in only when asked for and there is no such target; a target
// that died or was removed is none.
TEST_F(PlayerClientTargetTest, TheInteractionEntityIsTheLivingTargetOrWhenAskedTheHoveredOne)
{
    ClickedEntity* enemy = mirror(4, "Raider", 15.0f, 10.0f, 2);
    ClickedEntity* stash = mirror(5, "Trader", 12.0f, 10.0f, 10);
    stash->maxHealth = 0;
    stash->health = 0;
    ClickedEntity* hovered = mirror(6, "Trader", 20.0f, 10.0f, 22);
    EXPECT_EQ(player->getInteractionEntity(false), nullptr) << "no target";
    EXPECT_EQ(player->getInteractionEntity(true), nullptr) << "nothing under the pointer either";

    player->hoverEntity = hovered;
    EXPECT_EQ(player->getInteractionEntity(false), nullptr) << "the hovered one only when asked";
    EXPECT_EQ(player->getInteractionEntity(true), hovered);

    player->setTarget(enemy, false);
    EXPECT_EQ(player->getInteractionEntity(false), enemy);
    EXPECT_EQ(player->getInteractionEntity(true), enemy) << "the target comes before the hovered one";
    enemy->health = 0;
    EXPECT_EQ(player->getInteractionEntity(false), nullptr) << "a dead target";
    EXPECT_EQ(player->getInteractionEntity(true), hovered);
    hovered->health = 0;
    EXPECT_EQ(player->getInteractionEntity(true), nullptr) << "a dead hovered one";

    player->setTarget(stash, false);
    EXPECT_EQ(player->getInteractionEntity(false), stash) << "an object without health is no dead one";
    gameClient.entities[5].reset();
    EXPECT_EQ(player->getInteractionEntity(false), nullptr) << "a removed target";
}

// A click on empty ground moves the ship only with ui_allowBasicMouseMove set.
TEST_F(PlayerClientTargetTest, GroundClickMovesOnlyWithBasicMouseMove)
{
    player->stats.set(CharacterStat::Movement, 10);
    EXPECT_TRUE(player->handleButton(0, true, 100, 100));
    EXPECT_FALSE(player->isMoving);
    player->handleButton(0, false, 100, 100);

    vars.setInt("ui_allowBasicMouseMove", 1);
    EXPECT_TRUE(player->handleButton(0, true, 100, 100));
    EXPECT_TRUE(player->isMoving);
    EXPECT_TRUE(WorldPosition::equals(player->moveDestination, client.screenToWorld(100.0f, 100.0f, false)));
    player->handleButton(0, false, 100, 100);
}

// The reported action: 31 with the target's place taken by the selected covenant while the paused
// relations menu talks to one; the target's number otherwise.
TEST_F(PlayerClientTargetTest, InputReportsTheTargetOrTheCovenant)
{
    ClickedEntity* vendor = mirror(3, "Trader", 30.0f, 10.0f, 22);
    player->setTarget(vendor, false);
    player->talkingToCovenant = true;
    gameClient.selectedCovenant = 6;
    EXPECT_EQ(player->getActionCode(), 0) << "not paused";
    EXPECT_EQ(player->getInputTargetEntity(), 3);
    client.paused = true;
    EXPECT_EQ(player->getActionCode(), 31);
    EXPECT_EQ(player->getInputTargetEntity(), 6);
}

// A thrown item's click sends the world point and ends the mode; a filled one's names the entity
// under the pointer and ends the mode too, also when nothing is there.
TEST_F(PlayerClientTargetTest, ThrowAndFillClicksAimTheItem)
{
    gameClient.throwItemMode = true;
    gameClient.throwGroup = 2;
    gameClient.throwPlace = 5;
    const WorldPosition point = client.screenToWorld(200.0f, 150.0f, false);
    EXPECT_TRUE(player->handleButton(0, true, 200, 150));
    EXPECT_FALSE(gameClient.throwItemMode);
    EXPECT_EQ(queued(), std::vector<std::string>{formatString("ThrowObject 2 5 %d %d %d", point.zone,
                                                              static_cast<int32_t>(point.x), static_cast<int32_t>(point.y))});
    EXPECT_FALSE(player->isMoving) << "the click is used up";

    client.dropAcknowledgedCommands(1000);
    gameClient.fillItemMode = true;
    gameClient.fillGroup = 3;
    gameClient.fillPlace = 1;
    EXPECT_TRUE(player->handleButton(0, true, 200, 150));
    EXPECT_FALSE(gameClient.fillItemMode);
    EXPECT_TRUE(queued().empty()) << "nothing to fill under the pointer";
    gameClient.fillItemMode = true;
    client.pointed = mirror(6, "Trader", 30.0f, 10.0f, 22);
    EXPECT_TRUE(player->handleButton(0, true, 200, 150));
    EXPECT_EQ(queued(), std::vector<std::string>{"FillObject 3 1 6"});
    EXPECT_EQ(player->getTarget(), nullptr) << "the fill picks no target";
}

// A StopAttacking skill on its way refuses a new attack until the server answers; a new world
// forgets every use sent into the old one.
TEST_F(PlayerClientTargetTest, AStopAttackingSkillOnItsWayRefusesTheAttack)
{
    player->setTarget(mirror(4, "Raider", 15.0f, 10.0f, 2), false);
    auto* breakOff = dynamic_cast<SkillClient*>(player->getSkill(1, 0));
    ASSERT_NE(breakOff, nullptr);
    breakOff->pending = true;
    EXPECT_FALSE(player->chooseNpcMenu(2, false));
    EXPECT_EQ(player->actionCode, 0);
    breakOff->pending = false;
    EXPECT_TRUE(player->chooseNpcMenu(2, false));
    EXPECT_EQ(player->actionCode, 2);

    breakOff->pending = true;
    player->resetForNewWorld();
    EXPECT_FALSE(breakOff->pending);
}

// A NeedsFriend skill names the party member whose portrait is under the pointer, and no one
// for a portrait of someone outside the party.
TEST_F(PlayerClientTargetTest, AFriendlySkillAimsAtThePortraitUnderThePointer)
{
    ClickedEntity* wingman = mirror(5, "Trader", 30.0f, 10.0f, 8);
    ClickedEntity* stranger = mirror(6, "Trader", 40.0f, 10.0f, 5);
    player->party = {5};
    const WorldPosition point = client.screenToWorld(200.0f, 150.0f, false);
    menus.portrait = wingman;
    player->useSkill(2, 0, nullptr);
    menus.portrait = stranger;
    player->useSkill(2, 0, nullptr);
    EXPECT_EQ(queued(), (std::vector<std::string>{formatString("useSkill 2 0 5 %d %f %f", point.zone, point.x, point.y),
                                                  formatString("useSkill 2 0 -1 %d %f %f", point.zone, point.x, point.y)}));
}

// The player's own answers: item requirements from the class or a skill with a level, attacks on
// enemies only, a friendly NPC of its covenant as target, and the item timers' time left.
TEST_F(PlayerClientTargetTest, ThePlayersOwnRules)
{
    EXPECT_TRUE(player->meetsItemRequirement(ItemRequirement::None));
    EXPECT_TRUE(player->meetsItemRequirement(ItemRequirement::WeaponDagger)) << "the class";
    EXPECT_TRUE(player->meetsItemRequirement(ItemRequirement::WeaponBow)) << "a skill with a level";
    EXPECT_FALSE(player->meetsItemRequirement(ItemRequirement::Shield));

    ClickedEntity* enemy = mirror(4, "Raider", 15.0f, 10.0f, 2);
    ClickedEntity* crew = mirror(5, "Trader", 30.0f, 10.0f, 9);
    EXPECT_TRUE(player->canAttack(enemy));
    EXPECT_FALSE(player->canAttack(crew));
    EXPECT_FALSE(player->canAttack(nullptr));

    crew->npc = true;
    crew->setCovenantIndex(3);
    player->setTarget(crew, false);
    EXPECT_FALSE(player->isTargetingFriendlyNpc()) << "the player belongs to no covenant";
    player->setCovenantIndex(3);
    EXPECT_TRUE(player->isTargetingFriendlyNpc());
    player->setTarget(enemy, false);
    EXPECT_FALSE(player->isTargetingFriendlyNpc());

    player->startItemTimer(4, 45.0f);
    EXPECT_EQ(player->getItemTimerLeft(4), 45.0f);
    EXPECT_EQ(player->getItemTimerLeft(0), 0.0f);
    EXPECT_EQ(player->getItemTimerLeft(8), 0.0f);
}

// Each step the entity under the pointer becomes the hovered one; a held left button steers
// toward the pointer, and one that repeats on its target clicks it again.
TEST_F(PlayerClientTargetTest, HeldButtonsRepeatOrSteerEachStep)
{
    ClickedEntity* enemy = mirror(4, "Raider", 15.0f, 10.0f, 2);
    client.pointed = enemy;
    player->updateHover();
    EXPECT_EQ(player->getHoverEntity(), enemy);

    player->stats.set(CharacterStat::Movement, 10);
    client.pointed = nullptr;
    vars.setInt("ui_allowBasicMouseMove", 1);
    player->handleButton(0, true, 200, 150);
    input.setVirtualMousePosition(260, 120);
    player->updateHeldButtons();
    EXPECT_TRUE(WorldPosition::equals(player->moveDestination, client.screenToWorld(260.0f, 120.0f, false)));
    player->handleButton(0, false, 260, 120);

    client.pointed = enemy;
    player->handleButton(0, true, 260, 120);
    ASSERT_EQ(queued().size(), 1u);
    player->updateHeldButtons();
    EXPECT_EQ(queued().size(), 2u) << "the held click on the target repeats";
    player->handleButton(0, false, 260, 120);
    player->updateHeldButtons();
    EXPECT_EQ(queued().size(), 2u);
}
}
