// A client entity's status effects follow the updates: the same definition and source value keep
// their object, another source value is another effect, entries that are no status effect or
// monster enhancement (or no entry at all) make none, and the client's looks are read.
#include "client/objects/StatusEffectClient.h"

#include "client/objects/EntityClient.h"
#include "core/Database.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const effectDefinitions = R"(
EffectStasis
{
	Type			StatusEffect
	VictimShader		Shaders/stasis
	FreezeAnim		1
	HideIcon		1
}
EffectCloakedHull
{
	Type			StatusEffect
	Hide			1
}
EnhancementArmoured
{
	Type			MonsterEnhancement
}
EnhancementArmouredGreater
{
	Base			EnhancementArmoured
}
Wrench
{
	Type			Item
}
)";

class StatusEffectClientTest : public player_testing::PlayerFixture
{
protected:
    StatusEffectClientTest() : PlayerFixture(effectDefinitions) {}
    int32_t id(const char* name) { return static_cast<int32_t>(database.findEntry(name)->id()); }
    // One update listing the effects (definition id, source value, value).
    void update(EntityClient& entity, const std::vector<std::array<int32_t, 3>>& effects)
    {
        entity.unconfirmStatusEffects();
        for (const auto& effect : effects)
            entity.refreshStatusEffect(effect[0], effect[1], static_cast<float>(effect[2]));
        entity.removeUnconfirmedStatusEffects();
    }
};

TEST_F(StatusEffectClientTest, EffectsAreKeptByDefinitionAndSourceValue)
{
    EntityClient entity;
    update(entity, {{id("EffectStasis"), 1, 30}, {id("EffectStasis"), 2, 10}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 2u);
    const StatusEffectClient* first = entity.statusEffectObjects[0].get();
    EXPECT_TRUE(first->freezeAnimation);
    EXPECT_TRUE(first->hideIcon);
    EXPECT_EQ(first->victimShader, "Shaders/stasis");

    update(entity, {{id("EffectStasis"), 1, 25}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 1u);
    EXPECT_EQ(entity.statusEffectObjects[0].get(), first) << "the same pair keeps its object";
    EXPECT_EQ(first->getValue(), 25.0f);
}

TEST_F(StatusEffectClientTest, OnlyStatusEffectsAndMonsterEnhancementsMakeEffects)
{
    EntityClient entity;
    update(entity, {{id("Wrench"), 1, 0}, {-1, 1, 0}, {0x7fff0000, 1, 0}, {id("EnhancementArmouredGreater"), 3, 0},
                    {id("EffectCloakedHull"), 1, 0}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 2u);
    std::vector<StatusEffectClient*> shown;
    entity.collectShownStatusEffects(shown);
    ASSERT_EQ(shown.size(), 1u) << "a Hide effect is not shown";
    EXPECT_EQ(shown[0]->getEntry(), database.findEntry("EnhancementArmouredGreater"));
}
}
