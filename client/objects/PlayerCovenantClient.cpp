/*
 * Keeps the local player's covenant in step with the server and turns changes into sounds and
 * screen texts. readNetworkState takes in each server block, filling inventory, crew and partner
 * as it reads and storing the plain values only once the whole block has been read. update then
 * works on that state: it copies the treaties of the other covenants, looks for raided allies,
 * repeats the alarm and warns about the lifestone. Offers and statements are held in lists indexed
 * by covenant, which grow or shrink to the game's covenant count when one is stored. The interface
 * finds the next one to show through the firstCovenant methods.
 */
#include "client/objects/PlayerCovenantClient.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// Beyond this a recruit count or slot is damaged without settings to say how many slots there are.
constexpr int32_t MaxRecruitSlots = 1024;

// The setting is clamped to 0 through 1024, so neither a negative nor a huge value reaches the
// resize calls or the check of the recruit count.
int32_t recruitSlots()
{
    return g_gameSettings ? std::clamp(g_gameSettings->maxRecruits, 0, MaxRecruitSlots) : MaxRecruitSlots;
}

void playSound(const char* name)
{
    if (g_soundServices)
        g_soundServices->playAtLocalPlayer(name);
}

// The treaty one covenant holds toward another; Peace without a record.
int32_t treatyToward(CovenantBase& covenant, int32_t other)
{
    return other >= 0 && other < covenant.getRelationCount() ? covenant.getTreaty(other) : CovenantTreaty::Peace;
}

// The lifestone warnings, from the gravest: a fall below the fraction shows the text.
struct LifestoneWarning
{
    // Fraction of the maximum health, between 0 and 1; the warning needs a value strictly below
    // it.
    float below;
    const char* text;
};
// The order matters, because update stops at the first match. A drop from 1.0 to 0.2 passes both
// 0.75 and 0.5 as well as 0.25, and shows only the text for 0.25.
constexpr std::array<LifestoneWarning, 4> lifestoneWarnings{{
    {0.1f, "$$LifestoneAlmostDestroyed$$"},
    {0.25f, "$$LifestoneInDanger$$"},
    {0.5f, "$$LifestoneIsThreatened$$"},
    {0.75f, "$$LifestoneIsDamaged$$"},
}};

bool covenantClientInRange(int32_t index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}
}

// The inventory has to exist from here on, since readNetworkState uses it without a null check.
// Without game settings the crew gets 1024 empty slots and no definition index is set.
PlayerCovenantClient::PlayerCovenantClient()
{
    inventory = std::make_unique<InventoryClient>();
    recruits.resize(static_cast<size_t>(recruitSlots()));
    if (g_gameSettings)
        setDefinitionIndex(g_gameSettings->findCovenantDefinitionIndex("RacePlayer"));
    reset();
}

PlayerCovenantClient::~PlayerCovenantClient() = default;

// Every loop bounded by this count may use g_gameClient without a check of its own, because the
// count is 0 when there is no client game.
int32_t PlayerCovenantClient::gameCovenantCount()
{
    return g_gameClient ? g_gameClient->getCovenantCount() : 0;
}

// The crew, the inventory and the lifetime counters in funStats are not touched, so they carry
// over to the next world.
void PlayerCovenantClient::reset()
{
    history.clear();
    historyLowest.fill(0);
    historyHighest.fill(0);
    nextHistoryTime = TimeSpan();
    // Starting from full health lets a lifestone that is already damaged warn at the first update:
    // at 0.4 the text for 0.5 appears.
    lastLifestoneFraction = 1.0f;
    beingRaided = false;
    beingAttacked = false;
    raiding = false;
    announcedLeader = -1;
    announcedKnownLeader = -1;
    // An offer without items counts as no offer, so emptying the items is enough; the entries
    // themselves stay.
    for (DiplomacyOffer& offer : offers)
        offer.offer.getItems().clear();
    for (std::string& text : statementTexts)
        text.clear();
    // Keeps the length of the list and unlocks each entry.
    statementLocks.assign(statementLocks.size(), false);
}

// ---------------------------------------------------------------------------------------------
// ServerData

