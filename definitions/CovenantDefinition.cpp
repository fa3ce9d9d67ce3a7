/*
 * Loads one covenant's settings from its database entry and answers questions about them, such as
 * random draws, chances, costs and picks. Loading expands the header's key tables into one read
 * call per key, then empties position-paired lists whose lengths differ, so it has to run before
 * the other methods give useful answers. The later methods are const and work on the loaded
 * fields, reaching the global settings and random system where they need an average, another
 * covenant or a draw. Those globals are tested before use, and each method has its own fallback
 * when one is null.
 */
#include "definitions/CovenantDefinition.h"

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"

namespace
{
// Turns each enumerator into its quoted spelling, so position i in the name arrays holds the
// spelling of value i. The macro is undefined right after the two arrays that need it.
#define TE_NAME_TEXT(name) #name,
// Value names exactly as the enumerations spell them, for the keys of the arrays.
constexpr const char* treatyNames[CovenantTreaty::Count] = {TE_COVENANT_TREATIES(TE_NAME_TEXT)};
constexpr const char* routeNames[TradeRoute::Count] = {TE_TRADE_ROUTES(TE_NAME_TEXT)};
#undef TE_NAME_TEXT

// The colour field is a plain int32_t, so the enumerator is cast here before the constructor
// stores it.
constexpr int32_t ColorNone = static_cast<int32_t>(ColorType::None);

// The plain kinds of key read as every definition reads them; the kinds below are the covenant's own.
using KeyTable::readFlag;
using KeyTable::readFloat;
using KeyTable::readFloatList;
using KeyTable::readFloatListFirstLevel;
using KeyTable::readInt;
using KeyTable::readText;
using KeyTable::readTextList;
using KeyTable::readTextListFirstLevel;

void readTime(const DatabaseEntry& entry, const char* key, TimeSpan& out)
{
    // The integer goes into the third argument alone and may be larger than that unit normally
    // holds, for example 90 minutes, so normalize is called once it is in place.
    out = TimeSpan(0, 0, entry.getInt(key), 0.0f);
    out.normalize();
}

void readColor(const DatabaseEntry& entry, const char* key, int32_t& out)
{
    out = colorTypeFromName(entry.getString(key));
}

const MonsterType* findMonsterType(const std::string& name)
{
    // An empty name is not looked up, and without settings the answer is null, so callers have to
    // accept null for any name.
    return g_gameSettings && !name.empty() ? g_gameSettings->findMonsterType(name) : nullptr;
}

void readMonsterTypeRef(const DatabaseEntry& entry, const char* key, const MonsterType*& out)
{
    out = findMonsterType(entry.getString(key));
}

void readMonsterTypeList(const DatabaseEntry& entry, const char* key, std::vector<const MonsterType*>& out)
{
    std::vector<std::string> names;
    // The last argument is true, as in the first-level entry list below, so this list follows the
    // first-level rule although its kind name does not say so.
    entry.getStringList(key, names, true, true);
    out.clear();
    // Names without a type are skipped, so the result can be shorter than the key's list and a
    // position in one is not a position in the other.
    for (const std::string& name : names)
        if (const MonsterType* type = findMonsterType(name))
            out.push_back(type);
}

const DatabaseEntry* findEntry(const std::string& name)
{
    return g_database ? g_database->findEntry(name) : nullptr;
}

void readEntry(const DatabaseEntry& entry, const char* key, const DatabaseEntry*& out)
{
    out = findEntry(entry.getString(key));
}

void resolveEntries(const std::vector<std::string>& names, std::vector<const DatabaseEntry*>& out)
{
    out.clear();
    // A name that finds no entry still adds a null, which keeps the result as long as the name
    // list; users of the list must test each element.
    for (const std::string& name : names)
        out.push_back(findEntry(name));
}

void readEntryList(const DatabaseEntry& entry, const char* key, std::vector<const DatabaseEntry*>& out)
{
    std::vector<std::string> names;
    // The final false is the one difference from the first-level reader below, which passes true.
    entry.getStringList(key, names, true, false);
    resolveEntries(names, out);
}

void readEntryListFirstLevel(const DatabaseEntry& entry, const char* key, std::vector<const DatabaseEntry*>& out)
{
    std::vector<std::string> names;
    entry.getStringList(key, names, true, true);
    resolveEntries(names, out);
}

void readPlanetTypeList(const DatabaseEntry& entry, const char* key, std::vector<const PlanetType*>& out)
{
    std::vector<std::string> names;
    entry.getStringList(key, names, true, false);
    out.clear();
    // Null placeholders matter here: the planet bonus lists are matched by position, and dropping
    // an unknown type would shift the later bonuses onto the wrong planet types.
    for (const std::string& name : names)
        out.push_back(g_gameSettings && !name.empty() ? g_gameSettings->findPlanetType(name) : nullptr);
}

void readAttributeSet(const DatabaseEntry& entry, const char* key, std::vector<HashedName>& out)
{
    std::vector<std::string> names;
    entry.getStringList(key, names, true, false);
    out.clear();
    // The sum is computed once at load so that hasAttribute can compare integers before texts. The
    // flag is false, so attributes from the data match by exact case.
    for (const std::string& name : names)
        out.push_back({name, sumChars(name), false});
}

template <std::size_t Count>
void readArray(const DatabaseEntry& entry, const char* prefix, const char* const* names,
               std::array<float, Count>& out)
{
    // The keys are the prefix followed by each name, in the order of the names. For the prefix
    // RelationChangeCancelledTreaty, the element for Peace comes from
    // "RelationChangeCancelledTreatyPeace".
    const std::vector<std::string>& keys = KeyTable::composedKeys(prefix, names, Count);
    // The index into the keys is also the enumeration value, so the order of the name array must
    // stay the order of the enumeration.
    for (std::size_t i = 0; i < Count; ++i)
        out[i] = entry.getFloat(keys[i], 0.0f);
}

void readDifficultyArray(const DatabaseEntry& entry, const char* prefix, CovenantField::DifficultyArray& out)
{
    readArray(entry, prefix, covenantDifficultyLevelNames, out);
}

void readTreatyArray(const DatabaseEntry& entry, const char* prefix, CovenantField::TreatyArray& out)
{
    readArray(entry, prefix, treatyNames, out);
}

void readRouteArray(const DatabaseEntry& entry, const char* prefix, CovenantField::RouteArray& out)
{
    readArray(entry, prefix, routeNames, out);
}

void readLine(const DatabaseEntry& entry, const char* name, ChanceLine& out)
{
    CovenantDefinition::readChanceLine(entry, name, out.slope, out.intercept);
}

// Lists paired by position must be equally long; otherwise the pair is reported and emptied.
template <typename A, typename B>
void checkPair(A& first, B& second, const char* message)
{
    // Two empty lists count as a match, so an entry that uses neither key passes without a
    // message.
    if (first.size() == second.size())
        return;
    logPrint(LogNormal, "%s", message);
    first.clear();
    second.clear();
}

// The value of a line at x clamped to [0, 100].
float lineValue(const ChanceLine& line, float x)
{
    // The clamp is on the input, which keeps the line from being extended past either end of the 0
    // to 100 scale.
    if (x < 0.0f)
        x = 0.0f;
    else if (x > 100.0f)
        x = 100.0f;
    // The result itself is not limited: slope -1 and intercept 110 give 110 at x = 0. Callers that
    // need a percentage pass it through clampPercent.
    const float product = line.slope * x;
    return product + line.intercept;
}

float clampPercent(float value)
{
    return value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value);
}

