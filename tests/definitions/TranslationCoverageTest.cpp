// The bundled game speaks English throughout: every translation token that the bundled definitions
// put on the screen, and every token written into the bundled data and configuration, has an
// English text; and starting and quitting the bundled game logs no warning and no error.
#include "core/DebugSystem.h"
#include "core/Log.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "definitions/Activity.h"
#include "definitions/Attachment.h"
#include "definitions/CharacterClass.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "definitions/Crime.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "definitions/NpcChat.h"
#include "definitions/Personality.h"
#include "definitions/PlanetType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/SkillTree.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "model/SkillText.h"
#include "model/StatusEffectBase.h"
#include "tests/model/TooltipViewer.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TranslatedLines.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The keys of the tokens in a text, parameter blocks included: the word after each "$$" that
// opens a token. A closing "$$" is skipped so that text right after a token is not taken for a key.
std::vector<std::string> tokenKeys(const std::string& text)
{
    std::vector<std::string> keys;
    size_t at = 0;
    // For "$$Hello$$ there" the first pass finds the marker at 0, takes the key "Hello", finds the
    // closing marker at 7 and goes on from 9, so "there" is never read as a key.
    while ((at = text.find("$$", at)) != std::string::npos)
    {
        const size_t start = at + 2;
        size_t end = start;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // A marker with no key character behind it, such as a closing one met inside a parameter
        // block, is stepped over. Without moving on, the loop would find the same marker for ever.
        if (end == start)
        {
            at = start;
            continue;
        }
        keys.push_back(text.substr(start, end - start));
        // This also works when the key ends the text: comparing at the very end is allowed and
        // simply does not match.
        if (text.compare(end, 2, "~<") == 0)
        {
            // The parameters may be tokens themselves; scan on inside the block.
            at = end + 2;
            continue;
        }
        // The key is already stored at this point, so a token that is never closed is still
        // checked. Nothing can follow it, as there are no more markers.
        const size_t close = text.find("$$", end);
        if (close == std::string::npos)
            break;
        at = close + 2;
    }
    return keys;
}

// Every displayed text of the check, with where it came from for the failure message.
struct ShownText
{
    std::string source;
    std::string text;
};

// Adds a failure for every key of the text that has no English translation, and for a text that
// still shows a token after translation.
void expectTranslated(const ShownText& shown)
{
    // The raw keys are checked first because a failure here names the missing key, which the
    // translated line may not show clearly.
    for (const std::string& key : tokenKeys(shown.text))
        EXPECT_TRUE(g_localizationSystem->hasKey(key)) << shown.source << ": no English text for " << key;
    // Catches what the keys alone cannot show, such as a marker that comes in with the translation
    // itself.
    const std::string translated = g_localizationSystem->translateLine(shown.text);
    EXPECT_EQ(translated.find("$$"), std::string::npos) << shown.source << ": " << translated;
}

std::string translationCoverageReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an
    // empty string, so callers need a check of their own that something was read.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The texts of the bundled definitions, built the way the definitions build them for the screen.