bool PlayerCovenantClient::readNetworkState(BitStream& stream)
{
    // The reads must follow the order in which the server writes the block. Name, home and index
    // wait in locals until the last failure check, so a damaged block leaves the old ones in
    // place.
    const std::string readName = stream.readString();
    WorldPosition home;
    home.read(stream);
    const int32_t index = stream.readInt(32);
    if (stream.hasFailed() || !inventory->readAll(stream, true, false, 0))
    {
        stream.markFailed();
        return false;
    }

    // The recruits, each a slot and its record; one record at least holds a slot, a definition
    // and the stats.
    const int32_t slots = recruitSlots();
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > slots ||
        !stream.fitsRemaining(count, static_cast<int64_t>(2 + CharacterStat::Num) * stream.minIntBits()))
    {
        stream.markFailed();
        return false;
    }
    // The help topic appears only when the number of recruits changes to another number above 0,
    // so this comparison has to come before recruitCount is overwritten.
    if (count > 0 && count != recruitCount)
        if (PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr)
            player->showHelpTopic("YourRecruits");
    recruitCount = count;
    // The list grows when the settings allow more slots but never shrinks here, so slot indexes
    // are checked against its actual size.
    if (recruits.size() < static_cast<size_t>(slots))
        recruits.resize(static_cast<size_t>(slots));
    // Every recruit is marked stale, the records that arrive clear the mark, and whatever is still
    // marked afterwards is removed. With slots 0 and 2 held and records for 2 and 5, slot 0 is
    // emptied, 2 is updated in place and 5 is created.
    for (const auto& recruit : recruits)
        if (auto* client = dynamic_cast<RecruitClient*>(recruit.get()))
            client->stale = true;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t slot = stream.readInt(32);
        if (stream.hasFailed())
            return false;
        if (!covenantClientInRange(slot, recruits.size()))
        {
            // A slot the crew does not have: the record is read past and dropped.
            RecruitClient scratch;
            // The record must still be read, or the next slot number would be taken from the
            // middle of this one.
            if (!scratch.readNetworkState(stream))
                return false;
            continue;
        }
        auto& held = recruits[static_cast<size_t>(slot)];
        // An existing recruit is kept and refilled, so a pointer from getRecruit stays good as
        // long as its slot appears in each block.
        if (!dynamic_cast<RecruitClient*>(held.get()))
            held = std::make_unique<RecruitClient>();
        auto& recruit = static_cast<RecruitClient&>(*held);
        if (!recruit.readNetworkState(stream))
            return false;
        recruit.stale = false;
    }
    for (auto& recruit : recruits)
        if (const auto* client = dynamic_cast<RecruitClient*>(recruit.get()); client && client->stale)
            recruit.reset();

    std::array<int32_t, CovenantFunStat::Count> worldFunStats{};
    for (int32_t& value : worldFunStats)
        value = stream.readInt(32);
    const int32_t maxNpcs = stream.readInt(32);
    const int32_t maxLifestone = stream.readInt(32);
    const int32_t money = stream.readInt(32);
    const bool readEliminated = stream.readBool();
    const bool raided = stream.readBool();
    const bool alert = stream.readBool();
    const bool hasRaidTarget = stream.readBool();
    const int32_t readRaidTarget = stream.readInt(32);
    const int32_t health = stream.readInt(32);
    const int32_t maxHealth = stream.readInt(32);
    // A flag says whether a partner record follows. Without one, entity number -1 marks the
    // partner as absent, and isPartner tests for exactly that.
    if (stream.readBool())
    {
        if (!partner.readNetworkState(stream))
            return false;
    }
    else
        partner.entityNumber = -1;
    // One check covers all the plain values read since the crew; nothing below it can fail, so
    // these values change together or not at all.
    if (stream.hasFailed())
        return false;

    name = readName;
    lifestonePosition = home;
    covenantIndex = index;
    // A counter that moved adds its step to the total over the character's life.
    for (int32_t stat = 0; stat < CovenantFunStat::Count; ++stat)
        if (const int32_t value = worldFunStats[static_cast<size_t>(stat)]; value != lastFunStats.get(stat))
        {
            // The sum is formed in 64 bits and clamped, so a total near the limit stops there:
            // 2147483640 plus a step of 10 is stored as 2147483647 and does not wrap.
            const int64_t total = static_cast<int64_t>(funStats.get(stat)) + value - lastFunStats.get(stat);
            funStats.set(stat, static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                                         std::numeric_limits<int32_t>::max())));
            // Remembering the value makes the same block add nothing when it arrives again: a
            // counter going from 3 to 5 adds 2 once.
            lastFunStats.set(stat, value);
        }
    stats.set(CovenantStat::MaxNPCs, maxNpcs);
    stats.set(CovenantStat::MaxLifeStone, maxLifestone);
    stats.set(CovenantStat::Money, money);
    eliminated = readEliminated;
    beingRaided = raided;
    beingAttacked = alert;
    raiding = hasRaidTarget;
    raidTarget = readRaidTarget;
    setLifestoneHealth(health);
    setLifestoneMaxHealth(maxHealth);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The step