template <std::size_t Count>
float elementOf(const std::array<float, Count>& values, int32_t kind)
{
    // The sign is tested before the cast, because a negative kind cast to size_t would become a
    // huge number. A kind equal to Count is already outside.
    return kind >= 0 && static_cast<std::size_t>(kind) < Count ? values[kind] : 0.0f;
}

float planetBonus(const std::vector<const PlanetType*>& types, const std::vector<float>& values,
                  const PlanetType* planetType)
{
    // Types are compared by pointer and the first match wins, so a type listed twice uses its
    // first value. The loop stops at the shorter list.
    for (std::size_t i = 0; i < types.size() && i < values.size(); ++i)
        if (types[i] == planetType)
            return values[i];
    return 0.0f;
}
}

CovenantDefinition::CovenantDefinition()
{
    // The field's own initializer gives 0; this replaces it with the None colour, which therefore
    // holds until an entry has been read.
    Color = ColorNone;
}

CovenantDefinition::~CovenantDefinition() = default;

void CovenantDefinition::initFromDatabase(DatabaseEntry* source)
{
    // A null source leaves the definition with its constructed defaults.
    if (!source)
        return;
    const DatabaseEntry& entry = *source;
// Each table row becomes one call: X(Float, BaseFear) turns into readFloat(entry, "BaseFear",
// BaseFear). The kind therefore needs a matching read function visible here, or the expansion does
// not compile.
#define TE_COVENANT_READ(kind, key) read##kind(entry, #key, key);
    TE_COVENANT_KEYS_BEFORE_MONSTERS(TE_COVENANT_READ)
    readMonsterTypeList(entry, "MonsterType", MonsterTypes);
    TE_COVENANT_KEYS_AFTER_MONSTERS(TE_COVENANT_READ)
#undef TE_COVENANT_READ

    checkPair(ResearchTechName, ResearchTechPriorityMult, "ResearchTechName/ResearchTechPriorityMult don't match");
    // The checks come after the reads because they compare finished lists. Three names with two
    // chances, for example, leave both lists empty rather than matched up to the shorter one.
    checkPair(RandomQuestName, RandomQuestChance, "RandomQuestName/RandomQuestChance don't match");
    checkPair(WarQuestName, WarQuestChance, "WarQuestName/WarQuestChance don't match");
    checkPair(LeadershipQuestName, LeadershipQuestChance, "LeadershipQuestName/LeadershipQuestChance don't match");
    // Three lists share positions here, so one odd length empties all of them and both bonus
    // lookups then return 0.
    if (PlanetBonusPlanetType.size() != PlanetBonusMaxPopulationMult.size() ||
        PlanetBonusPlanetType.size() != PlanetBonusFoodProduced.size())
    {
        logPrint(LogNormal, "%s", "Race planet bonus fields don't match");
        PlanetBonusPlanetType.clear();
        PlanetBonusMaxPopulationMult.clear();
        PlanetBonusFoodProduced.clear();
    }
}