std::vector<ShownText> definitionTexts(const GameSettings& settings)
{
    std::vector<ShownText> texts;
    // Empty texts are left out: a definition may do without a name or description, and there would
    // be nothing to translate. The source goes along so that a failure can name the definition.
    auto add = [&texts](const std::string& source, const std::string& text) {
        if (!text.empty())
            texts.push_back({source, text});
    };

    for (const auto& covenant : settings.covenantDefinitions().records())
    {
        const std::string name = covenant->getEntryName();
        add(name + " Name", covenant->Name);
        add(name + " ShortName", covenant->ShortName);
        add(name + " Desc", covenant->Desc);
        for (const std::string& mood : covenant->MoodName)
            add(name + " MoodName", mood);
        // Five relations spread over 0 to 100 ask for the mood as the game picks it, in addition
        // to the raw list above.
        for (float relation : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f})
            add(name + " mood", covenant->moodName(relation));
    }
    for (const auto& trait : settings.covenantTraits().records())
    {
        add(trait->getEntryName() + " Name", trait->Name);
        add(trait->getEntryName() + " Desc", trait->Desc);
    }
    for (int32_t factor = 0; factor < CovenantMultiplier::Count; ++factor)
        add("covenant factor", covenantMultiplierName(factor, true));
    // These lines are reached through the personalities that use them; the next loop goes through
    // the chats directly, which also covers a chat that no personality names.
    for (const auto& personality : settings.personalities().records())
        for (const NpcChat* chat : personality->chats)
            for (const std::string& line : chat->getChatText())
                add(personality->getEntryName() + " chat", line);
    for (const auto& chat : settings.npcChats().records())
        for (const std::string& line : chat->getChatText())
            add(chat->getEntryName(), line);
    for (const auto& activity : settings.activities().records())
        add(activity->getEntryName() + " PrintText", activity->PrintText);
    for (const auto& crime : settings.crimes().records())
        add(crime->getEntryName() + " Text", crime->Text);
    for (const auto& planetType : settings.planetTypes().records())
    {
        // Sizes 0 to 5 are asked for explicitly, since the text depends on the size as well as on
        // the planet type.
        for (int32_t size = 0; size <= 5; ++size)
        {
            std::string text;
            planetType->sizeTypeText(size, text);
            add(planetType->getEntryName() + " size " + std::to_string(size), text);
        }
    }
    // A quest's texts are keys of tokens the quest builds.
    for (const auto& quest : settings.questDefinitions().records())
        for (const std::string& key : quest->texts)
            if (!key.empty())
                add(quest->getEntryName(), "$$" + key + "$$");

    const auto& classes = settings.characterClasses();
    for (const auto& characterClass : classes.records())
    {
        const std::string name = characterClass->getEntryName();
        const CharacterClassValues& values = characterClass->getValues();
        add(name + " Name", values.name);
        add(name + " Desc", values.desc);
        add(name + " PowerName", values.powerName);
        add(name + " display name", characterClass->getDisplayName());
        add(name + " bonus", characterClass->classBonusText(nullptr));
        // The bonus text is built for each pair of classes, a class against itself included, after
        // the version without a reference class above.
        for (const auto& reference : classes.records())
            add(name + " bonus against " + reference->getEntryName(),
                characterClass->classBonusText(reference->getEntry()));
    }
    for (const auto& tree : settings.skillTrees().records())
    {
        add(tree->getEntryName() + " Name", tree->getName());
        add(tree->getEntryName() + " Desc", tree->getDescription());
    }
    for (const auto& hull : settings.hulls().records())
        add(hull->getEntryName(), hull->getName());
    for (const auto& attachment : settings.attachments().records())
        add(attachment->getEntryName(), attachment->getItemName());

    // The three lists are taken by address, so the settings' texts are read in place and not
    // copied.
    for (const auto* list : {&settings.startGameText, &settings.wonGameText, &settings.lostGameText})
        for (const std::string& text : *list)
            add("game text", text);
    for (int treaty = 0; treaty < CovenantTreaty::Count; ++treaty)
        add("treaty", settings.treatyDescription(treaty));
    for (int kind = 0; kind < TradeRoute::Count; ++kind)
        add("trade route", settings.tradeRouteDescription(kind));
    for (int outcome = 0; outcome < AvoidanceKind::Count; ++outcome)
        add("attack outcome", enumValueText(outcome, avoidanceKindNames, true));
    // A negative amount, zero, one, two and large values, so that different wordings and units
    // have a chance to appear in the three formats.
    for (int32_t amount : {-250, 0, 1, 2, 123456, 12340000})
    {
        add("money", formatMoney(amount, true));
        add("money short", formatMoneyShort(amount));
        add("money long", formatMoneyLong(amount));
    }
    add("money conversion", formatMoneyConversion());
    for (const auto& characterClass : classes.records())
        for (int32_t code = 0; code <= static_cast<int32_t>(SkillUseResult::NeedAValidTarget); ++code)
            add(characterClass->getEntryName() + " skill use " + std::to_string(code),
                skillUseMessage(static_cast<SkillUseResult>(code), characterClass->getValues().powerName));
    std::vector<std::string> languages;
    g_localizationSystem->getSupportedLanguages(languages);
    // The name of a language is itself the key of its token, so a newly supported language needs a
    // text under its own name.
    for (const std::string& language : languages)
        add("language", "$$" + language + "$$");
    return texts;
}

