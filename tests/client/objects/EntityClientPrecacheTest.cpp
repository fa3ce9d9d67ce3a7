// What a monster's mirror keeps loaded from its definition: the models of its archetype and type,
// their precache lists, and the projectiles its skills fire (model, explosion and the
// projectile's own precache list), so that the first shot draws without a load.
#include "client/objects/EntityClient.h"
#include "core/Database.h"
#include "core/Resource.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const definitions = R"(
ProjBolt
{
	Type		Projectile
	ModelName	"Models/Projectiles/bolt.mdl"
	Explosion	"Models/Effects/boltHit.mdl"
	precache	"Models/Effects/boltTrail.mdl"
	precache	"Models/Effects/boltSpark.mdl"
}
ProjPlain
{
	Type		Projectile
	ModelName	"Models/Projectiles/plain.mdl"
	ExplosionName	"Models/Effects/plainHit.mdl"
}
SkillBolt { Type Skill Projectile ProjBolt }
SkillPlainShot { Type Skill Projectile ProjPlain }
SkillRam { Type Skill }
SkillLostShot { Type Skill Projectile ProjNowhere }
ArchetypeGunship
{
	Type		MonsterArchetype
	ModelName	"Models/Ships/gunship.mdl"
	Skill		SkillBolt
	Skill		SkillRam
	RandomSkill	SkillLostShot
	RequiredSkill	SkillNotThere
	precache	"Models/Effects/engineGlow.mdl"
}
GunshipHeavy
{
	Type		MonsterType
	Archetype	ArchetypeGunship
	ModelName	"Models/Ships/gunshipHeavy.mdl"
	Skill		SkillPlainShot
}
)";

class Blank : public Resource
{
};

class EntityClientPrecacheTest : public ::testing::Test
{
protected:
    EntityClientPrecacheTest()
        : savedDatabase(g_database), savedSettings(g_gameSettings), savedResources(g_resourceSystem)
    {
        g_database = &database;
        EXPECT_TRUE(database.loadSubDatabaseText("monsters.gdb", definitions, -1, DatabaseEntryType::None, -1));
        g_gameSettings = &settings;
        settings.buildCharacterClassRegistry();
        settings.buildSkillRegistry();
        settings.buildMonsterRegistries();
        g_resourceSystem = &resources;
        resources.registerExtension(
            [](const std::string&, const char*, int32_t, int32_t) { return std::make_unique<Blank>(); }, nullptr,
            "mdl", MemoryGeneral, false, "", false);
    }
    ~EntityClientPrecacheTest() override
    {
        g_database = savedDatabase;
        g_gameSettings = savedSettings;
        g_resourceSystem = savedResources;
    }

    static std::vector<std::string> keptNames(const EntityClient& mirror)
    {
        std::vector<std::string> names;
        for (const ResourceHandle& handle : mirror.precachedResources)
            names.push_back(handle.getName());
        return names;
    }

    Database* savedDatabase;
    GameSettings* savedSettings;
    ResourceSystem* savedResources;
    Database database;
    GameSettings settings;
    ResourceSystem resources;
};

// The archetype's and the type's models first, then the projectiles of the archetype's skill lists
// and the type's (a skill without a projectile, an unknown skill and an unknown projectile add
// nothing), then the precache lists.
TEST_F(EntityClientPrecacheTest, AMonstersSkillsKeepTheirProjectilesLoaded)
{
    {
        EntityClient mirror;
        mirror.setEntry(database.findEntry("GunshipHeavy"));
        ASSERT_NE(mirror.archetype, nullptr);
        const std::vector<std::string> expected = {
            "Models/Ships/gunship.mdl",          "Models/Ships/gunshipHeavy.mdl", "Models/Projectiles/bolt.mdl",
            "Models/Effects/boltHit.mdl",        "Models/Effects/boltTrail.mdl",  "Models/Effects/boltSpark.mdl",
            "Models/Projectiles/plain.mdl",      "Models/Effects/plainHit.mdl",   "Models/Effects/engineGlow.mdl",
        };
        EXPECT_EQ(keptNames(mirror), expected);
        const int32_t bolt = mirror.precachedResources[2].index();
        EXPECT_GE(resources.referenceCount(bolt), 1);
    }
    // The mirror let go of what it kept.
    EXPECT_EQ(resources.referenceCount(0), 0);
}
}