void CovenantDefinition::readChanceLine(const DatabaseEntry& entry, const char* lineName, float& slope,
                                        float& intercept)
{
    static const char* const corners[] = {"StartX", "StartY", "EndX", "EndY"};
    const std::vector<std::string>& keys = KeyTable::composedKeys(lineName, corners, 4);
    const float startX = entry.getFloat(keys[0], 0.0f);
    const float startY = entry.getFloat(keys[1], 0.0f);
    const float endX = entry.getFloat(keys[2], 0.0f);
    const float endY = entry.getFloat(keys[3], 0.0f);
    // A vertical line has no slope and would divide by zero, so it becomes the constant 0. This
    // also covers an entry where the two X values both read as 0.
    if (endX == startX)
    {
        slope = 0.0f;
        intercept = 0.0f;
        return;
    }
    // From (20, 90) to (70, 40) the slope is 50 / -50 = -1 and the intercept is 90 - (20 * -1) =
    // 110, so the line gives 90 at 20 and 40 at 70.
    slope = (startY - endY) / (startX - endX);
    const float product = startX * slope;
    intercept = startY - product;
}

// ---- draws

float CovenantDefinition::drawBetween(float min, float max) const
{
    // Without a random system the result is the min side, so a caller still gets a value from the
    // data.
    return g_randomSystem ? g_randomSystem->randomFloatRange(min, max, 0) : min;
}

#define TE_COVENANT_DEFINE_DRAW(operation, minKey, maxKey)                                                       \
    float CovenantDefinition::operation() const { return drawBetween(minKey, maxKey); }
// Generates the body of each draw in the header's range table; the matching declarations come from
// the same table, so the two cannot drift apart.
TE_COVENANT_RANGE_DRAWS(TE_COVENANT_DEFINE_DRAW)
#undef TE_COVENANT_DEFINE_DRAW