// Walks the database's chain of entries of one type and leaves out those marked as bases, which
// exist for other entries to derive from. The pointers still belong to the database, so they are
// good for as long as it is loaded.
std::vector<DatabaseEntry*> entriesOfType(DatabaseEntryType type)
{
    std::vector<DatabaseEntry*> found;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(type); entry;
         entry = g_database->findNextEntryOfType(entry))
        if (!entry->baseOnly())
            found.push_back(entry);
    return found;
}

// Makes a fresh item from a database entry. The seed is fixed and set before the entry, so
// anything setEntry draws from it comes out the same in each run and a failure can be repeated.
std::unique_ptr<ItemBase> buildItem(DatabaseEntry* entry)
{
    auto item = std::make_unique<ItemBase>();
    item->seed = 1;
    item->setEntry(entry);
    return item;
}

// The tooltips of every bundled status effect, skill and item, in the states, offers and viewer
// modes that bring out their lines, built as the screen builds them.
std::vector<ShownText> tooltipTexts(const GameSettings& settings)
{
    std::vector<ShownText> texts;
    // The null in front stands for a viewer without a class, so each tooltip below is also built
    // for that case.
    std::vector<const CharacterClass*> classes = {nullptr};
    for (const auto& characterClass : settings.characterClasses().records())
        classes.push_back(characterClass.get());

    for (DatabaseEntry* entry : entriesOfType(DatabaseEntryType::StatusEffect))
    {
        StatusEffectBase effect;
        effect.setDefinition(entry, 1);
        // Stays without a definition when the effect has no per-level entry; describe then gets
        // null in its place, not this empty effect.
        StatusEffectBase perLevel;
        if (effect.getPerLevelEntry())
            perLevel.setDefinition(effect.getPerLevelEntry(), 1);
        for (const CharacterClass* characterClass : classes)
        {
            std::string text;
            effect.describe(text, effect.getPerLevelEntry() ? &perLevel : nullptr, 3, 5, characterClass, nullptr);
            texts.push_back({entry->name() + " effect", text});
        }
    }

    // One array serves all skills. Its level is fixed at 10, and the Skill1 slot is overwritten
    // for each skill level in the loop below.
    IntArray stats(CharacterStat::Num);
    stats.set(CharacterStat::Level, 10);
    for (const auto& skill : settings.skills().records())
    {
        for (const CharacterClass* characterClass : classes)
        {
            // Level 0 is a skill not yet learned, 1 its first level and 10 a raised one, so lines
            // that depend on the current level get a chance to show.
            for (int32_t level : {0, 1, 10})
            {
                stats.set(CharacterStat::Skill1, level);
                for (bool isCrew : {false, true})
                {
                    std::string text;
                    skillDescription(*skill, stats, characterClass, CharacterStat::Skill1, isCrew, -1, false, nullptr, text);
                    texts.push_back({skill->getEntryName() + " skill", text});
                }
                std::string lower;
                // Built outside the crew loop because the cost of lowering a skill does not take
                // the crew flag.
                skillDecreaseCostText(*skill, stats, CharacterStat::Skill1, lower);
                texts.push_back({skill->getEntryName() + " lowering", lower});
            }
        }
    }

    testing_support::TooltipViewer viewer;
    viewer.characterClass = classes.back();
    viewer.stats.set(CharacterStat::Level, 1);
    // Six ways to offer the same item. The first keeps the default options and serves as the plain
    // tooltip; the others switch on selling, gambling, trading, repurchase and highlighting.
    // Growing the list means raising this size before a new index is used.
    std::vector<ItemDescriptionOptions> offers(6);
    offers[1].vendorOffer = true;
    offers[1].showHints = true;
    offers[2].vendorOffer = true;
    offers[2].gambleOffer = true;
    offers[3].tradingWithVendor = true;
    offers[3].showHints = true;
    offers[3].showSellValue = true;
    offers[3].showReducePowerLoadCost = true;
    offers[3].showIncreaseDurabilityCost = true;
    offers[3].showCustomOrderCost = true;
    offers[3].showEnhanceCost = true;
    offers[4].repurchaseOffer = true;
    offers[4].viewOnly = true;
    offers[5].showHints = true;
    offers[5].highlightName = true;
    // Any creature will do: guards and technology items below are given an archetype so that their
    // tooltips can name one.
    DatabaseEntry* creature = g_database->findFirstEntryOfType(DatabaseEntryType::MonsterType);
    // The viewer is captured by reference, so the modes switched further down affect the calls
    // made after the switch. Each call adds one text per offer.
    const auto describeAll = [&](const ItemBase& item, const std::string& source) {
        for (const ItemDescriptionOptions& offer : offers)
        {
            std::string text;
            item.buildDescription(&viewer, nullptr, offer, text);
            texts.push_back({source, text});
        }
    };
    const std::vector<DatabaseEntry*> items = entriesOfType(DatabaseEntryType::Item);
    for (DatabaseEntry* entry : items)
    {
        auto item = buildItem(entry);
        item->applyMagicModifiers();
        if (item->itemType == ItemType::Guard || item->itemType == ItemType::Technology)
            item->setArchetype(creature);
        describeAll(*item, entry->name());

        // Worn and broken, unhappy and leaving, unidentified, in every mode that refuses it.
        auto worn = buildItem(entry);
        worn->applyMagicModifiers();
        // The maximum is raised to at least 40, so that a durability of 1 counts as nearly worn
        // out even for items with a small maximum or none.
        worn->maxDurability = std::max(worn->maxDurability, 40);
        worn->durability = 1;
        // These fields are set after the modifiers were applied and nothing recalculates them
        // before the tooltip is built, so the tooltip sees the values given here.
        worn->crewHappiness = 0.0f;
        worn->cursed = worn->ego = worn->crystal = worn->obsidian = true;
        worn->installing = true;
        worn->installTimeLeft = 3.0f;
        worn->emptySockets = 2;
        describeAll(*worn, entry->name() + " worn");
        // The same item goes on from worn to broken. What was set above stays in force, so the
        // next two passes show these states together.
        worn->durability = 0;
        worn->permanentlyBroken = true;
        worn->needToIdentify = true;
        // The four modes are switched on together, since a refusal line for one does not need the
        // others to be off.
        viewer.hardcore = viewer.cursedMode = viewer.primaDonnaMode = viewer.noLifeMode = true;
        viewer.meetsRequirements = false;
        describeAll(*worn, entry->name() + " broken");
        // The last pass repeats the description with the item identified, which lets lines show
        // that an unidentified item may hold back.
        worn->identified = true;
        describeAll(*worn, entry->name() + " refused");
        // The viewer is shared by all items, so the modes go back to their starting values.
        // Otherwise the next item's ordinary tooltips would be built under these refusals.
        viewer.hardcore = viewer.cursedMode = viewer.primaDonnaMode = viewer.noLifeMode = false;
        viewer.meetsRequirements = true;
    }

    // Every bundled magic modifier on the first item that takes it.
    for (DatabaseEntry* modifier : entriesOfType(DatabaseEntryType::MagicModifier))
    {
        for (DatabaseEntry* entry : items)
        {
            // A new item for each attempt, so that nothing from an earlier modifier is left on it.
            auto item = buildItem(entry);
            // An item that refuses the modifier is passed over. A modifier that no item takes ends
            // the loop without a text and without a failure, so this check says nothing about it.
            if (!item->canAddMagicModifier(modifier, false))
                continue;
            item->addMagicModifier(modifier, 0.5f, false);
            item->applyMagicModifiers();
            item->identified = true;
            describeAll(*item, entry->name() + " with " + modifier->name());
            // One item per modifier is enough and keeps the number of texts down.
            break;
        }
    }
    return texts;
}

