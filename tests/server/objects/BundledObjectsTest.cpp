// The bundled objects as the started game loads them: every "Object" entry makes an entity whose
// use effect, use skill and definition attachments resolve, models without a file yet included,
// and nothing logs a warning or an error.
#include "core/Database.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BundledObjectsTest, EveryObjectLoadsQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    int objects = 0;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Object); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        if (entry->baseOnly())
            continue;
        ++objects;
        auto* object = new Entity();
        object->setEntry(entry);
        object->initForLevel(-1);
        EXPECT_FALSE(object->modelName.empty()) << entry->name();
        EXPECT_EQ(!entry->getString("UseStatusEffect").empty(), object->useStatusEffect != nullptr) << entry->name();
        EXPECT_EQ(!entry->getString("UseSkill").empty(), object->useSkill != nullptr) << entry->name();
        ASSERT_GE(g_game->addEntity(object, 0, false), 0);
        Entity::addDefinitionAttachments(entry, object);
        std::vector<std::string> attachments;
        entry->getStringList("Attachment", attachments, true, false);
        EXPECT_EQ(object->attachments.size(), attachments.size()) << entry->name();
        g_game->removeEntity(object);
        delete object;
    }
    EXPECT_GE(objects, 3);
    EXPECT_LE(objects, 8) << "with the puddles and the beacon of the weather and allies";
    EXPECT_EQ(g_game->countEntities(), 0);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