float CovenantDefinition::drawSignedTreatyRelationChange(int32_t treaty) const
{
    // The treaties have differently named min and max keys rather than an array, hence a switch.
    // The default returns before touching the random stream.
    switch (treaty)
    {
    case CovenantTreaty::Peace:
        return drawBetween(RelationChangeMinSignedPeaceTreaty, RelationChangeMaxSignedPeaceTreaty);
    case CovenantTreaty::NonAggressionPact:
        return drawBetween(RelationChangeMinSignedNonAggressionPact, RelationChangeMaxSignedNonAggressionPact);
    case CovenantTreaty::MutualProtectionPact:
        return drawBetween(RelationChangeMinSignedMutualProtectionPact,
                           RelationChangeMaxSignedMutualProtectionPact);
    case CovenantTreaty::Alliance:
        return drawBetween(RelationChangeMinSignedAlliance, RelationChangeMaxSignedAlliance);
    default:
        return 0.0f;
    }
}

float CovenantDefinition::drawTradeRouteStartRelationChange(int32_t route) const
{
    if (route < 0 || route >= TradeRoute::Count)
        return 0.0f;
    const float base = RelationChangeTradeRouteStart[route];
    // The variance is a fraction of the base: base 10 with variance 0.2 draws between 8 and 12.
    // With base -10 the spread is -2, so low is -8 and high is -12.
    const float spread = base * RelationChangeTradeRouteVariance;
    const float low = base - spread;
    const float high = base + spread;
    return drawBetween(low, high);
}

// ---- chance lines

float CovenantDefinition::demandChance(float x) const { return clampPercent(lineValue(DemandChance, x)); }
float CovenantDefinition::tradeChance(float x) const { return clampPercent(lineValue(TradeChance, x)); }
float CovenantDefinition::giftChance(float x) const { return clampPercent(lineValue(GiftChance, x)); }
// From here on the line's value is returned as it stands, so a steep line can give less than 0 or
// more than 100.
float CovenantDefinition::influenceRumorChance(float x) const { return lineValue(InfluenceRumorChance, x); }
float CovenantDefinition::positiveRumorChance(float x) const { return lineValue(PositiveRumorChance, x); }
float CovenantDefinition::negativeRumorChance(float x) const { return lineValue(NegativeRumorChance, x); }
float CovenantDefinition::propagandaChance(float x) const { return lineValue(PropagandaChance, x); }
float CovenantDefinition::espionageChance(float x) const { return lineValue(EspionageChance, x); }
float CovenantDefinition::sabotageChance(float x) const { return lineValue(SabotageChance, x); }

// ---- element reads

float CovenantDefinition::cancelledTreatyRelationChange(int32_t treaty) const
{
    return elementOf(RelationChangeCancelledTreaty, treaty);
}

float CovenantDefinition::cancelledTradeRouteRelationChange(int32_t route) const
{
    return elementOf(RelationChangeCancelledTradeRoute, route);
}

float CovenantDefinition::relationForTradeRoute(int32_t route) const
{
    return elementOf(RelationForTradeRoute, route);
}

float CovenantDefinition::agreementBreakTreatyMult(int32_t treaty, bool forPlayer) const
{
    return elementOf(forPlayer ? AgreementBreakTreatyMultPlayer : AgreementBreakTreatyMult, treaty);
}

std::string CovenantDefinition::getTraitName(int32_t traitIndex) const
{
    // The bound is the length of the list that was read, not NumTraits.
    if (traitIndex < 0 || static_cast<std::size_t>(traitIndex) >= Trait.size())
        return std::string();
    return Trait[traitIndex];
}

// ---- computed values

float CovenantDefinition::relationForDefensiveTreaty(int32_t treaty) const
{
    if (treaty == CovenantTreaty::MutualProtectionPact)
        return RelationForMutualProtectionPact;
    if (treaty == CovenantTreaty::Alliance)
        return RelationForAlliance;
    return 0.0f;
}

