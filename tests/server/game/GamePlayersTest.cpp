// Players joining and leaving: the quests handed to every player, the start level's gate, the
// stashes, the keys the players share, a new world around the players and the registry's record
// of a player's death.
#include "definitions/QuestDefinition.h"
#include "server/objects/Item.h"
#include "server/player/PersistentWorld.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// A player that notes what the Game asks of its known gates and stashes.
class JoiningPlayer : public Player
{
public:
    // None of these overrides calls the base class, so joining and leaving only leave a trace in
    // the two lists. The stash calls share one list, which keeps their order.
    void setGateKnown(int32_t level) override { knownGates.push_back(level); }
    void createStashes() override { calls.push_back("createStashes"); }
    void removeStashes() override { calls.push_back("removeStashes"); }
    std::vector<int32_t> knownGates;
    std::vector<std::string> calls;
};

// Ada and Bo are connected for every test and start with nothing in their backpacks; a test that
// needs a newcomer joins one more. join() only connects the client, so the Game's own steps run
// when a test calls playerJoined().
class PlayersTest : public RulesFixture
{
protected:
    PlayersTest()
    {
        fillSettingsEnumerations();
        // Both item entries share these lines. The Key entry adds a KeyName, which makes it a key;
        // the Rock has none.
        const std::string item = "\tType Item\n\tItemType Other\n\tItemRequirement None\n\tItemTimer None\n"
                                 "\tDurabilityTiedToStat None\n";
        loadRules("\tCreateQuestTries 3\n",
                  "Key\n{\n" + item + "\tName \"Red key\"\n\tKeyName Red\n\tPickupText \"$$KeyFound$$\"\n}\n" +
                      "Rock\n{\n" + item + "\tName \"Rock\"\n}\n" +
                      "QuestNotice\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAutoGiveToPlayer 1\n}\n" +
                      "QuestHunt\n{\n\tType Quest\n\tQuestType ScoutLocation\n}\n");
        settings.buildQuestDefinitionRegistry();
        // Start 4 and count 2 make Main places 4 and 5 the key places. keyPlaces() has the same
        // range written out, so the two must change together.
        settings.inventoryKeysStart = 4;
        settings.inventoryNumKeys = 2;
        settings.shouldShareKeys = true;
        ada = join("Ada", 10.0f);
        bo = join("Bo", 20.0f);
    }

    JoiningPlayer* join(const std::string& name, float x)
    {
        auto* player = spawn<JoiningPlayer>(0, x, 10.0f);
        player->maxHealth = 10;
        player->health = 10;
        player->setStat(CharacterStat::Level, 5);
        player->getItems().setGroupSize(InventoryGroupIndex::Main, 8);
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
    }

    // A new item of the entry in the player's backpack place.
    Item* give(Player* player, const char* name, int32_t place)
    {
        auto* item = new Item();
        item->setEntry(entry(name));
        player->getItems().addItem(InventoryGroupIndex::Main, place, item, 0, false);
        return item;
    }

    // The entry names of the player's key places, "" for an empty one.
    std::vector<std::string> keyPlaces(const Player* player) const
    {
        std::vector<std::string> names;
        for (int32_t place = 4; place < 6; ++place)
        {
            const ItemBase* item = player->getItems().getItem(InventoryGroupIndex::Main, place);
            names.push_back(item ? item->getEntryName() : "");
        }
        return names;
    }

    JoiningPlayer* ada = nullptr;
    JoiningPlayer* bo = nullptr;
};

TEST_F(PlayersTest, AJoiningPlayerGetsTheQuestsForEveryoneKnowsTheStartGateAndHasItsStashes)
{
    // Both quests are open before Cy exists. They differ only in AutoGiveToPlayer, so a slot for
    // one and not for the other shows that playerJoined() goes by that setting.
    const Quest* notice = game->createRandomQuest(entry("QuestNotice"), nullptr, -1, false, false);
    const Quest* hunt = game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    ASSERT_TRUE(notice && hunt);
    JoiningPlayer* cy = join("Cy", 30.0f);
    game->playerJoined(cy);
    EXPECT_GE(cy->findQuestSlot(notice->questId), 0);
    EXPECT_LT(cy->findQuestSlot(hunt->questId), 0);
    EXPECT_EQ(cy->knownGates, std::vector<int32_t>{0});
    EXPECT_EQ(cy->boundLevel, 0) << "a new record binds it to the start level's gate";
    game->playerLeft(cy);
    EXPECT_EQ(cy->calls, (std::vector<std::string>{"createStashes", "removeStashes"}));
}

