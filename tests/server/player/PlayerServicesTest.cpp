// The player's flags and modes, its equipment places and suitable armour, the status effects of
// the item-effect table, and its small services to its client.
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace player_testing;

class PlayerServicesTest : public PlayerFixture
{
};

// Each challenge mode is one bit of the flags.
TEST_F(PlayerServicesTest, ModesAreTheirFlags)
{
    TestPlayer* pilot = player();
    struct Case
    {
        int32_t bit;
        bool (*mode)(const Player&);
    };
    const Case cases[] = {
        {65, [](const Player& p) { return p.isHardcoreMode(); }},
        {66, [](const Player& p) { return p.isLonerChallenge(); }},
        {67, [](const Player& p) { return p.isCursedMode(); }},
        {70, [](const Player& p) { return p.isUnluckyMode(); }},
        {71, [](const Player& p) { return p.isPovertyMode(); }},
        {73, [](const Player& p) { return p.isFragileMode(); }},
        {74, [](const Player& p) { return p.isClumsyMode(); }},
        {76, [](const Player& p) { return p.isSemiHardcore(); }},
        {77, [](const Player& p) { return p.isPrimaDonnaMode(); }},
        {80, [](const Player& p) { return p.isInEscapePod(); }},
        {81, [](const Player& p) { return p.isBareBonesMode(); }},
        {82, [](const Player& p) { return p.isNoLifeMode(); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(c.mode(*pilot)) << c.bit;
        pilot->setFlag(c.bit, true);
        EXPECT_TRUE(c.mode(*pilot)) << c.bit;
        pilot->setFlag(c.bit, false);
    }
}

// The first empty place that takes the item wins, even before a later place with a worse item;
// with every place taken by items of other families there is none (34).
TEST_F(PlayerServicesTest, EquipmentPlaceForAnItem)
{
    TestPlayer* pilot = player();
    Item candidate;
    candidate.itemType = ItemType::Heavy;
    for (int32_t place : {0, 2, 3, 4, 5, 6, 7, 8, 9})
        equip(*pilot, place, ItemType::Heavy);
    EXPECT_EQ(pilot->findEquipSlot(&candidate), 1);
    equip(*pilot, 1, ItemType::Heavy);
    EXPECT_EQ(pilot->findEquipSlot(&candidate), EquipedLocation::Engine) << "the single heavy place";
    equip(*pilot, EquipedLocation::Engine, ItemType::Heavy);
    EXPECT_EQ(pilot->findEquipSlot(&candidate), EquipedLocation::Hold);
    EXPECT_EQ(pilot->findEquipSlot(nullptr), EquipedLocation::Hold);

    EXPECT_EQ(pilot->findFreeEquipPlace(ItemSlotType::Heavy), -1);
    EXPECT_EQ(pilot->findFreeEquipPlace(ItemSlotType::Medium), 10);
    EXPECT_EQ(pilot->findFreeEquipPlace(ItemSlotType::Light), 20);
}

// The heaviest armour an entity may wear and the kind just below suit it; a cape never does.
TEST_F(PlayerServicesTest, SuitableArmour)
{
    struct Wearer : public Entity
    {
        bool meetsItemRequirement(int32_t requirement) const override
        {
            return requirement == ItemRequirement::None || (requirement >= ItemRequirement::ArmorCloth &&
                                                             requirement <= heaviest) ||
                   requirement == ItemRequirement::Cape;
        }
        int32_t heaviest = ItemRequirement::ArmorPlate;
    } wearer;
    struct Case
    {
        int32_t heaviest;
        int32_t requirement;
        bool suitable;
    };
    const Case cases[] = {
        {ItemRequirement::ArmorPlate, ItemRequirement::ArmorPlate, true},
        {ItemRequirement::ArmorPlate, ItemRequirement::ArmorMail, true},
        {ItemRequirement::ArmorPlate, ItemRequirement::ArmorLeather, false},
        {ItemRequirement::ArmorMail, ItemRequirement::ArmorLeather, true},
        {ItemRequirement::ArmorMail, ItemRequirement::ArmorCloth, false},
        {ItemRequirement::ArmorLeather, ItemRequirement::ArmorCloth, true},
        {ItemRequirement::ArmorCloth, ItemRequirement::ArmorCloth, true},
        {ItemRequirement::ArmorCloth, ItemRequirement::ArmorLeather, false}, // it may not wear it
        {ItemRequirement::ArmorPlate, ItemRequirement::Cape, true}, // a cape it may wear
        {ItemRequirement::ArmorPlate, ItemRequirement::None, true},
    };
    for (const Case& c : cases)
    {
        wearer.heaviest = c.heaviest;
        Item item;
        item.itemRequirement = c.requirement;
        EXPECT_EQ(Player::isSuitableArmor(&wearer, &item), c.suitable) << c.heaviest << " " << c.requirement;
    }
    EXPECT_FALSE(Player::isSuitableArmor(&wearer, nullptr));
}

// The item-effect table batch by batch: the best modifier level of a batch gives its effect, a
// lower or missing one ends the row's effect; a modifier based on the row's counts.
TEST_F(PlayerServicesTest, ItemEffectsByBatch)
{
    TestPlayer* pilot = player();
    const auto modifier = [this](const char* name) { return entry(name); };
    Item* shield = equip(*pilot, EquipedLocation::Shield);
    shield->magicModifiers.push_back({modifier("MagicShielded"), 0.5f});
    Item* engine = equip(*pilot, EquipedLocation::Engine);
    engine->magicModifiers.push_back({modifier("MagicSwift"), 0.5f});

    pilot->log.clear();
    pilot->applyItemEffects();
    EXPECT_EQ(pilot->log, (std::vector<std::string>{"add EffectShieldHarmonics 1", "end EffectAfterburner all",
                                                     "end EffectHardenedPlating all"}));

    // A modifier based on the row's one, at level 5, and the engine's raised past it.
    shield->magicModifiers[0].entry = modifier("MagicShieldedGreater");
    engine->magicModifiers[0].entry = modifier("MagicReinforced");
    Item* heavy = equip(*pilot, EquipedLocation::Heavy1);
    heavy->magicModifiers.push_back({modifier("MagicReinforced"), 0.5f});
    pilot->log.clear();
    pilot->onEquipmentChanged();
    EXPECT_EQ(pilot->log, (std::vector<std::string>{"add EffectShieldHarmonics 1", "end EffectAfterburner all",
                                                     "add EffectHardenedPlating 1"}))
        << "the engine's modifier is not the row's; a new batch starts from nothing";
}

// What the player tells its own client.
TEST_F(PlayerServicesTest, LinesForItsClient)
{
    TestPlayer* pilot = player();
    clientLines(pilot);
    pilot->facing = -90.4f;
    pilot->sendFacing();
    pilot->notifyCantEquipTwoHanded(true, false);
    pilot->notifyCantEquipTwoHanded(true, true);
    pilot->showMessage("$$Hello$$", MessageType::Refusal);
    EXPECT_EQ(clientLines(pilot), (std::vector<std::string>{"warpDir -90",
                                                            "msg 4 \"$$CantEquip2HandedWeaponAndShield$$\" 1 0 -1 -1",
                                                            "msg 4 \"$$Hello$$\" 1 0 -1 -1"}));

    // NPCs whose chat it has open.
    Entity* npc = spawn<Entity>(0, 11.0f, 10.0f);
    pilot->setChatNpc(true, npc);
    pilot->setChatNpc(true, npc);
    EXPECT_EQ(pilot->chatNpcs.size(), 1u);
    EXPECT_TRUE(pilot->isChattingWith(npc));
    pilot->lastNpcChat = "Hello";
    pilot->setChatNpc(false, npc);
    EXPECT_FALSE(pilot->isChattingWith(npc));
    EXPECT_TRUE(pilot->lastNpcChat.empty());
}