float CovenantDefinition::startingRelationWith(int32_t otherIndex) const
{
    // Missing settings and an index that yields no definition both end in the general
    // StartingRelation.
    const CovenantDefinition* other = g_gameSettings ? g_gameSettings->getCovenantDefinition(otherIndex) : nullptr;
    if (!other)
        return StartingRelation;
    const DatabaseEntry* own = getEntry();
    if (!own)
        return 50.0f;
    // The key is built from the other covenant's entry name, so it cannot be a row of the key
    // table and is looked up at each call.
    const std::string key = "StartingRelation" + other->getEntryName();
    // Presence is tested separately from the value, so a specific relation of 0 in the data is
    // honoured instead of being taken for a missing key.
    if (own->findValue(key))
        return own->getFloat(key, 0.0f);
    return StartingRelation;
}

float CovenantDefinition::offerChance(int32_t offerKind, int32_t treaty, bool asDemand, bool asGift) const
{
    struct TreatyOffer
    {
        int32_t treaty;
        float CovenantDefinition::*demand;
        float CovenantDefinition::*trade;
    };
    // Pointers to members let one row name both the demand and the trade field of a treaty; they
    // are applied to this object in the lookup below.
    static constexpr TreatyOffer treatyOffers[] = {
        {CovenantTreaty::Peace, &CovenantDefinition::DemandChancePeace, &CovenantDefinition::TradeChancePeace},
        {CovenantTreaty::War, &CovenantDefinition::DemandChanceWar, &CovenantDefinition::TradeChanceWar},
        {CovenantTreaty::BreakTreaty, &CovenantDefinition::DemandChanceBreakTreaty,
         &CovenantDefinition::TradeChanceBreakTreaty},
        {CovenantTreaty::BreakTradeRoute, &CovenantDefinition::DemandChanceBreakTradeRoute,
         &CovenantDefinition::TradeChanceBreakTradeRoute},
    };
    // Where both flags are set, asDemand wins over asGift. With neither set the offer is a plain
    // trade, for which influence and crystals give 0.
    switch (offerKind)
    {
    case 0: // influence
        return asDemand ? DemandChanceInfluence : (asGift ? GiftChanceInfluence : 0.0f);
    case 6: // an item
        return TradeChanceItem;
    case 7: // crystals, or money without crystals
        return asDemand ? DemandChanceCrystals : (asGift ? GiftChanceCrystals : 0.0f);
    case 10: // a treaty
        // Treaties outside the four rows give 0, and so does any treaty offered as a gift. War
        // with neither flag set gives TradeChanceWar.
        for (const TreatyOffer& row : treatyOffers)
            if (row.treaty == treaty)
                return asDemand ? this->*row.demand : (asGift ? 0.0f : this->*row.trade);
        return 0.0f;
    default:
        return 0.0f;
    }
}

int32_t CovenantDefinition::startingMoney(int32_t level) const
{
    // Without settings the average is 0, and so is the money. With an average of 50, a base of 2,
    // 0.5 per level and level 10, there are 7 drops and the result is 350.
    const float average = g_gameSettings ? g_gameSettings->averageMoneyForLevel(level) : 0.0f;
    const float perLevel = StartMoneyDropsPerLevel * static_cast<float>(level);
    const float drops = StartMoneyDropsBase + perLevel;
    const float product = average * drops;
    return floorToInt(product);
}

int32_t CovenantDefinition::minComparisonInfluence(int32_t level) const
{
    // The multiplier falls back to 1 without settings, so 5 kills then give 100 * 1 * 5 = 500.
    const float multiplier = g_gameSettings ? g_gameSettings->levelDifferenceMultiplier(level, 1, true) : 1.0f;
    const float perKill = 100.0f * multiplier;
    const float product = perKill * static_cast<float>(MinComparisionInfluenceNumKills);
    return floorToInt(product);
}

float CovenantDefinition::relationForAdventure(int32_t otherLevel, int32_t ownLevel) const
{
    // Positive means the other side is higher. Each branch multiplies by a positive count of
    // levels, so the sign of the key alone decides whether the needed relation rises or falls.
    const int32_t difference = otherLevel - ownLevel;
    float relation = RelationForAdventure;
    if (difference > 0)
    {
        const float change = RelationForAdventureChangeHigherLevel * static_cast<float>(difference);
        relation = RelationForAdventure + change;
    }
    else if (difference < 0)
    {
        const float change = RelationForAdventureChangeLowerLevel * static_cast<float>(-difference);
        relation = RelationForAdventure + change;
    }
    // The floor applies to equal levels too. With base 40, -5 per lower level and a floor of 10,
    // eight levels below gives 40 - 40 = 0, raised to 10.
    return RelationForAdventureMin > relation ? RelationForAdventureMin : relation;
}

