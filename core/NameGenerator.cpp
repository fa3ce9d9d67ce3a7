/*
 * Makes repeatable names from a seed, either out of a learned character model or by joining words
 * of two lists. Both ways first set the state of random stream 4, then see that their data is
 * loaded, then draw, so the order of the draws decides the result. Models stay in a cache that
 * grows with each new seed file, while one pair of word lists is held at a time and replaced when
 * other names are asked for. The commands registered at the end print samples through the same
 * loading code.
 */
#include "core/NameGenerator.h"

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <algorithm>

NameGenerator* g_nameGenerator = nullptr;

namespace
{
constexpr int32_t nameStream = 4;
constexpr float defaultEndChance = 0.5f;

// A word of the list at a drawn place; the draw is taken even for the last place.
const std::string& pickWord(const std::vector<std::string>& words, int32_t stream)
{
    // The list must not be empty, as a count of 0 would make the index -1. With 5 words a draw of
    // 0.5 gives 2.5, cut to place 2; a product that reaches 5 is brought back to 4.
    const int32_t count = static_cast<int32_t>(words.size());
    int32_t index = truncateToInt(g_randomSystem->nextFloat(stream) * static_cast<float>(count));
    if (index >= count)
        index = count - 1;
    return words[static_cast<size_t>(index)];
}

void capitaliseFirst(std::string& text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
}

int countArgument(const CommandArguments& arguments, size_t position)
{
    // Positions count from 0; a command given without this argument makes one name.
    return arguments.size() > position ? toInt(arguments[position]) : 1;
}
}

std::string NameGenerator::generateName(const std::string& seedFile, uint32_t seed)
{
    if (!g_randomSystem)
        return std::string();
    // Must come before generate, which draws from the same stream: whatever state was left there
    // would otherwise shape the name.
    g_randomSystem->setState(nameStream, seed);
    std::string name = getModel(seedFile).generate(defaultEndChance);
    capitaliseFirst(name);
    return name;
}

NameModel& NameGenerator::getModel(const std::string& name)
{
    // The vector holds pointers, so a reference handed out earlier stays good when a later
    // push_back moves the vector's storage.
    for (const auto& model : models)
        if (equalsNoCase(model->getName(), name))
            return *model;
    // A model whose file is missing or bad stays, so that it is reported only once.
    models.push_back(std::make_unique<NameModel>(name));
    models.back()->load();
    return *models.back();
}

std::string NameGenerator::generateCompoundName(const std::string& prefixList, const std::string& suffixList,
                                                uint32_t seed, bool languageLists)
{
    if (!g_randomSystem)
        return std::string();
    g_randomSystem->setState(nameStream, seed);
    loadLists(prefixList, suffixList, languageLists);
    std::string name;
    // An empty list takes no draw: without prefixes the suffix gets the stream's first number and
    // is the whole name.
    if (!prefixes.empty())
        name = pickWord(prefixes, nameStream);
    if (!suffixes.empty())
        name += pickWord(suffixes, nameStream);
    // Lowering comes first because it would undo the capital. It also removes capitals inside the
    // joined word: "Gor" and "Mash" become "Gormash".
    toLower(name);
    capitaliseFirst(name);
    return name;
}

void NameGenerator::loadLists(const std::string& prefixList, const std::string& suffixList, bool languageLists)
{
    if (prefixList == prefixFileName && suffixList == suffixFileName)
        return;
    prefixes.clear();
    suffixes.clear();
    // The names are stored whether or not the files can be read, so a missing list is not searched
    // for and reported again while the same pair is asked for.
    prefixFileName = prefixList;
    suffixFileName = suffixList;
    loadList(prefixList, languageLists, prefixes);
    loadList(suffixList, languageLists, suffixes);
}

void NameGenerator::loadList(const std::string& name, bool languageList, std::vector<std::string>& words)
{
    // An empty name stands for no list: nothing is reported and words stays empty.
    if (name.empty())
        return;
    const std::string path = formatString(languageList ? "$$lang$$/Names/%s.txt" : "Names/%s.txt", name.c_str());
    std::string bytes;
    if (!g_fileSystem || !g_fileSystem->readWholeFile(path, DirAssets, bytes))
    {
        logPrint(LogError, "Couldn't find seed file %s!\n", name.c_str());
        return;
    }
    Tokenizer tokenizer(bytes);
    std::string word;
    while (tokenizer.nextToken(word, true))
        words.push_back(word);
}

void NameGenerator::printMonsterNames(const std::string& prefixList, const std::string& suffixList, int count)
{
    loadLists(prefixList, suffixList, false);
    if (prefixes.empty() || suffixes.empty() || !g_randomSystem)
        return;
    for (int i = 0; i < count; ++i)
    {
        // The prefix is drawn in a statement of its own because C++ leaves the order of the
        // operands of + open.
        const std::string prefix = pickWord(prefixes, 0);
        logPrint(LogNormal, "%s\n", (prefix + pickWord(suffixes, 0)).c_str());
    }
}

void NameGenerator::registerCommands()
{
    if (!g_commandSystem)
        return;
    // Both handlers capture this, so the generator has to outlive the use of its commands.
    g_commandSystem->registerCommand(
        [this](const CommandArguments& arguments) {
            const int count = countArgument(arguments, 1);
            for (int i = 0; i < count && g_randomSystem; ++i)
            {
                // Each name needs a fresh seed, since generateName resets stream 4 on every call
                // and a fixed seed would print one name over and over.
                const uint32_t seed = g_randomSystem->nextState(0);
                logPrint(LogNormal, "%s\n", generateName(arguments[0], seed).c_str());
            }
        },
        "sI", "generateNames", "seedFile numNames", "Generates random names");
    g_commandSystem->registerCommand(
        [this](const CommandArguments& arguments) {
            const std::string prefix = arguments.size() > 0 && !arguments[0].empty() ? arguments[0] : "prefix";
            const std::string suffix = arguments.size() > 1 && !arguments[1].empty() ? arguments[1] : "suffix";
            printMonsterNames(prefix, suffix, countArgument(arguments, 2));
        },
        "SSI", "monsterNames", "prefixFile suffixFile numNames", "Generates random monster names");
}
