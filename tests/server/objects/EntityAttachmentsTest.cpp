// Entities bound to the tag points of another's model: binding by tag name, removal by model in
// its two passes, timed attachments, parents that change number or die, and the attachments of a
// definition with a random choice that removal takes away again.
#include "core/RandomSystem.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::EntityFixture;
using testing_support::FixtureModels;

const char* const entityAttachmentsDefinitions = R"(
ItemAntenna
{
	Type		Item
}
AttachmentLight
{
	Type		Attachment
	ModelName	"Parts/light.mdl"
	TagName		tag_turret
	Scale		1
}
AttachmentHeavy
{
	Type		Attachment
	ModelName	"Parts/heavy.mdl"
	TagName		tag_turret
	Scale		1.5
}
AttachmentAny
{
	Type		Attachment
	TagName		tag_turret
	Scale		1
	RandomAttachment	AttachmentLight
	RandomAttachment	AttachmentHeavy
}
AttachmentAntenna
{
	Type		Attachment
	ModelName	"Parts/antenna.mdl"
	TagName		tag_top
	Scale		0.5
	ItemName	ItemAntenna
}
ObjectTurretMount
{
	Type		Object
	Attachment	AttachmentAny
	Attachment	AttachmentAntenna
}
)";

// An owner with the fixture's model that records the items it is given.
class Owner : public Entity
{
public:
    Owner() { model.adopt(FixtureModels::ModelIndex); }
    ~Owner() override { model.detach(); }
    void giveItem(DatabaseEntry* definition, bool random, int32_t itemLevel, bool replace) override
    {
        items.push_back(definition);
        EXPECT_FALSE(random);
        EXPECT_EQ(itemLevel, 0);
        EXPECT_FALSE(replace);
    }
    std::vector<DatabaseEntry*> items;
};

class EntityAttachmentsTest : public EntityFixture
{
protected:
    EntityAttachmentsTest()
    {
        define(entityAttachmentsDefinitions);
        owner = place<Owner>(nullptr, 0, 10.0f, 10.0f);
    }

    bool deletePending(const Entity* entity)
    {
        return game->findDelayedEvent(Entity::deleteEvent(), entity) != nullptr;
    }

    Owner* owner = nullptr;
};
}

TEST_F(EntityAttachmentsTest, AttachmentsBindToTheTagsOfTheOwnersModel)
{
    Entity* turret = Entity::createAttachment(owner, "Parts/turret.mdl", "tag_turret", 1.25f, nullptr);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(game->getEntity(turret->entityNumber), turret);
    EXPECT_EQ(turret->attachedTo, owner->entityNumber);
    EXPECT_EQ(turret->attachPoint, 2) << "tags come after the model's two bones";
    EXPECT_EQ(turret->getAttachParent(), owner);
    EXPECT_EQ(turret->modelName, "Models/Parts/turret.mdl");
    EXPECT_EQ(turret->scale, 1.25f);
    ASSERT_EQ(owner->attachments.size(), 1u);
    EXPECT_EQ(owner->attachments[0].get(), turret);

    EXPECT_EQ(Entity::createAttachment(nullptr, "Parts/turret.mdl", "tag_turret", 1.0f, nullptr), nullptr);

    turret->detach();
    EXPECT_TRUE(owner->attachments.empty());
    EXPECT_EQ(turret->attachedTo, -1);
    EXPECT_EQ(turret->attachPoint, -1);
    turret->attachTo(owner, "tag_top");
    EXPECT_EQ(turret->attachPoint, 3);
    EXPECT_TRUE(owner->attachments.empty()) << "attachTo binds without joining the list";
}

// The first pass wants the tag and the model; the second takes an unbound tag on either side.
// Of two alike, the first in list order goes, by its "delete" event.
TEST_F(EntityAttachmentsTest, RemovalByModelTakesTheFirstMatchOfTwoPasses)
{
    Entity* lost = Entity::createAttachment(owner, "Parts/flag.mdl", "tag_nowhere", 1.0f, nullptr);
    Entity* first = Entity::createAttachment(owner, "Parts/gun.mdl", "tag_turret", 1.0f, nullptr);
    Entity* second = Entity::createAttachment(owner, "Parts/gun.mdl", "tag_turret", 1.0f, nullptr);
    EXPECT_EQ(lost->attachPoint, -1) << "a tag the model lacks";

    EXPECT_FALSE(owner->removeAttachmentByModel("Parts/gun.mdl", "tag_top"));
    EXPECT_FALSE(owner->removeAttachmentByModel("Parts/Gun.mdl", "tag_turret")) << "names compare exactly";
    EXPECT_TRUE(owner->removeAttachmentByModel("Parts/gun.mdl", "tag_turret"));
    EXPECT_TRUE(deletePending(first));
    EXPECT_FALSE(deletePending(second));
    EXPECT_TRUE(owner->removeAttachmentByModel("Parts/flag.mdl", "tag_top")) << "found in the second pass";
    EXPECT_TRUE(deletePending(lost));
    ASSERT_EQ(owner->attachments.size(), 1u);
    EXPECT_EQ(owner->attachments[0].get(), second);

    const int32_t firstNumber = first->entityNumber;
    runSteps(1);
    EXPECT_EQ(game->getEntity(firstNumber), nullptr);
}