void PlayerCovenantClient::update(float seconds)
{
    // The timer runs down even when no raid is on, so a raid that starts long after the last
    // sounding is heard at once.
    if (alarmOn)
        alarmTimer = std::max(0.0f, alarmTimer - seconds);

    // A treaty another covenant holds toward the player's covenant is the player's too.
    const int32_t covenants = gameCovenantCount();
    for (int32_t i = 0; i < covenants; ++i)
        if (CovenantBase* other = g_gameClient->getCovenantClient(i))
        {
            // Without a record on the other side this reads as Peace, and setTreaty is called only
            // when the two sides differ.
            const int32_t theirs = treatyToward(*other, covenantIndex);
            if (theirs != treatyToward(*this, i))
                setTreaty(i, theirs);
        }
    // This has to follow the treaty loop, so that a pact made since the last step already counts.
    friendBeingRaided = isAllyRaided();

    // The first request sounds immediately, and while one lasts the alarm repeats each time the
    // five seconds run out. alarmOn is not cleared here when the raid ends.
    if ((beingRaided || beingAttacked) && (!alarmOn || alarmTimer <= 0.0f))
    {
        playSound(AlarmSound);
        alarmOn = true;
        alarmTimer = AlarmSeconds;
    }

    const int32_t maximum = getLifestoneMaxHealth();
    // A maximum below 1 counts as full health, which avoids a division by zero and keeps warnings
    // away until a real maximum is known.
    const float fraction =
        maximum < 1 ? 1.0f : static_cast<float>(getLifestoneHealth()) / static_cast<float>(maximum);
    for (const LifestoneWarning& warning : lifestoneWarnings)
        if (fraction < warning.below && lastLifestoneFraction >= warning.below)
        {
            if (g_rendererServices)
                g_rendererServices->showTextEvent(warning.text, WarningX, WarningY, WarningSeconds, WarningEvent, true);
            break;
        }
    // Stored on every step, also when health rises, since that is what arms a warning again.
    lastLifestoneFraction = fraction;
}

// ---------------------------------------------------------------------------------------------
// Crew

RecruitClient* PlayerCovenantClient::getRecruit(int32_t index) const
{
    return covenantClientInRange(index, recruits.size()) ? dynamic_cast<RecruitClient*>(recruits[static_cast<size_t>(index)].get())
                                           : nullptr;
}

int32_t PlayerCovenantClient::findRecruitIndex(const EntityBase* entity) const
{
    if (!entity)
        return -1;
    // Bodies are matched by entity number and not by address; the lowest matching slot wins.
    for (size_t slot = 0; slot < recruits.size(); ++slot)
        if (const RecruitClient* recruit = getRecruit(static_cast<int32_t>(slot));
            recruit && recruit->entityNumber == entity->entityNumber)
            return static_cast<int32_t>(slot);
    return -1;
}

bool PlayerCovenantClient::isPartner(const EntityBase* entity) const
{
    return partner.entityNumber != -1 && entity && entity->entityNumber == partner.entityNumber;
}

// Rows are appended, so a caller that refills a list has to clear it first.
void PlayerCovenantClient::listRecruits(std::vector<std::pair<std::string, std::string>>& rows) const
{
    for (size_t slot = 0; slot < recruits.size(); ++slot)
        if (const RecruitClient* recruit = getRecruit(static_cast<int32_t>(slot)))
            rows.emplace_back(recruit->name, std::to_string(slot));
}

bool PlayerCovenantClient::isPotentialRecruit(const EntityBase* entity) const
{
    // Testing recruitOffer against -1 keeps an entity numbered -1 from matching when no recruit is
    // on offer.
    return entity && recruitOffer != -1 && entity->entityNumber == recruitOffer;
}

// ---------------------------------------------------------------------------------------------
// Offers and statements

void PlayerCovenantClient::setCovenantOffer(int32_t covenantIndex, const DiplomacyOffer& offer)
{
    const bool hasItems = !offer.offer.getItems().empty();
    // An offer without items passes the lock, so a pending offer can still be withdrawn while the
    // statement is locked.
    if (isStatementLocked(covenantIndex) && hasItems)
        return;
    // Sizing comes before the range check, so the first offer of a game finds its entry; if the
    // count has fallen, offers beyond it are dropped.
    offers.resize(static_cast<size_t>(gameCovenantCount()));
    if (!covenantClientInRange(covenantIndex, offers.size()))
        return;
    if (hasItems)
        playSound(RequestSound);
    offers[static_cast<size_t>(covenantIndex)] = offer;
}

