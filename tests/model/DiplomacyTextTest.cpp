// Diplomacy texts: lines drawn on stream 0 from a repeated key (its base's lines included), the
// mood suffix and its fallback, and each answer's colour code.
#include "model/DiplomacyText.h"

#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Vox repeats one key three times for the draw, has Wary lines for only two keys, and leaves the
// OfferBad line to its base. It has no line at all for TradeAccepted or Farewell, which the tests
// use as missing keys.
const char* const diplomacyTextCovenants = R"(
Speech
{
	Type	Covenant
	BaseOnly	1
	DiplomacyTextResponseOfferBad	"Base refusal"
}
Vox
{
	Base	Speech
	DiplomacyTextResponseOfferGood	"One"
	DiplomacyTextResponseOfferGood	"Two"
	DiplomacyTextResponseOfferGood	"Three"
	DiplomacyTextResponseDemandWary	"Wary demand"
	DiplomacyTextResponseDemand	"Plain demand"
	DiplomacyTextResponseOfferExpired	"Too late"
	Greeting	"Hello"
	GreetingWary	"Hm"
}
)";

class DiplomacyTextTest : public testing_support::ModelDatabaseFixture
{
protected:
    DiplomacyTextTest()
    {
        // The definitions have to be built before Vox can be looked up by name.
        build(diplomacyTextCovenants);
        vox.setDefinitionByName("Vox");
    }

    CovenantBase vox;
};

TEST_F(DiplomacyTextTest, ALineIsDrawnUniformlyOnStreamZero)
{
    const std::vector<std::string> lines = {"One", "Two", "Three"};
    std::map<std::string, int32_t> seen;
    for (int32_t draw = 0; draw < 90; ++draw)
    {
        // The copy is taken afresh before each call, so it predicts the very draw that the call is
        // about to make, and its state can be compared afterwards.
        RandomSystem replay = random;
        const std::string expected = "^c002" + lines[static_cast<size_t>(replay.randomInt(3, 0))];
        const std::string text = diplomacyResponseText(&vox, CovenantResponse::OfferGood, "");
        EXPECT_EQ(text, expected);
        EXPECT_EQ(random.getState(0), replay.getState(0)) << "one draw of stream 0";
        // Counted with the colour code in front, so the lookups below need the same prefix.
        ++seen[text];
    }
    // An even draw gives each of the three lines about 30 of the 90 rounds; asking for 15 leaves
    // room for chance but still catches a line that is hardly ever picked.
    for (const std::string& line : lines)
        EXPECT_GE(seen["^c002" + line], 15) << line;

    EXPECT_EQ(pickDiplomacyLine(&vox, "DiplomacyTextResponseOfferBad"), "Base refusal") << "the base's lines count";
    // A missing key, a null covenant and a covenant without a definition all give an empty string
    // instead of failing.
    EXPECT_EQ(pickDiplomacyLine(&vox, "Farewell"), "");
    EXPECT_EQ(pickDiplomacyLine(nullptr, "Greeting"), "");
    const CovenantBase undefined;
    EXPECT_EQ(pickDiplomacyLine(&undefined, "Greeting"), "") << "no definition";
}

TEST_F(DiplomacyTextTest, ASuffixWithoutLinesFallsBackToTheKeyAlone)
{
    EXPECT_EQ(pickDiplomacyLineWithSuffix(&vox, "Greeting", "Wary"), "Hm");
    // There is no GreetingHostile key, so the plain Greeting line is used, while GreetingWary
    // above wins over it.
    EXPECT_EQ(pickDiplomacyLineWithSuffix(&vox, "Greeting", "Hostile"), "Hello");
    EXPECT_EQ(pickDiplomacyLineWithSuffix(&vox, "Farewell", ""), "");

    EXPECT_EQ(diplomacyResponseText(&vox, CovenantResponse::Demand, "Wary"), "^c001Wary demand");
    EXPECT_EQ(diplomacyResponseText(&vox, CovenantResponse::Demand, "Hostile"), "^c001Plain demand");
    EXPECT_EQ(diplomacyResponseText(&vox, CovenantResponse::TradeAccepted, "Wary"), "") << "no colour without a line";
    // This answer has a line but no colour, so the text comes back without a code; the Wary mood
    // falls back to the plain key here too.
    EXPECT_EQ(diplomacyResponseText(&vox, CovenantResponse::OfferExpired, "Wary"), "Too late");
}

// Every answer with a line of its own: the colour shows how the covenant took it.
TEST_F(DiplomacyTextTest, EachAnswerCarriesItsColour)
{
    // Lists only the coloured answers; any response missing from it is expected to come back as
    // its bare line.
    const std::map<int32_t, std::string> colours = {
        {CovenantResponse::OfferGood, "^c002"},     {CovenantResponse::Gift, "^c002"},
        {CovenantResponse::OfferClose, "^c005"},    {CovenantResponse::OfferBad, "^c001"},
        {CovenantResponse::Demand, "^c001"},        {CovenantResponse::TradeRejected, "^c001"},
        {CovenantResponse::DemandRejected, "^c001"}, {CovenantResponse::DemandRejectedConfirmation, "^c001"},
    };
    std::string entries = "Every\n{\n\tType\tCovenant\n";
    // Gives every response one line made of R and its number, so a text found under the wrong key
    // shows up as a wrong number.
    for (int32_t response = 0; response < CovenantResponse::Count; ++response)
        entries += "\tDiplomacyTextResponse" + covenantResponseName(response) + "\tR" + std::to_string(response) + "\n";
    Database second;
    ASSERT_TRUE(second.loadSubDatabaseText("every.gdb", entries + "}\n", -1, DatabaseEntryType::None, -1));
    // The order matters: the global must point at the new database before the registry is rebuilt,
    // and the registry must be rebuilt before Every is looked up.
    g_database = &second;
    g_gameSettings->buildCovenantDefinitionRegistry();
    CovenantBase every;
    every.setDefinitionByName("Every");
    ASSERT_NE(every.getDefinition(), nullptr);

    for (int32_t response = 0; response < CovenantResponse::Count; ++response)
    {
        const auto colour = colours.find(response);
        const std::string code = colour == colours.end() ? "" : colour->second;
        EXPECT_EQ(diplomacyResponseText(&every, response, ""), code + "R" + std::to_string(response)) << response;
    }
    g_database = &database;
}

TEST_F(DiplomacyTextTest, ResponseNamesStopAtTheEnumeration)
{
    EXPECT_EQ(covenantResponseName(CovenantResponse::OfferExpired), "OfferExpired");
    EXPECT_EQ(covenantResponseName(CovenantResponse::GiftAccepted), "GiftAccepted");
    // A number past either end of the enumeration gives an empty name.
    EXPECT_EQ(covenantResponseName(21), "");
    EXPECT_EQ(covenantResponseName(-1), "");
}
}
