// Secrets on a fixture level with two torches beside the secret: the table of night and torchlight
// conditions, the find recorded per difficulty with the secret level's monster level, a second
// activation by the same player, a world without a secret level, and an index other than 1.
#include "server/objects/Secret.h"

#include "server/objects/Gate.h"
#include "server/objects/Torch.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::EntityFixture;
using testing_support::SmallWorld;

// Level 3 is the secret level; monster levels set on it are recorded.
class SecretWorld : public SmallWorld
{
public:
    int32_t getSecretLevelIndex() const override { return secretLevel; }
    WorldPosition randomPositionInLevel(int32_t level) const override
    {
        WorldPosition p;
        p.zone = level;
        p.x = 10.0f;
        p.y = 10.0f;
        return p;
    }
    void setLevelMonsterLevel(int32_t level, int32_t monsterLevel) override
    {
        monsterLevels.push_back({level, monsterLevel});
    }
    int32_t worldDifficultyLevel() const override { return difficulty; }

    int32_t secretLevel = 3;
    int32_t difficulty = 0;
    std::vector<std::pair<int32_t, int32_t>> monsterLevels;
};

class SecretTest : public EntityFixture
{
protected:
    SecretTest()
    {
        g_worldServices = &secretWorld;
        settings.sunriseStart = 6.0f;
        settings.sunsetEnd = 20.0f;
        define(R"(
ObjectSecret { Type Object ModelName spot SecretIndex 1 }
ObjectSecretOdd { Type Object ModelName spot SecretIndex 2 }
TorchRed { Type Object ModelName torch LightColor "1 0.2 0.1" LightFalloff 10 }
TorchWhite { Type Object ModelName torch LightColor White LightFalloff 10 }
ObjectSecretGate { Type Object ModelName gate }
)");
        game->hours = 23.0;
    }
    ~SecretTest() override
    {
        game->reset();
        g_worldServices = &world;
    }

    Secret* placeSecret(const char* name = "ObjectSecret")
    {
        Secret* secret = place<Secret>(name, 2, 20.0f, 20.0f);
        secret->initForLevel(2);
        return secret;
    }

    SecretWorld secretWorld;
};

TEST_F(SecretTest, OpensOnlyAtNightByRedLightOfLitTorches)
{
    struct Case
    {
        double hours;
        const char* first;  // torch 30 from the secret; null: none
        bool firstLit;
        const char* second; // torch 40 from the secret
        bool secondLit;
        bool opens;
    };
    const Case cases[] = {
        {23.0, "TorchRed", true, nullptr, false, true},
        {2.0, "TorchRed", true, nullptr, false, true},
        {20.0, "TorchRed", true, nullptr, false, false}, // exactly SunsetEnd counts as day
        {6.0, "TorchRed", true, nullptr, false, false},  // exactly SunriseStart counts as day
        {12.0, "TorchRed", true, nullptr, false, false},
        {23.0, "TorchRed", true, "TorchWhite", true, false}, // a lit white torch blocks it
        {23.0, "TorchRed", true, "TorchWhite", false, true}, // an unlit one is ignored
        {23.0, "TorchRed", false, nullptr, false, false},    // no lit torch at all
        {23.0, nullptr, false, nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        game->reset();
        game->hours = c.hours;
        Secret* secret = placeSecret();
        if (c.first)
            place<Torch>(c.first, 2, 50.0f, 20.0f)->setLit(c.firstLit);
        if (c.second)
            place<Torch>(c.second, 2, 20.0f, 60.0f)->setLit(c.secondLit);
        EXPECT_EQ(secret->checkConditions(), c.opens) << (&c - cases);
    }
    // A torch farther than 100 is not looked at.
    game->reset();
    Secret* secret = placeSecret();
    place<Torch>("TorchRed", 2, 20.0f, 40.0f);
    place<Torch>("TorchWhite", 1, 60.0f, 60.0f);
    EXPECT_TRUE(secret->checkConditions());
}

TEST_F(SecretTest, TheFindSetsTheDifficultyBitAndTheSecretLevelsMonsterLevel)
{
    struct Case
    {
        int32_t difficulty;
        int32_t levelEnd; // DifficultyMonsterLevelEnd of that difficulty
        int32_t monsterLevel;
    };
    const Case cases[] = {{0, 0, 25}, {3, 0, 100}, {3, 60, 60}, {3, 120, 100}};
    for (const Case& c : cases)
    {
        game->reset();
        secretWorld.monsterLevels.clear();
        secretWorld.difficulty = c.difficulty;
        settings.difficultyMonsterLevelEnd[static_cast<size_t>(c.difficulty)] = c.levelEnd;
        Secret* secret = placeSecret();
        place<Torch>("TorchRed", 2, 30.0f, 20.0f);
        Player* player = connectPlayer("Ann", 2, 22.0f, 20.0f);
        secret->activate(player);
        EXPECT_EQ(player->getStat(CharacterStat::SpecificSecrets), 1 << c.difficulty) << (&c - cases);
        ASSERT_EQ(secretWorld.monsterLevels.size(), 1u) << (&c - cases);
        EXPECT_EQ(secretWorld.monsterLevels[0], std::make_pair(3, c.monsterLevel)) << (&c - cases);
        // The passage: a pair of secret gates, one at the secret, one in the secret level.
        std::vector<Gate*> gates;
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (auto* gate = dynamic_cast<Gate*>(game->getEntity(number)))
                gates.push_back(gate);
        ASSERT_EQ(gates.size(), 2u) << (&c - cases);
        EXPECT_EQ(gates[0]->gateType, GateType::Secret);
        EXPECT_EQ(gates[0]->getLinkedGate(), gates[1]);
        EXPECT_EQ(gates[1]->getLinkedGate(), gates[0]);
        EXPECT_EQ(gates[0]->position.zone + gates[1]->position.zone, 5) << "levels 3 and 2";
        // The same player finds the bit set: nothing more happens.
        secret->activate(player);
        EXPECT_EQ(secretWorld.monsterLevels.size(), 1u) << (&c - cases);
    }
}

TEST_F(SecretTest, NothingOpensWithoutASecretLevelOrForAnIndexOtherThanOne)
{
    place<Torch>("TorchRed", 2, 30.0f, 20.0f);
    Player* player = connectPlayer("Ann", 2, 22.0f, 20.0f);
    Secret* odd = placeSecret("ObjectSecretOdd");
    EXPECT_EQ(odd->secretIndex, 0);
    EXPECT_EQ(odd->statId, -1);
    odd->activate(player);
    EXPECT_TRUE(secretWorld.monsterLevels.empty());

    secretWorld.secretLevel = -1;
    placeSecret()->activate(player);
    EXPECT_TRUE(secretWorld.monsterLevels.empty());
    EXPECT_EQ(player->getStat(CharacterStat::SpecificSecrets), 0) << "the find is not recorded";
}
}
