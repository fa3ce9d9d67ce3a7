// The client's covenant mirror fed by the server's own covenant writer: every field of the record
// arrives as the server holds it; the destruction sound plays once, the help topic about falling
// relations appears at the last covenant's threshold, and the offered items keep their objects.
#include "client/objects/CovenantClient.h"

#include "client/game/GameClient.h"
#include "core/BitStream.h"
#include "core/Database.h"
#include "definitions/CovenantTrait.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRecords.h"
#include "tests/client/objects/PlayerClientFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// The item defaults come first because Blaster and Scanner build on them. The order of the traits
// matters: Plain, Bold and Sly get the indices 0, 1 and 2 used below. Plain has no texture and
// RaceBare no crest, for the cases without a picture.
const std::string covenantDefinitions = std::string(player_testing::itemDefaults) + R"(
RaceKorr
{
	Type			Covenant
	Name			Korr
	SmallCrestName		Textures/korrCrest
}
RaceBare
{
	Type			Covenant
	Name			Bare
}
TraitPlain
{
	Type			CovenantTrait
	Name			Plain
}
TraitBold
{
	Type			CovenantTrait
	Name			Bold
	TextureName		Textures/traitBold.tga
}
TraitSly
{
	Type			CovenantTrait
	Name			Sly
	TextureName		Textures/traitSly.tga
}
Blaster
{
	Type			Item
	Base			TestItemDefaults
	BaseValue		40
}
Scanner
{
	Type			Item
	Base			TestItemDefaults
	BaseValue		25
}
)";

// A covenant whose traits, offered technology and own quest the test sets.
class OfferingCovenant : public Covenant
{
public:
    int32_t getQuestOfferId() const override { return questProgress; }
    int32_t getTraitCount() const override { return static_cast<int32_t>(traitIndices.size()); }
    // There is no range check: the place must be below getTraitCount, which the writer asks for
    // first.
    int32_t getTrait(int32_t place) const override { return traitIndices[static_cast<size_t>(place)]; }
    const DatabaseEntry* getResearchTech(int32_t place) const override { return research[static_cast<size_t>(place)]; }

    int32_t questProgress = 0;
    std::vector<int32_t> traitIndices;
    // Ten places, all null at the start; a null place is sent as -1.
    std::array<const DatabaseEntry*, 10> research{};
};

