// Message lines: where each type of "msg" line shows, the filter matrix of the events list
// (category, covenant, friends, enemies), its sounds, the help topic of a locked door, the
// diplomacy answer and the names of monsters in the mouse-over texts.
#include "client/objects/CovenantClient.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
// Feeds "msg" and "dipRes" lines to the client game and compares what the recording renderer,
// sound and log received; monster names are checked by calling the game directly. The fixture sets
// up the covenants and treaties that the friend and enemy filters depend on, and eventsList and
// soundsOf reduce the recordings to what a test asks about. Recordings pile up within a test, so
// they are cleared between messages wherever counts or positions matter. Tests that need settings
// point g_gameSettings at a local object and put the old pointer back before they end.
class GameClientMessagesTest : public ClientGameFixture
{
protected:
    // Covenants 0..5; the player's is 2, covenant 3 its ally, covenant 1 at war with it.
    static constexpr int32_t Own = 2;
    GameClientMessagesTest()
    {
        // The covenants have to exist before the treaties below are set on them. 0, 4 and 5 get no
        // treaty here, so the matrix can use 4 and 5 to test the per-covenant filters without the
        // friend or enemy filters joining in.
        for (int32_t i = 0; i < 6; ++i)
            game.getCovenantClient(true, i);
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = Own;
        game.getCovenantClient(3)->setTreaty(Own, CovenantTreaty::Alliance);
        game.getCovenantClient(1)->setTreaty(Own, CovenantTreaty::War);
    }

    // The events-list lines shown.
    std::vector<std::string> eventsList() const
    {
        std::vector<std::string> lines;
        // Id 4 marks the events list; the centre line has id 8 and the relation-change line id 7,
        // so their own texts are left out while their copies in the list are kept.
        for (const ShownText& text : renderer.texts)
            if (text.id == 4)
                lines.push_back(text.text);
        return lines;
    }
    int32_t soundsOf(int32_t sound) const
    {
        int32_t count = 0;
        // A played sound is recognised by its address in the game's sound table, so the argument
        // is an index into that table. The parameter hides the fixture's recorder of the same
        // name, hence this->.
        for (const PlayedSound& played : this->sound.played)
            count += played.sound == &game.sounds[static_cast<size_t>(sound)] ? 1 : 0;
        return count;
    }
};

// One row of the filter matrix: the variables set (name, value), the line's category and
// covenants, and whether the events list shows it.
struct FilterCase
{
    const char* name;
    // Set in order on top of the loop's baseline, so an empty list tests the baseline itself.
    std::vector<std::pair<const char*, const char*>> variables;
    int32_t category;
    // -1 in either covenant field means the line names no covenant there.
    int32_t covenant1;
    int32_t covenant2;
    bool shown;
};