TEST_F(EntityAttachmentsTest, TimedAttachmentsHideTheirModelAndGoAfterTheirLifetime)
{
    EXPECT_EQ(Entity::createTimedAttachment("", "tag_top", owner, 1.0f), nullptr);
    EXPECT_TRUE(owner->attachments.empty());

    Entity* flash = Entity::createTimedAttachment("Effects/flash.mdl", "tag_top", owner, 0.5f);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->flags, static_cast<uint32_t>(EntityFlags::HideModel));
    EXPECT_EQ(flash->scale, 1.0f);
    const int32_t number = flash->entityNumber;
    runSteps(11);
    EXPECT_EQ(game->getEntity(number), nullptr);
    EXPECT_FALSE(owner->attachments[0]) << "the owner's cell empties";
}

// Re-added under a new number, the parent takes its attachments' parent numbers along; deleted, it
// takes its attachments out of the Game with it.
TEST_F(EntityAttachmentsTest, AttachmentsFollowTheirParentsNumberAndLife)
{
    Entity* turret = Entity::createAttachment(owner, "Parts/turret.mdl", "tag_turret", 1.0f, nullptr);
    const int32_t oldNumber = owner->entityNumber;
    game->clock = TimeSpan(0, 0, 0, 0.0f).addSeconds(10.0f); // its number then rests a second
    game->removeEntity(owner);
    ASSERT_GE(game->addEntity(owner, 0, false), 0);
    EXPECT_NE(owner->entityNumber, oldNumber);
    EXPECT_EQ(turret->attachedTo, owner->entityNumber);
    EXPECT_FALSE(turret->isSaved()) << "an attached entity is never saved";

    SafePointer watch(turret);
    const int32_t turretNumber = turret->entityNumber;
    game->removeEntity(owner);
    delete owner;
    owner = nullptr;
    EXPECT_FALSE(watch) << "deleted with its parent";
    EXPECT_EQ(game->getEntity(turretNumber), nullptr);
}

// Each "Attachment" of a definition is made, a random one drawn on stream 5; removal takes away the
// very attachments made, without drawing again.
TEST_F(EntityAttachmentsTest, DefinitionAttachmentsAreRemovedAsTheyWereMade)
{
    RandomSystem replay(7);
    const int32_t pick = static_cast<int32_t>(replay.nextFloat(5) * 2.0f);
    const char* const chosen[] = {"Models/Parts/light.mdl", "Models/Parts/heavy.mdl"};
    const char* const chosenEntry[] = {"AttachmentLight", "AttachmentHeavy"};

    Entity::addDefinitionAttachments(entry("ObjectTurretMount"), owner);
    ASSERT_EQ(owner->attachments.size(), 2u);
    Entity* turret = owner->attachments[0].getAs<Entity>();
    Entity* antenna = owner->attachments[1].getAs<Entity>();
    EXPECT_EQ(turret->modelName, chosen[pick]);
    EXPECT_EQ(turret->getEntry(), entry(chosenEntry[pick])) << "its definition is the attachment's entry";
    EXPECT_EQ(turret->attachPoint, 2);
    EXPECT_EQ(antenna->modelName, "Models/Parts/antenna.mdl");
    EXPECT_EQ(antenna->scale, 0.5f);
    EXPECT_EQ(antenna->attachPoint, 3);
    EXPECT_EQ(owner->items, std::vector<DatabaseEntry*>{entry("ItemAntenna")});

    const uint32_t stream5 = random.getState(5);
    Entity::removeDefinitionAttachments(entry("ObjectTurretMount"), owner);
    EXPECT_EQ(random.getState(5), stream5) << "no second draw";
    EXPECT_TRUE(owner->attachments.empty());
    EXPECT_TRUE(deletePending(turret));
    EXPECT_TRUE(deletePending(antenna));
    runSteps(1);
    EXPECT_EQ(game->countEntities(), 1);
}
