/*
 * Learns from sample names how often a character follows a fixed number of earlier ones, then
 * builds new names one character at a time by weighted draws from those counts. Loading reads the
 * rules at the head of the seed file first, because the order fixes the length of the context
 * strings under which learning stores its counts. Generating looks up contexts built by the same
 * function, so the order must not change once a sample is learned.
 */
#include "core/NameModel.h"

#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/NumericUtil.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

namespace
{
// Must equal the stream that the name generator seeds; with another one a stored seed would no
// longer repeat its name.
constexpr int32_t nameModelNameStream = 4;
constexpr int32_t defaultMinLength = 3;
constexpr int32_t defaultMaxLength = 8;
constexpr int maxEarlyEnds = 10;
// Contexts longer than this say nothing a shorter one would not, and a huge order from a damaged
// file would cost memory for every character learned.
constexpr int32_t maxOrder = 32;

std::string nameModelToCodePage(const WideString& text)
{
    return g_localizationSystem ? g_localizationSystem->toCodePage(text) : wideToNarrow(text);
}
}

bool NameModel::load()
{
    const std::string path = ensureExtension(FileSystem::prependDirectory("Names", name), "txt");
    std::string bytes;
    if (!g_fileSystem || !g_fileSystem->readWholeFile(path, DirAssets, bytes))
    {
        logPrint(LogError, "Couldn't find name seed file %s!\n", path.c_str());
        return false;
    }
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    std::string word;
    if (!tokenizer.nextToken(word, true) || !equalsNoCase(word, "parms"))
    {
        logPrint(LogError, "Name seed file %s doesn't specify parms!\n", path.c_str());
        return false;
    }
    tokenizer.readInt(false, order);
    tokenizer.readInt(false, minLength);
    tokenizer.readInt(false, maxLength);
    tokenizer.readFloat(false, endChance);
    // Checked before the first sample is learned, as the order sizes a string for each character
    // position. A refused file leaves hasData false, so generate returns an empty name.
    if (order < 0 || order > maxOrder)
    {
        logPrint(LogError, "Name seed file %s has a bad order %d!\n", path.c_str(), order);
        order = 0;
        return false;
    }

    WideString sample;
    while (tokenizer.scanToken(sample, true))
        learn(nameModelToCodePage(sample));
    return true;
}

std::string NameModel::contextAt(const std::string& text, size_t position) const
{
    std::string result(static_cast<size_t>(order), ' ');
    for (int32_t k = 0; k < order; ++k)
    {
        // Signed arithmetic lets places before the start come out negative and stay blank: with
        // order 3, text "bo" and position 2 the places are -1, 0 and 1, which gives " bo".
        const int64_t at = static_cast<int64_t>(position) - order + k;
        if (at >= 0 && at < static_cast<int64_t>(text.size()))
            result[static_cast<size_t>(k)] = text[static_cast<size_t>(at)];
    }
    return result;
}

void NameModel::learn(const std::string& sample)
{
    std::string lowered = sample;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Runs one step past the last character to count the ending. With order 2, "bo" counts b after
    // two blanks, o after " b" and an ending after "bo".
    for (size_t i = 0; i <= lowered.size(); ++i)
    {
        auto [found, added] = contexts.try_emplace(contextAt(lowered, i));
        if (added)
        {
            found->second.fill(0);
            hasData = true;
        }
        Counts& counts = found->second;
        // The cast below keeps codes above 127 from becoming negative indexes where char is
        // signed.
        if (i == lowered.size())
            ++counts[endCount];
        else
            ++counts[static_cast<unsigned char>(lowered[i])];
        // Keeps the total equal to the sum of the other 257 counts, which chooseNext relies on to
        // scale its draw.
        ++counts[totalCount];
    }
}

int NameModel::chooseNext()
{
    const auto found = contexts.find(context);
    if (found == contexts.end())
        return endMark;
    const Counts& counts = found->second;
    const int32_t total = counts[totalCount];
    int32_t r = truncateToInt(g_randomSystem->nextFloat(nameModelNameStream) * static_cast<float>(total));
    if (r == total)
        r = total - 1;
    // The running sum gives a character its share of the total. With a counted 2, e 1 and endings
    // 1, an r of 0 or 1 gives a, 2 gives e, and 3 passes no character and falls through to
    // endMark.
    int32_t sum = 0;
    for (int c = 0; c < 256; ++c)
    {
        sum += counts[static_cast<size_t>(c)];
        if (sum > r)
            return c;
    }
    return endMark;
}

std::string NameModel::generate(float defaultEndChance)
{
    if (!hasData || !g_randomSystem)
        return std::string();
    const size_t shortest = static_cast<size_t>(minLength < 1 ? defaultMinLength : minLength);
    const size_t longest = static_cast<size_t>(maxLength < 1 ? defaultMaxLength : maxLength);
    const float chance = endChance <= 0.0f ? defaultEndChance : endChance;

    std::string result;
    int earlyEnds = 0;
    context = contextAt(result, 0);
    for (;;)
    {
        const int next = chooseNext();
        if (next == endMark)
        {
            if (result.size() >= shortest || earlyEnds >= maxEarlyEnds)
                break;
            // The context is unchanged, so the next try uses the same counts. A context with
            // nothing but endings would repeat for ever without the limit: after ten tries the
            // eleventh ending is accepted and the name stays short.
            ++earlyEnds;
            continue;
        }
        result += static_cast<char>(next);
        context = contextAt(result, result.size());
        if (result.size() < longest)
            continue;
        // Past the usual length the name may end, where a name of the samples could end too.
        const float draw = g_randomSystem->nextFloat(nameModelNameStream);
        // The draw is already taken, so the stream moves on equally whether or not an ending is
        // allowed here. With a chance of 0.5, a draw of 0.3 ends the name only if mayEnd holds;
        // otherwise another character follows.
        const auto found = contexts.find(context);
        const bool mayEnd = found == contexts.end() || found->second[endCount] > 0;
        if (chance > draw && mayEnd)
            break;
    }
    return result;
}