// Warnings and errors printed while the capture is installed; every line still reaches the debug
// system, so the console and log.txt see what they always see.
std::vector<std::string>& reportedLines()
{
    // The log sink is a plain function without state of its own, so the lines are gathered in this
    // static list. It outlives a single test and has to be cleared before use.
    static std::vector<std::string> lines;
    return lines;
}

// Stores warnings and errors, then passes lines of every level on. The debug system is checked
// first because a line can arrive while there is none, for example around quitting.
void forwardingSink(int level, const char* text)
{
    if (level == LogWarning || level == LogError)
        reportedLines().push_back(text);
    if (g_debugSystem)
        g_debugSystem->print(level, text);
}
}

TEST(TranslationCoverageTest, BundledDefinitionsShowEnglishTexts)
{
    testing_support::AppHarness app;
    // Fatal on purpose: the checks below read global systems that exist once the game has started.
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    ASSERT_NE(g_localizationSystem, nullptr);

    const std::vector<ShownText> texts = definitionTexts(*g_gameSettings);
    // A lower bound, so that the test cannot pass on an almost empty list when the definitions
    // fail to load.
    EXPECT_GT(texts.size(), 300u);
    for (const ShownText& shown : texts)
        expectTranslated(shown);
    // Tooltips get the same two checks: each key has a text, and no marker is left after
    // translation.
    for (const ShownText& shown : tooltipTexts(*g_gameSettings))
        expectTranslated(shown);

    // The planet's size and type both reach the screen through the one composed token.
    const PlanetType* planetType = g_gameSettings->planetTypes().records().front().get();
    // Size 2 is built by hand and translated, then searched for the translated size name and the
    // translated type name. A composed token could translate without complaint and still lose one
    // of its parts.
    std::string sized;
    planetType->sizeTypeText(2, sized);
    const std::string shownPlanet = g_localizationSystem->translateLine(sized);
    // A '#' left in the line would mean that a parameter of the composed token was not filled in.
    EXPECT_EQ(shownPlanet.find('#'), std::string::npos) << shownPlanet;
    EXPECT_NE(shownPlanet.find(g_localizationSystem->translateLine("$$PlanetSizeName2$$")), std::string::npos)
        << shownPlanet;
    EXPECT_NE(shownPlanet.find(g_localizationSystem->translateLine(planetType->getName())), std::string::npos)
        << shownPlanet;
    app.quit();
}