// The pointer leads into the offers list, so use it at once: a later call that resizes the list
// can leave it dangling.
DiplomacyOffer* PlayerCovenantClient::getCovenantOffer(int32_t covenantIndex)
{
    offers.resize(static_cast<size_t>(gameCovenantCount()));
    return covenantClientInRange(covenantIndex, offers.size()) ? &offers[static_cast<size_t>(covenantIndex)] : nullptr;
}

void PlayerCovenantClient::clearCovenantOffer(int32_t covenantIndex)
{
    if (DiplomacyOffer* offer = getCovenantOffer(covenantIndex))
        offer->offer.getItems().clear();
}

void PlayerCovenantClient::setOfferAside(int32_t covenantIndex)
{
    // The check is against the offers held, so nothing is set aside for a covenant whose entry
    // does not exist yet.
    if (!covenantClientInRange(covenantIndex, offers.size()))
        return;
    if (offersSetAside.size() <= static_cast<size_t>(covenantIndex))
        offersSetAside.resize(static_cast<size_t>(covenantIndex) + 1, false);
    offersSetAside[static_cast<size_t>(covenantIndex)] = true;
}

int32_t PlayerCovenantClient::firstCovenantWithOffer() const
{
    const int32_t covenants = gameCovenantCount();
    for (int32_t i = 0; i < covenants && covenantClientInRange(i, offers.size()); ++i)
    {
        const CovenantBase* mirror = g_gameClient->getCovenantClient(i);
        if (!mirror || mirror->eliminated)
            continue;
        // The list of flags may be shorter than the offers; a covenant without a flag counts as
        // not set aside.
        if (covenantClientInRange(i, offersSetAside.size()) && offersSetAside[static_cast<size_t>(i)])
            continue;
        if (!offers[static_cast<size_t>(i)].offer.getItems().empty())
            return i;
    }
    return -1;
}

void PlayerCovenantClient::setCovenantStatement(int32_t covenantIndex, const std::string& text)
{
    // Unlike an offer, an empty text is refused here too, so a locked statement can be neither
    // replaced nor cleared.
    if (isStatementLocked(covenantIndex))
        return;
    statementTexts.resize(static_cast<size_t>(gameCovenantCount()));
    if (!covenantClientInRange(covenantIndex, statementTexts.size()))
        return;
    std::string& held = statementTexts[static_cast<size_t>(covenantIndex)];
    // The sound needs the step from no text to some text; replacing one statement with another
    // stays silent.
    if (!text.empty() && held.empty())
        playSound(RequestSound);
    held = text;
}

std::string PlayerCovenantClient::getCovenantStatement(int32_t covenantIndex) const
{
    return covenantClientInRange(covenantIndex, statementTexts.size()) ? statementTexts[static_cast<size_t>(covenantIndex)]
                                                         : std::string();
}

// The loop ends at the shorter of the covenant count and the list, so it is valid before any
// statement has been stored. Eliminated covenants are passed over though their text remains.
int32_t PlayerCovenantClient::firstCovenantWithStatement() const
{
    const int32_t covenants = gameCovenantCount();
    for (int32_t i = 0; i < covenants && covenantClientInRange(i, statementTexts.size()); ++i)
    {
        const CovenantBase* mirror = g_gameClient->getCovenantClient(i);
        if (!statementTexts[static_cast<size_t>(i)].empty() && mirror && !mirror->eliminated)
            return i;
    }
    return -1;
}

// A covenant without an entry in the list counts as unlocked.
bool PlayerCovenantClient::isStatementLocked(int32_t covenantIndex) const
{
    return covenantClientInRange(covenantIndex, statementLocks.size()) && statementLocks[static_cast<size_t>(covenantIndex)];
}

bool PlayerCovenantClient::isAllyRaided() const
{
    if (eliminated || !g_gameClient)
        return false;
    // getTreaty is called through a non-const reference; the loop itself only reads.
    auto& self = const_cast<PlayerCovenantClient&>(*this);
    for (int32_t i = 0; i < getRelationCount(); ++i)
    {
        const int32_t treaty = self.getTreaty(i);
        if (treaty != CovenantTreaty::MutualProtectionPact && treaty != CovenantTreaty::Alliance)
            continue;
        // The raid flag belongs to CovenantClient, so a covenant of another type, or none at that
        // index, is passed over.
        if (const auto* mirror = dynamic_cast<const CovenantClient*>(g_gameClient->getCovenantClient(i));
            mirror && mirror->beingRaided)
            return true;
    }
    return false;
}