TEST_F(PlayersTest, AJoiningPlayerCopiesTheKeysOfTheOthersAsFarAsItsKeyPlacesReach)
{
    // Ada's key lies in place 0 and Bo's in 7 and 2, all outside the key places: the sharing looks
    // through the whole group of the others, not just through their places 4 and 5.
    give(ada, "Key", 0);
    give(ada, "Rock", 1);
    give(bo, "Key", 7);
    give(bo, "Key", 2);
    JoiningPlayer* cy = join("Cy", 30.0f);
    game->playerJoined(cy);
    // Three keys among the others, two key places: the third copy is deleted.
    EXPECT_EQ(keyPlaces(cy), (std::vector<std::string>{"Key", "Key"}));
    // Two items in the whole group, so the third copy did not slip into one of the six ordinary
    // places either.
    EXPECT_EQ(cy->getItems().countItems(InventoryGroupIndex::Main), 2);
    EXPECT_TRUE(linesOf(cy).empty()) << "no text for the joining player's copies";
    EXPECT_EQ(ada->getItems().countItems(InventoryGroupIndex::Main), 2) << "the others keep theirs";

    settings.shouldShareKeys = false;
    JoiningPlayer* di = join("Di", 40.0f);
    game->playerJoined(di);
    EXPECT_EQ(di->getItems().countItems(InventoryGroupIndex::Main), 0);
}

TEST_F(PlayersTest, APickedUpKeyGoesToEveryOtherPlayerThatHasRoom)
{
    Item* key = give(ada, "Key", 0);
    JoiningPlayer* cy = join("Cy", 30.0f);
    // Rocks fill places 4 and 5 while the other six stay empty: room for a shared key means a free
    // key place, not just a free backpack place.
    give(cy, "Rock", 4);
    give(cy, "Rock", 5);
    game->shareKeyWithPlayers(ada, key);
    EXPECT_EQ(keyPlaces(bo), (std::vector<std::string>{"Key", ""}));
    EXPECT_EQ(linesOf(bo), (std::vector<std::string>{"msg 2 \"$$KeyFound~<Red key@@>~$$\" 0 0 -1 -1"}));
    EXPECT_EQ(ada->getItems().countItems(InventoryGroupIndex::Main), 1) << "the picker gets no copy";
    EXPECT_TRUE(linesOf(cy).empty()) << "no room: the copy is deleted";

    // Something that opens no lock is not shared, nor anything while the settings keep keys.
    game->shareKeyWithPlayers(ada, give(ada, "Rock", 1));
    settings.shouldShareKeys = false;
    game->shareKeyWithPlayers(ada, key);
    // Bo still has key place 5 free, so the refusals come from the rock and from the setting, not
    // from a lack of room.
    EXPECT_EQ(bo->getItems().countItems(InventoryGroupIndex::Main), 1);
}

TEST_F(PlayersTest, TheRegistryRecordsAPlayersDeathAndItsKiller)
{
    struct Registry : PersistentWorld
    {
        void recordDeath(const Player* player, const Entity* killer) override { deaths.push_back({player, killer}); }
        std::vector<std::pair<const Player*, const Entity*>> deaths;
    } registry;
    // registry is a local of this test, so the global has to point back at the saved world before
    // the test ends.
    PersistentWorld* saved = g_persistentWorld;
    g_persistentWorld = &registry;
    game->onPlayerKilled(ada, bo);
    game->onPlayerKilled(bo, nullptr);
    game->onPlayerKilled(nullptr, bo);
    g_persistentWorld = saved;
    // Three calls, two records: a death without a killer is recorded with a null one, a call
    // without a player is not recorded.
    EXPECT_EQ(registry.deaths, (std::vector<std::pair<const Player*, const Entity*>>{{ada, bo}, {bo, nullptr}}));
}
}
