// The level sound banks: the bank of the local player's level runs each step once it has loaded
// (a bank still loading is tried again, the frame never waits), its base sound is switched only
// when the player enters a level whose bank has another one, and nothing runs while the level
// editor is active or the level has no bank.
#include "client/game/GameClient.h"

#include "core/ResourceSystem.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tools/EditorServices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace client_game_testing;

// The banks' base sounds by file name; what the client game asks of them as text.
class BankRecorder : public SoundServices
{
public:
    bool getLevelSoundBankBase(const ResourceHandle& bank, std::string& baseSoundName) override
    {
        const auto found = bases.find(bank.getName());
        if (found == bases.end())
            return false;
        baseSoundName = found->second;
        return true;
    }
    void updateLevelSoundBank(const ResourceHandle& bank, float) override { calls.push_back("update " + bank.getName()); }
    void startLevelSoundBankBase(const ResourceHandle& bank) override { calls.push_back("start " + bank.getName()); }
    void stopLevelSoundBankBase() override { calls.push_back("stop"); }
    std::map<std::string, std::string> bases;
    std::vector<std::string> calls;
};

class ActiveEditor : public LevelEditorServices
{
public:
    bool isActive() const override { return true; }
};

class GameClientSoundBanksTest : public ClientGameFixture
{
protected:
    GameClientSoundBanksTest() : savedResources(g_resourceSystem)
    {
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        g_soundServices = &banks;
        banks.bases = {{"Sounds/Levels/north.lsb", "wind.ogg"},
                       {"Sounds/Levels/south.lsb", "wind.ogg"},
                       {"Sounds/Levels/ice.lsb", "crackle.ogg"}};
        game.levelResourceHandles.resize(4);
        resources->request("Sounds/Levels/north.lsb", game.levelResourceHandles[0]);
        resources->request("Sounds/Levels/south.lsb", game.levelResourceHandles[1]);
        resources->request("Sounds/Levels/ice.lsb", game.levelResourceHandles[2]);
        // level 3 has no bank
    }
    ~GameClientSoundBanksTest() override
    {
        for (int32_t level = 0; level < 4; ++level)
            game.releaseLevelResource(level);
        resources.reset();
        g_resourceSystem = savedResources;
        g_levelEditorServices = nullptr;
    }
    void stepIn(int32_t level)
    {
        player.position.zone = level;
        game.updateLevelSoundBank(0.05f);
    }
    void loadAll()
    {
        while (resources->loadNext())
        {
        }
    }

    ResourceSystem* savedResources;
    std::unique_ptr<ResourceSystem> resources;
    BankRecorder banks;
};

TEST_F(GameClientSoundBanksTest, ALoadingBankIsTriedAgainAndASharedBaseSoundPlaysOn)
{
    stepIn(0);
    EXPECT_TRUE(banks.calls.empty()) << "still loading: nothing waits for it";
    loadAll();
    stepIn(0);
    stepIn(0);
    stepIn(1); // the same base sound next door
    stepIn(2);
    stepIn(3); // no bank: the base sound stays as it was
    stepIn(-1);
    EXPECT_EQ(banks.calls, (std::vector<std::string>{"update Sounds/Levels/north.lsb", "stop",
                                                     "start Sounds/Levels/north.lsb", "update Sounds/Levels/north.lsb",
                                                     "update Sounds/Levels/south.lsb", "update Sounds/Levels/ice.lsb",
                                                     "stop", "start Sounds/Levels/ice.lsb"}));
    EXPECT_EQ(game.currentBaseSoundName, "crackle.ogg");
}

TEST_F(GameClientSoundBanksTest, NothingRunsInTheEditorOutsideAGameOrWithoutAPlayerEntity)
{
    loadAll();
    ActiveEditor editor;
    g_levelEditorServices = &editor;
    stepIn(0);
    g_levelEditorServices = nullptr;
    client.inGame = false;
    stepIn(0);
    client.inGame = true;
    player.entityNumber = -1;
    stepIn(0);
    EXPECT_TRUE(banks.calls.empty());

    // A level that goes away lets its bank go.
    game.releaseLevelResource(0);
    game.releaseLevelResource(9);
    EXPECT_FALSE(game.levelResourceHandles[0].isSet());
}
}