// Tokens written straight into the bundled data, configuration and menus, whichever code shows
// them.
TEST(TranslationCoverageTest, EveryTokenOfTheBundledDataHasAnEnglishText)
{
    // The game is started for its loaded translations; the files themselves are read straight from
    // the source folder.
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    namespace fs = std::filesystem;
    // Collects database, configuration and menu files by their extension, from one folder each.
    // Subfolders are not searched, so a file placed deeper is not checked.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(testing_support::sourceDir()) / "Assets" / "Database"))
        if (entry.path().extension() == ".gdb")
            files.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(fs::path(testing_support::sourceDir()) / "User"))
        if (entry.path().extension() == ".cfg")
            files.push_back(entry.path());
    // Menus are counted on their own because the total could still be high enough with all of them
    // missing.
    size_t menuFiles = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(testing_support::sourceDir()) / "Assets" / "UI"))
        if (entry.path().extension() == ".mnu")
        {
            files.push_back(entry.path());
            ++menuFiles;
        }
    EXPECT_GE(menuFiles, 5u);
    // Guards against a wrong source folder, with which the loop below would have nothing to check
    // and would pass.
    ASSERT_GT(files.size(), 10u);

    size_t keys = 0;
    for (const fs::path& file : files)
    {
        // Reading line by line gives each failure a file name and a line number. It also means
        // that a token is looked for within one line, so one broken across two lines is not
        // recognised as a whole.
        std::istringstream lines(translationCoverageReadFile(file));
        int lineNumber = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ++lineNumber;
            const std::string source = file.filename().string() + ":" + std::to_string(lineNumber);
            for (const std::string& key : tokenKeys(line))
            {
                // Counted whether or not the key has a text, so the lower bound at the end shows
                // that tokens were really found.
                ++keys;
                EXPECT_TRUE(g_localizationSystem->hasKey(key)) << source << ": no English text for " << key;
            }
        }
    }
    EXPECT_GT(keys, 300u);
    app.quit();
}