// Records the names of the requested sounds in order, so a test can check how often one was
// played.
class RecordingSounds : public SoundServices
{
public:
    void playAtLocalPlayer(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

class CovenantClientTest : public player_testing::PlayerFixture
{
protected:
    // Members are initialised in the order of their declaration, so the three old globals are
    // stored before the client objects are built. The destructor puts them back.
    CovenantClientTest()
        : PlayerFixture(covenantDefinitions), savedGameClient(g_gameClient), savedClientSystem(g_clientSystem),
          savedSounds(g_soundServices)
    {
        // Both registries must be filled before a covenant is given its definition by name or a
        // trait is looked up.
        settings.buildCovenantDefinitionRegistry();
        settings.buildCovenantTraitRegistry();
        g_gameClient = &gameClient;
        g_clientSystem = &clientSystem;
        g_soundServices = &sounds;
        clientSystem.localPlayer = &local;
        // Three covenants give the indices 0 to 2, which makes 2 the last one for the relation
        // test. The game receives the objects; server keeps plain pointers so that tests can
        // change them between sends.
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* covenant = new OfferingCovenant();
            covenant->setDefinitionByName("RaceKorr");
            game->addCovenant(covenant);
            server.push_back(covenant);
        }
    }
    ~CovenantClientTest() override
    {
        // local is declared after clientSystem and so destroyed before it; without this line the
        // client would still point to a destroyed player.
        clientSystem.localPlayer = nullptr;
        g_gameClient = savedGameClient;
        g_clientSystem = savedClientSystem;
        g_soundServices = savedSounds;
    }

    // The server's record of covenant i read into its mirror.
    CovenantClient& send(int32_t i)
    {
        // One update passes through the real writer and the real reader. The rewind is needed
        // because the stream stands at its end after writing. Later calls for the same index reach
        // the same mirror, so a test can send twice and see what changed in between.
        BitStream stream;
        writeCovenantNetworkState(*server[static_cast<size_t>(i)], stream);
        stream.rewind();
        auto* mirror = dynamic_cast<CovenantClient*>(gameClient.getCovenantClient(true, i));
        // An EXPECT is used because the fatal ASSERT form returns without a value, which a
        // function returning a reference cannot do.
        EXPECT_NE(mirror, nullptr);
        EXPECT_TRUE(mirror->read(stream));
        return *mirror;
    }

    GameClient* savedGameClient;
    ClientSystem* savedClientSystem;
    SoundServices* savedSounds;
    GameClient gameClient;
    ClientSystem clientSystem;
    player_client_testing::RecordingPlayer local;
    RecordingSounds sounds;
    std::vector<OfferingCovenant*> server;
};

TEST_F(CovenantClientTest, EveryFieldOfTheServersRecordReachesTheMirror)
{
    OfferingCovenant& korr = *server[1];
    korr.name = "Korr Ascendancy";
    korr.lifestonePosition = WorldPosition(2, 14.5f, 30.25f);
    // Sources 0 and 2 get 120 and 30 and the other two stay at zero, so the mirror's total must be
    // 150.
    korr.influence.addCapped(0, 120, 100000);
    korr.influence.addCapped(2, 30, 100000);
    korr.stats.set(CovenantStat::People, 17);
    korr.stats.set(CovenantStat::House, 4);
    korr.level = 3;
    korr.setLifestoneMaxHealth(500);
    korr.setLifestoneHealth(420);
    korr.setRelation(0, 72.5f);
    korr.setTreaty(0, CovenantTreaty::Alliance);
    korr.setTradeRouteAt(2, TradeRoute::Large, TimeSpan(1, 2, 3, 4.5f));
    korr.raidTarget = 2;
    korr.questProgress = 6;
    // Index 77 belongs to no trait. It must keep its place as null, so that the list still has
    // four entries and the later ones do not move.
    korr.traitIndices = {0, 77, 1, 2}; // Plain, none, Bold, Sly in database order
    korr.research[0] = database.findEntry("Blaster");
    korr.research[4] = database.findEntry("Scanner");

    const CovenantClient& mirror = send(1);
    EXPECT_EQ(mirror.definitionIndex, korr.definitionIndex);
    EXPECT_EQ(mirror.name, "Korr Ascendancy");
    EXPECT_EQ(mirror.lifestonePosition.zone, 2);
    EXPECT_EQ(mirror.lifestonePosition.x, 14.5f);
    EXPECT_EQ(mirror.lifestonePosition.y, 30.25f);
    for (int32_t stat : {CovenantStat::GuardCosts, CovenantStat::People, CovenantStat::Items, CovenantStat::LifeStone,
                         CovenantStat::House, CovenantStat::Money})
    {
        EXPECT_EQ(mirror.stats.get(stat), korr.stats.get(stat)) << "stat " << stat;
    }
    for (int32_t source = 0; source < InfluenceTally::SourceCount; ++source)
    {
        // The influence amounts arrive as ordinary stats in consecutive places, the first at
        // InfluenceAdventure, so the source number is the offset.
        EXPECT_EQ(mirror.stats.get(CovenantStat::InfluenceAdventure + source), korr.influence.amount(source));
    }
    EXPECT_EQ(mirror.getInfluence(), 150) << "the sum of the four sources";
    EXPECT_EQ(mirror.getLevel(), 3);
    EXPECT_EQ(mirror.getLifestoneHealth(), 420);
    EXPECT_EQ(mirror.getLifestoneMaxHealth(), 500);
    // These getters are not const. The mirror itself is not a const object, so casting the
    // reference back is allowed.
    auto& relations = const_cast<CovenantClient&>(mirror);
    EXPECT_EQ(relations.getRelation(0), 72.5f);
    EXPECT_EQ(relations.getTreaty(0), CovenantTreaty::Alliance);
    EXPECT_EQ(relations.getTradeRoute(2), TradeRoute::Large);
    EXPECT_EQ(relations.getTradeRouteStart(2).hours, 2);
    EXPECT_EQ(mirror.raidTarget, 2);
    EXPECT_EQ(mirror.questProgress, 6);
    ASSERT_EQ(mirror.traits.size(), 4u);
    EXPECT_EQ(mirror.traits[1], nullptr); // an index the settings do not know
    // Only traits with a texture are counted: Plain and the null entry are skipped, so 0 gives
    // Bold, 1 gives Sly and 2 finds nothing.
    EXPECT_EQ(mirror.getTraitWithIcon(0), settings.findCovenantTrait("TraitBold"));
    EXPECT_EQ(mirror.getTraitWithIcon(1), settings.findCovenantTrait("TraitSly"));
    EXPECT_EQ(mirror.getTraitWithIcon(2), nullptr);
    ASSERT_NE(mirror.getLootItem(0), nullptr);
    EXPECT_EQ(mirror.getLootItem(0)->getEntry(), database.findEntry("Blaster"));
    EXPECT_EQ(mirror.getLootItem(4)->getEntry(), database.findEntry("Scanner"));
    // Place 1 is valid but has no offer, while 10 and -1 lie outside the ten places. All three
    // give null instead of reading past the list.
    EXPECT_EQ(mirror.getLootItem(1), nullptr);
    EXPECT_EQ(mirror.getLootItem(10), nullptr);
    EXPECT_EQ(mirror.getLootItem(-1), nullptr);
    EXPECT_TRUE(mirror.knownTreaties.empty());
    EXPECT_TRUE(mirror.initialized);
}

TEST_F(CovenantClientTest, ADestroyedCovenantSoundsOnceAndOnlyWhenSeenAlive)
{
    // Covenant 0 is already destroyed in its first record, so the mirror has never seen it alive
    // and stays silent. Covenant 1 is sent alive first, which is what makes its later end a
    // change.
    server[0]->eliminated = true;
    send(0); // destroyed before the client joined
    send(1);
    EXPECT_TRUE(sounds.played.empty());

    server[1]->eliminated = true;
    send(1);
    // The repeated record still says destroyed, but the mirror already knows it, so no second
    // sound may follow.
    send(1);
    send(0);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Sounds/raceDestroyed.ogg"});
}

TEST_F(CovenantClientTest, ARelationFallingToFortyFiveTowardTheLastCovenantOffersItsTopic)
{
    // 46 is just above the threshold and 80 far above it. The first record sets the starting
    // values, and topics it may have raised are cleared.
    server[0]->setRelation(2, 46.0f);
    server[0]->setRelation(1, 80.0f);
    send(0);
    local.topics.clear();

    // This fall from 80 to 10 passes 45 as well, but toward covenant 1, so it must not raise the
    // topic.
    server[0]->setRelation(1, 10.0f); // not the last covenant
    send(0);
    EXPECT_TRUE(local.topics.empty());
    // The threshold itself counts: going from 46 to exactly 45 is enough. The further fall to 40
    // starts at the threshold already and adds nothing.
    server[0]->setRelation(2, 45.0f);
    send(0);
    EXPECT_EQ(local.topics, std::vector<std::string>{"LowRelation"});
    server[0]->setRelation(2, 40.0f);
    send(0);
    EXPECT_EQ(local.topics.size(), 1u);
}

TEST_F(CovenantClientTest, OfferedItemsKeepTheirObjectsAndEmptyIdsLeaveThePlace)
{
    server[0]->research[3] = database.findEntry("Blaster");
    // The pointers are compared, not the contents: an unchanged offer must reuse the item object,
    // so that a pointer held from an earlier update remains usable.
    const ItemBase* first = send(0).getLootItem(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(send(0).getLootItem(3), first);

    server[0]->research[3] = nullptr; // -1: the place keeps its item
    EXPECT_EQ(send(0).getLootItem(3), first);
    // A different entry does replace what the place offers. Here the entry is compared, since the
    // object's address is not part of the rule.
    server[0]->research[3] = database.findEntry("Scanner");
    ASSERT_NE(send(0).getLootItem(3), nullptr);
    EXPECT_EQ(send(0).getLootItem(3)->getEntry(), database.findEntry("Scanner"));
}

// The small crest follows the definition's "SmallCrestName" as an alpha-blended shader, assigned
// once while the name stays; a definition without a crest releases it. An entity of the covenant
// carries the crest over it.
TEST_F(CovenantClientTest, TheSmallCrestFollowsTheDefinition)
{
    // Stands in for the renderer: it notes each shader request with its kind, answers with handle
    // 21 and keeps the shader of billboard passes, or -1 for a pass without one.
    struct ShaderRecorder : RendererServices
    {
        void assignShaderByName(const std::string& name, ResourceHandle& handle, int32_t kind) override
        {
            assigned.push_back(name + " " + std::to_string(kind));
            handle.adopt(21);
        }
        void queueEntitySurface(const ClientDrawPass& pass) override
        {
            if (pass.kind == ClientDrawPass::Billboard)
                crests.push_back(pass.shader ? pass.shader->index() : -1);
        }
        std::vector<std::string> assigned;
        std::vector<int32_t> crests;
    } renderer;
    RendererServices* savedRenderer = g_rendererServices;
    g_rendererServices = &renderer;
    send(0);
    CovenantClient& korr = send(1);
    EXPECT_EQ(korr.getSmallCrest().index(), 21);
    // The second call must find the crest already assigned; the recorder's list with its single
    // request, of kind 5, proves it.
    EXPECT_EQ(korr.getSmallCrest().index(), 21);
    EXPECT_EQ(renderer.assigned, std::vector<std::string>{"Textures/korrCrest 5"});

    EntityClient ship;
    ship.entityNumber = 40;
    // The ship finds its crest through the covenant index, so 1 leads to the mirror changed below.
    ship.setCovenantIndex(1);
    ship.drawOverheadIcon();
    EXPECT_EQ(renderer.crests, std::vector<int32_t>{21});

    // The new definition names no crest, so the handle is released and the second draw adds no
    // billboard.
    korr.setDefinitionByName("RaceBare");
    EXPECT_FALSE(korr.getSmallCrest().isSet());
    ship.drawOverheadIcon();
    EXPECT_EQ(renderer.crests.size(), 1u) << "no crest, no icon";
    // The recorder is a local object, so the global must be restored before the test returns.
    g_rendererServices = savedRenderer;
}
}