TEST_F(GameClientMessagesTest, TheFilterMatrixOfTheEventsList)
{
    const std::pair<const char*, const char*> noAttack[] = {{"ui_textIgnoreAttack", "1"}, {"ui_textImportantAttack", "0"}};
    const std::vector<std::pair<const char*, const char*>> attackIgnored(std::begin(noAttack), std::end(noAttack));
    // Leaves category 0 neither important nor ignored, so that only the covenant and enemy filters
    // decide whether the line shows.
    const std::vector<std::pair<const char*, const char*>> nothingImportant = {
        {"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}, {"ui_textImportantAttack", "0"}};
    // Takes the base list by value, so the shared lists stay unchanged for the other rows.
    auto with = [](std::vector<std::pair<const char*, const char*>> base,
                   std::initializer_list<std::pair<const char*, const char*>> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // Important outranks ignored: in the first row category 1 has both its Important and Ignore
    // variables at 1 and shows; the second row sets ui_textImportantAttack to 0 and the same line
    // is hidden. Covenant 4 repeats this further down, hidden when only ignored and shown when
    // also important.
    const FilterCase cases[] = {
        {"defaults show every category", {}, 1, -1, -1, true},
        {"an ignored category", attackIgnored, 1, -1, -1, false},
        {"the player's covenant as covenant 1", attackIgnored, 1, Own, -1, true},
        {"the player's covenant as covenant 2", attackIgnored, 1, -1, Own, true},
        {"a category of 9 is Normal", {{"ui_textImportantNormal", "0"}}, 9, -1, -1, false},
        {"a category of -1 matches no filter", {{"ui_textImportantNormal", "0"}, {"ui_textImportantAttack", "0"}}, -1,
         -1, -1, true},
        {"an ally as covenant 2 shows past the ignore", attackIgnored, 1, -1, 3, true},
        {"an ally as covenant 1 makes the line important", attackIgnored, 1, 3, -1, true},
        {"without the friends filter the ally counts for nothing", with(attackIgnored, {{"ui_textImportantFriends", "0"}}),
         1, -1, 3, false},
        {"an important covenant", with(attackIgnored, {{"ui_textImportantRace5", "1"}}), 1, 5, -1, true},
        {"an ignored covenant as covenant 2", with(nothingImportant, {{"ui_textIgnoreRace4", "1"}}), 0, -1, 4, false},
        {"an ignored covenant that is also important", with(nothingImportant, {{"ui_textIgnoreRace4", "1"}, {"ui_textImportantRace4", "1"}}),
         0, -1, 4, true},
        {"enemies ignored", with(nothingImportant, {{"ui_textIgnoreEnemies", "1"}}), 0, 1, -1, false},
        {"enemies shown", nothingImportant, 0, 1, -1, true},
        {"a covenant beyond the filters", with(nothingImportant, {{"ui_textIgnoreEnemies", "1"}}), 0, 40, 41, true},
    };
    for (const FilterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The three loops put back every variable that a row may change, because values outlive
        // the row that set them. A row using a further variable needs it added here, or its value
        // leaks into the rows after it.
        for (const char* name : {"ui_textImportantNormal", "ui_textImportantAttack", "ui_textImportantRace4",
                                 "ui_textImportantRace5", "ui_textImportantFriends"})
            setVar(name, std::string(name) == "ui_textImportantRace4" || std::string(name) == "ui_textImportantRace5" ? "0" : "1");
        for (const char* name : {"ui_textIgnoreNormal", "ui_textIgnoreAttack"})
            setVar(name, "1");
        for (const char* name : {"ui_textIgnoreRace4", "ui_textIgnoreEnemies"})
            setVar(name, "0");
        // Has to follow the baseline, which would otherwise overwrite the row's own values.
        for (const auto& [name, value] : c.variables)
            setVar(name, value);
        renderer.texts.clear();
        sound.played.clear();
        EXPECT_TRUE(server(formatString("msg 0 \"x\" 0 %d %d %d", c.category, c.covenant1, c.covenant2)));
        EXPECT_EQ(eventsList().size(), c.shown ? 1u : 0u);
        // The alert goes with the line: a filtered message must be silent as well as unseen.
        EXPECT_EQ(soundsOf(GameClient::SoundMessageAlert), c.shown ? 1 : 0);
    }
}

// Each type's place: the centre line and the relation-change line replace theirs for a second
// and are kept silently in the events list; the invalid-action line sounds; chat is green.
TEST_F(GameClientMessagesTest, EachTypeHasItsPlace)
{
    EXPECT_TRUE(server("msg 2 \"centre\" 0 0 -1 -1"));
    // Two texts from one message, in this order: the line in its own place, then its copy in the
    // events list.
    ASSERT_EQ(renderer.texts.size(), 2u);
    EXPECT_EQ(renderer.texts[0].id, 8);
    EXPECT_FALSE(renderer.texts[0].added);
    EXPECT_FLOAT_EQ(renderer.texts[0].seconds, 1.0f);
    EXPECT_FLOAT_EQ(renderer.texts[0].y, 160.0f);
    EXPECT_EQ(renderer.texts[1].id, 4);
    EXPECT_TRUE(renderer.texts[1].added);
    EXPECT_FLOAT_EQ(renderer.texts[1].seconds, 30.0f) << "ui_textEventsTime unregistered: its default";
    EXPECT_TRUE(sound.played.empty()) << "the copy in the events list is silent";

    renderer.texts.clear();
    EXPECT_TRUE(server("msg 6 \"relation\" 0 0 -1 -1"));
    ASSERT_EQ(renderer.texts.size(), 2u);
    EXPECT_EQ(renderer.texts[0].id, 7);
    EXPECT_FLOAT_EQ(renderer.texts[0].y, 196.0f);

    renderer.texts.clear();
    // Once the variable is set, its 12 seconds replace the default of 30 seen above.
    setVar("ui_textEventsTime", "12");
    EXPECT_TRUE(server("msg 7 \"hello\" 0 0 -1 -1"));
    ASSERT_EQ(eventsList(), std::vector<std::string>{"^c002hello"});
    EXPECT_FLOAT_EQ(renderer.texts[0].seconds, 12.0f);
    EXPECT_EQ(soundsOf(GameClient::SoundChatAlert), 1);
    EXPECT_EQ(sound.played.back().owner, PlayerEntity) << "on the local player's channel";

    renderer.texts.clear();
    // The chat alert is dropped here so that the counts below start from nothing.
    sound.played.clear();
    EXPECT_TRUE(server("msg 4 \"$$DoorLocked$$\" 0 0 -1 -1"));
    EXPECT_EQ(player.topics, std::vector<std::string>{"Locks"});
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.texts[0].seconds, 1.5f);
    EXPECT_EQ(soundsOf(GameClient::SoundInvalidAction), 1);

    // The count stays at the 1 left by the locked door, since the second argument silences the
    // line.
    game.addMessageLine("quiet", true);
    EXPECT_EQ(soundsOf(GameClient::SoundInvalidAction), 1) << "a silent notice";

    // The log flag writes the line to the game log (which stamps it with the clock).
    EXPECT_TRUE(server("msg 3 \"logged\" 1 0 -1 -1"));
    EXPECT_EQ(game.logLines, std::vector<std::string>{"logged"});
}

// The centre line still shows in its own place, but its copy in the events list is dropped,
// leaving one text instead of two.
TEST_F(GameClientMessagesTest, OnlyChatInTheEventsListWhenOnlyChatIsSent)
{
    GameSettings settings;
    GameSettings* saved = g_gameSettings;
    g_gameSettings = &settings;
    settings.sendOnlyChatMessages = true;
    EXPECT_TRUE(server("msg 2 \"centre\" 0 0 -1 -1"));
    EXPECT_EQ(renderer.texts.size(), 1u);
    // The settings object dies with this test, so the pointer must be restored first. The checks
    // above are EXPECT, which carry on after a failure; an ASSERT would return early and skip this
    // line.
    g_gameSettings = saved;
}

// The messages are still accepted, as the true results show; only their text and sound are held
// back.
TEST_F(GameClientMessagesTest, NothingShowsBehindTheOpeningScreen)
{
    game.openingScreen = true;
    EXPECT_TRUE(server("msg 3 \"x\" 0 7 -1 -1"));
    EXPECT_TRUE(server("msg 4 \"x\" 0 7 -1 -1"));
    EXPECT_TRUE(renderer.texts.empty());
    EXPECT_TRUE(sound.played.empty());
}

// Monster names by rarity, name and rank, worked out from the rules.
TEST_F(GameClientMessagesTest, MonsterNamesCarryTheirRank)
{
    struct Case
    {
        int32_t rarity;
        bool npc;
        bool withName;
        bool withRank;
        int32_t level;
        const char* expected; // after the rarity's colour code
    };
    // With a level the rank comes last, as in "Drone $$LevelAbrev$$ 5 $$Champion$$"; at level 0
    // the level is left out and the rank moves in front of the name. Turning the rank off drops
    // the level too, and an NPC gets neither, so one without its name adds nothing after the
    // colour.
    const Case cases[] = {
        {MonsterRarity::Normal, false, true, true, 5, "Drone $$LevelAbrev$$ 5"},
        {MonsterRarity::Common, false, true, true, 5, "Drone $$LevelAbrev$$ 5 $$Champion$$"},
        {MonsterRarity::Rare, false, true, true, 0, "$$Elite$$ Drone"},
        {MonsterRarity::Rare, true, true, true, 4, "Drone"},
        {MonsterRarity::Unique, false, true, false, 4, "Drone"},
        {MonsterRarity::Unique, false, false, true, 4, "$$LevelAbrev$$ 4 $$Unique$$"},
        {MonsterRarity::Boss, false, false, true, 0, "$$Boss$$"},
        {MonsterRarity::Normal, false, false, true, 3, "$$LevelAbrev$$ 3"},
        {MonsterRarity::VeryRare, false, false, true, 2, "$$LevelAbrev$$ 2 $$Elite$$"},
        {MonsterRarity::Legend, true, false, true, 2, ""},
    };
    GameSettings settings;
    GameSettings* saved = g_gameSettings;
    g_gameSettings = &settings;
    // A different code for each rarity, so that a name in the wrong colour fails the comparison.
    for (int32_t rarity = 0; rarity < MonsterRarity::Count; ++rarity)
        settings.monsterColor[static_cast<size_t>(rarity)].code = formatString("<%d>", rarity);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Text already present shows whether the call appends or starts over: Normal gives
        // "oldDrone $$LevelAbrev$$ 5", with no separator and no colour code.
        std::string text = "old";
        game.appendMonsterName(text, c.rarity, "Drone", c.npc, c.withName, c.withRank, c.level);
        // A rarity other than Normal starts the text afresh with its colour.
        const std::string start = c.rarity == MonsterRarity::Normal ? "old" : formatString("<%d>", c.rarity);
        EXPECT_EQ(text, start + c.expected);
    }
    g_gameSettings = saved;
}

// Covenant 17 is outside the fixture's six, so the message is accepted but the earlier answer
// stays in place.
TEST_F(GameClientMessagesTest, TheDiplomacyAnswerNeedsAKnownCovenant)
{
    game.diplomacyResponse = "before";
    EXPECT_TRUE(server("dipRes 1 17"));
    EXPECT_EQ(game.diplomacyResponse, "before");
}
}