// A fresh install starts, runs a few frames and quits without a warning or an error.
TEST(TranslationCoverageTest, BundledGameStartsAndQuitsCleanly)
{
    testing_support::AppHarness app;
    // Keep every start-up line in the console, where the level's colour code still shows.
    app.writeUserFile("user.cfg", "d_maxConsoleLines 100000\n");
    // The user file above has to be written before this call, since it must be in place when the
    // start-up reads its settings.
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_debugSystem, nullptr);
    // Start-up is checked through the console because the capturing sink is installed later. The
    // raised line limit keeps early lines from being pushed out before they are read here.
    for (const std::string& line : g_debugSystem->consoleLines())
    {
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix and a code further along in a line does no harm.
        EXPECT_NE(line.rfind("^c001", 0), 0u) << line;
        EXPECT_NE(line.rfind("^c005", 0), 0u) << line;
    }

    // From here to the removal of the sink, warnings and errors go into the list: the five frames
    // and the whole of quitting are covered.
    reportedLines().clear();
    setLogSink(forwardingSink);
    app.runFrames(5);
    app.quit();
    // Taken out before the list is read, and before the harness is destroyed at the end of the
    // test.
    setLogSink(nullptr);
    // Each captured line becomes a failure of its own, so one run shows them all.
    for (const std::string& line : reportedLines())
        ADD_FAILURE() << line;
    // Shows that logging worked at all; without it, a game that logged nothing would look the same
    // as one without errors.
    EXPECT_NE(app.logText().find("Debug system started\n"), std::string::npos);
}

// Lines the server builds from a key and its parameters read in English with every parameter
// in place: a text asking for a parameter the server never sends would show its marker.
TEST(TranslationCoverageTest, KeysTheServerSendsReadWithTheirParameters)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // Each key stands with the number of parameters sent along with it. "XPaidYToGoToWarWithZ"
    // goes with 3, one each for X, Y and Z, while "BadTrade" goes with 0. When the server starts
    // sending more or fewer, the number here has to change with it.
    const std::vector<std::pair<const char*, int>> keys = {
        {"NotEnoughMoney", 0}, {"BadTrade", 0}, {"TradeExecuted", 0}, {"TradeItemDropped", 0},
        {"UsedTeleportStoneMale", 1}, {"UsedTeleportStoneFemale", 1}, {"XPaidYToGoToWarWithZ", 3},
        {"XPaidYToBreakTreatyWithZ", 3}, {"XRejectsPeaceTreatyFromY", 2}, {"CantAffordItemSearch", 0},
        {"CantAffordEnemySearch", 0}, {"ItemSearchData", 4}, {"ItemSearchDataUnknownRace", 3},
        {"ItemSearchDataFailed", 1}, {"CantAffordGate", 0}, {"CantAffordGateBind", 0}, {"XBoundToJumpGateY", 2},
        {"PlayerXHasDied", 2}, {"PlayerXWasKilledByY", 3}, {"PlayerXWaskilledByAY", 3}, {"DontHavePackageForX", 1},
        {"TooFarRumor", 1}, {"TooFarPropaganda", 1}, {"TooFarEspionage", 1}, {"TooFarSabotage", 1},
        {"RumorSuccess", 3}, {"RumorPartialFailure", 3}, {"RumorCompleteFailure", 3}, {"RumorUnknownBackfire", 3},
        {"RumorCompleteBackfire", 3}, {"RumorFailureNotCaught", 2}, {"PositiveRumorSuccess", 3},
        {"NegativeRumorSuccess", 3}, {"PositiveRumorPartialFailure", 3}, {"NegativeRumorPartialFailure", 3},
        {"PropagandaSuccess", 2}, {"PropagandaPartialFailure", 2}, {"PropagandaCompleteFailure", 2},
        {"PropagandaFailureNotCaught", 1}, {"EspionageSuccess", 3}, {"EspionagePartialFailure", 3},
        {"EspionageCompleteFailure", 3}, {"EspionageFailureNotCaught", 1}, {"SabotageSuccess", 2},
        {"SabotagePartialFailure", 2}, {"SabotageCompleteFailure", 2}, {"SabotageFailureNotCaught", 1},
        {"RewardChestAvailable", 1}, {"MilitaryWinReward", 1}, {"MilitaryWinRewardGround", 1},
        {"EconomicWinReward", 1}, {"LegendWinReward", 1}, {"BonusChestForKeepingCovenantAlive", 1},
        {"XWanderingRecruitHasDied", 1}, {"XWasKilledByY", 2}, {"XWaskilledByAY", 2}, {"XHasDied", 1},
        {"DiscoveredXTechnology", 2}, {"XMonsterAttackingPlanetYInZ", 3}};
    // The helper gets the whole table at once, while the game is still running and its
    // translations are loaded.
    testing_support::expectLinesReadWhole(keys);
    app.quit();
}
