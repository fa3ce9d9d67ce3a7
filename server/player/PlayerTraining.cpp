// The player spends the attribute and skill points its levels gave and buys them back: an
// attribute rises for a point up to its cap, a retraining vendor takes one back for money, a skill
// rises for its points, its training money and the character level it needs, and comes down for
// three times that money (or for nothing when the Connect check lowers it).
//
// Only the money and level refusals are told; a missing point, a cap, a name that is no attribute
// or a vendor that does not retrain ends the command silently.
#include "definitions/CharacterClass.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int32_t AttributeCount = 6;

// The base attribute (0..5) an attribute name stands for; -1 for a name that is no attribute,
// the base stats' own names included.
int32_t baseAttributeOf(const std::string& name)
{
    const int32_t stat = characterStatFromName(name);
    if (stat < CharacterStat::Strength || stat >= CharacterStat::Strength + AttributeCount)
        return -1;
    return stat - CharacterStat::Strength;
}

float valueEachPoint(int32_t kind)
{
    return g_gameSettings ? g_gameSettings->valueEachPoint[static_cast<size_t>(kind)] : 0.0f;
}

// The training price of points: the value per point times the points, rounded down.
int32_t pointsPrice(int32_t kind, int32_t points)
{
    return static_cast<int32_t>(std::floor(valueEachPoint(kind) * static_cast<float>(points)));
}

Skill* treeSkill(Player& player, int32_t tree, int32_t place)
{
    return dynamic_cast<Skill*>(player.getSkills().findByTreeAndIndex(tree, place));
}

// A level stat of the trees (Skill1..Skill60); a skill without a tree place has none.
bool isSkillLevelStat(int32_t stat)
{
    return stat >= CharacterStat::Skill1 && stat <= CharacterStat::Skill60;
}
}

void Player::increaseAttribute(const std::string& name)
{
    if (stats.get(CharacterStat::AttributePointsLeft) < 1)
        return;
    const int32_t base = baseAttributeOf(name);
    if (base < 0)
        return;
    const int32_t cap = g_gameSettings ? g_gameSettings->getMaxBaseAttribute(base) : 0;
    if (stats.get(CharacterStat::BaseStrength + base) >= cap)
        return;
    const int32_t maxBefore = getMaxHealth();
    announceBonusSkill(CharacterStat::BaseStrength + base);
    stats.addClamped(CharacterStat::BaseStrength + base, 1, cap);
    stats.subtractClamped(CharacterStat::AttributePointsLeft, 1, 0);
    updateStats(false);
    if (CharacterStat::Strength + base == CharacterStat::Captain)
        applyShipUpgrade(getStat(CharacterStat::Captain));
    if (getMaxHealth() > maxBefore)
        addHealthCapped(getMaxHealth() - maxBefore);
}

void Player::decreaseAttribute(const std::string& name)
{
    Vendor* vendor = actionTarget.getAs<Vendor>();
    if (!vendor || canAttack(vendor))
        return;
    const Covenant* covenant = vendor->getCovenant();
    if (!covenant || !covenant->canRetrain())
        return;
    const int32_t base = baseAttributeOf(name);
    const CharacterClass* characterClass = getCharacterClass();
    if (base < 0 || !characterClass)
        return;
    const int32_t current = stats.get(CharacterStat::BaseStrength + base);
    const int32_t starting = characterClass->getBaseAttribute(base);
    if (current <= starting)
        return;
    const int32_t price = pointsPrice(ItemAttribute::AttributeBuyBack, current - starting);
    if (stats.get(CharacterStat::Money) < price)
    {
        tellRefusal("$$NotEnoughMoney$$");
        return;
    }
    spendMoney(price);
    vendor->addMoney(price);
    stats.subtractClamped(CharacterStat::BaseStrength + base, 1, 0);
    stats.addClamped(CharacterStat::AttributePointsLeft, 1, -1);
    updateStats(false);
}

void Player::increaseSkill(int32_t tree, int32_t place)
{
    Skill* skill = treeSkill(*this, tree, place);
    if (!skill || !skill->definition)
        return;
    const int32_t stat = skill->getTreeStat(false);
    if (!isSkillLevelStat(stat))
        return;
    const int32_t level = stats.get(stat);
    // A skill driven by an attribute costs neither points nor money here.
    const int32_t points = skill->getLevelCost(level);
    if (stats.get(CharacterStat::SkillPointsLeft) < points)
        return;
    const int32_t price = pointsPrice(ItemAttribute::Training, points);
    if (stats.get(CharacterStat::Money) < price)
    {
        tellRefusal("$$NotEnoughMoney$$");
        return;
    }
    if (stats.get(CharacterStat::Level) < skill->definition->getMinCharLevel(level + 1))
    {
        tellRefusal("$$NotHighEnoughLevel$$");
        return;
    }
    stats.set(stat, level + 1);
    stats.set(CharacterStat::LastSkillRaised, stat);
    stats.subtractClamped(CharacterStat::SkillPointsLeft, points, 0);
    spendMoney(price);
    skill->onLevelRaised(level + 1);
    updateStats(false);
}

void Player::decreaseSkill(int32_t tree, int32_t place)
{
    decreaseSkill(tree, place, true, false);
}

void Player::decreaseSkill(int32_t tree, int32_t place, bool chargeMoney, bool lookup)
{
    Skill* skill = treeSkill(*this, tree, place);
    if (!skill || !skill->definition)
        return;
    const int32_t stat = skill->getTreeStat(lookup);
    if (!isSkillLevelStat(stat))
        return;
    const int32_t level = skill->getLevel(lookup);
    if (level <= skill->definition->getValues().startingSkillLevel || level <= 0)
        return;
    const int32_t refund = skill->getLevelCost(stats.get(stat) - 1);
    const int32_t price = chargeMoney ? 3 * pointsPrice(ItemAttribute::Training, refund) : 0;
    if (stats.get(CharacterStat::Money) < price)
    {
        tellRefusal("$$NotEnoughMoney$$");
        return;
    }
    stats.subtractClamped(stat, 1, 0);
    stats.addClamped(CharacterStat::SkillPointsLeft, refund, -1);
    spendMoney(price);
    // At level 0 the skill's own passive effect leaves the owner; the tick lays it again only
    // while the skill has a level.
    if (stats.get(stat) == 0)
        skill->refreshPassiveEffect(false);
    updateStats(false);
}