std::string CovenantDefinition::moodName(float value) const
{
    // The comparison is strict, so with bounds 20 and 50 a value of 20 falls in the second band.
    // The first match wins, which means the bounds must ascend in the data.
    for (std::size_t i = 0; i < MoodMaxValue.size(); ++i)
        if (MoodMaxValue[i] > value)
            return i < MoodName.size() ? MoodName[i] : std::string();
    return std::string();
}

bool CovenantDefinition::hasAttribute(const HashedName& name) const
{
    for (const HashedName& attribute : CovenantAttribute)
    {
        // Unequal sums rule the attribute out before its text is compared; equal sums prove
        // nothing, since different texts can share one.
        if (attribute.sum != name.sum)
            continue;
        // The flag of the stored attribute decides how the texts are compared; the flag of the
        // name passed in is not consulted.
        if (attribute.caseInsensitive ? equalsNoCase(attribute.text, name.text) : attribute.text == name.text)
            return true;
    }
    return false;
}

float CovenantDefinition::planetBonusMaxPopulationMult(const PlanetType* planetType) const
{
    return planetBonus(PlanetBonusPlanetType, PlanetBonusMaxPopulationMult, planetType);
}

float CovenantDefinition::planetBonusFoodProduced(const PlanetType* planetType) const
{
    return planetBonus(PlanetBonusPlanetType, PlanetBonusFoodProduced, planetType);
}

int32_t CovenantDefinition::starbaseCost(int32_t level, bool military) const
{
    const float base = military ? StarbaseCostMilitaryBase : StarbaseCostNonMilitaryBase;
    const float step = military ? StarbaseCostMilitaryPerLevel : StarbaseCostNonMilitaryPerLevel;
    // Level 1 and anything below it pay the base alone, so a level of 0 or less cannot lower the
    // price.
    if (level <= 1)
        return ceilToInt(base);
    // Charging starts at the second level: base 100 and 12.25 per level give 136.75 at level 4,
    // which rounds up to 137.
    const float raise = static_cast<float>(level - 1) * step;
    const float cost = base + raise;
    return ceilToInt(cost);
}

// ---- picks

std::string CovenantDefinition::pickImprovementQuestName() const
{
    if (ImprovementQuestName.empty() || !g_randomSystem)
        return std::string();
    const int32_t count = static_cast<int32_t>(ImprovementQuestName.size());
    // The draw serves directly as the index, so every name has the same standing and a name listed
    // twice has two places.
    return ImprovementQuestName[g_randomSystem->randomInt(count, 0)];
}

const DatabaseEntry* CovenantDefinition::pickMilitaryStarbase() const
{
    // Null can mean an empty list or no random system, and the chosen element can itself be null
    // when its name found no entry.
    if (StarbaseMilitary.empty() || !g_randomSystem)
        return nullptr;
    const int32_t count = static_cast<int32_t>(StarbaseMilitary.size());
    return StarbaseMilitary[g_randomSystem->randomInt(count, 0)];
}

std::string CovenantDefinition::pickLeadershipQuestName() const
{
    if (LeadershipQuestName.empty() || !g_randomSystem)
        return std::string();
    // Loading leaves both lists equally long, but the fields are public, so the shorter length
    // bounds the loops.
    const std::size_t count = std::min(LeadershipQuestName.size(), LeadershipQuestChance.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        total += LeadershipQuestChance[i];
    // The chances act as weights and need not add up to 100. With weights 1 and 3 a draw of 0.5
    // gives target 2; the running sum goes 1, then 4, so the second name is picked.
    const float target = g_randomSystem->nextFloat(0) * total;
    float running = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        running += LeadershipQuestChance[i];
        if (running > target)
            return LeadershipQuestName[i];
    }
    // Reached when no running sum exceeds the target, for instance when all weights are 0.
    return std::string();
}
