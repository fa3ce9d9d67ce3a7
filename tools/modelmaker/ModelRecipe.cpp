/*
 * Reads the recipe text into a ModelRecipeBook, one statement per line. RecipeReader takes kind
 * and model blocks in turn; readBlock splits a block into lines and hands each to a lambda that
 * fills a local object or refuses the line. Rules that span several lines are checked after the
 * closing brace, and only then does the object join the book. Because a model looks its kind up in
 * that book, the kind must come first in the text. The first failure ends the reading, with its
 * reason in error.
 */
#include "tools/modelmaker/ModelRecipe.h"

#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// A name accepted here must also be known to shapeSizes and to the chain of builders in
// ModelBuilder.cpp. Otherwise it counts as taking three sizes and is built as a panel.
constexpr const char* shapes[] = {"box", "sphere", "ring", "hull", "cylinder", "panel"};
// framePose in ModelBuilder.cpp acts on these words. One without a branch there, as still is,
// gives the pose at rest.
constexpr const char* motions[] = {"still", "bob",  "walk",   "swing", "spin",  "fall",
                                   "flat",  "open", "opened", "close", "jump", "shake"};
constexpr const char* flags[] = {"matchMoveSpeed", "matchAttackSpeed", "matchSkillSpeed"};

bool isOneOf(const std::string& word, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* entry) { return word == entry; });
}

// Taking the array by reference lets the compiler deduce its length, so the tables above can grow
// without a count to keep in step.
template <size_t N>
bool isIn(const std::string& word, const char* const (&list)[N])
{
    return std::find_if(std::begin(list), std::end(list), [&](const char* entry) { return word == entry; }) !=
           std::end(list);
}

bool isNumber(const std::string& word)
{
    if (word.empty())
        return false;
    // The number must fill the whole word: 1e3 passes and 12x does not. A lone dash is no number
    // either, since strtod then stops at its start.
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end && *end == '\0';
}

// The words of the rest of a line.
std::vector<std::string> restOfLine(Tokenizer& tokens)
{
    std::vector<std::string> words;
    std::string word;
    while (tokens.nextToken(word, false))
        words.push_back(word);
    return words;
}

// Keeps references to the book and the error text, so both must outlive the reader.
class RecipeReader
{
public:
    RecipeReader(std::string_view text, ModelRecipeBook& book, std::string& error)
        : tokens(text), book(book), error(error)
    {
    }

    bool read()
    {
        std::string word;
        while (tokens.nextToken(word, true))
        {
            // The rest of the line is taken before the word is judged, so the opening brace
            // belongs on a later line: with it on the same line, kind has two words after it and
            // is refused.
            const std::vector<std::string> words = restOfLine(tokens);
            if (word == "kind" && words.size() == 1)
            {
                if (!readKind(words[0]))
                    return false;
            }
            else if (word == "model" && words.size() == 1)
            {
                if (!readModel(words[0]))
                    return false;
            }
            else
                return fail("top level", word);
        }
        return true;
    }

private:
    // Returns false so that a caller can set the message and give up in one statement.
    bool fail(const std::string& block, const std::string& line)
    {
        error = block + ": cannot read \"" + line + "\"";
        return false;
    }

    static bool numbers(const std::vector<std::string>& words, size_t from, size_t count, std::vector<float>& out)
    {
        out.clear();
        // Stops at the first word that is no number and asks for at least count values. Callers
        // that need an exact number of words test that themselves.
        for (size_t i = from; i < words.size() && isNumber(words[i]); ++i)
            out.push_back(parseFloatText(words[i]));
        return out.size() >= count;
    }

    static Vector3 vectorOf(const std::vector<float>& values, size_t from)
    {
        return {values[from], values[from + 1], values[from + 2]};
    }

    // The lines of a block: each handed to take with its first word and the rest; false stops.
    template <class Take>
    bool readBlock(const std::string& name, Take take)
    {
        if (!tokens.expectToken("{"))
            return fail(name, "{");
        std::string word;
        while (tokens.nextToken(word, true))
        {
            // The closing brace counts only as the first word of a line; further along it would be
            // one of the statement's words.
            if (word == "}")
                return true;
            const std::vector<std::string> words = restOfLine(tokens);
            if (!take(word, words))
            {
                std::string line = word;
                for (const std::string& w : words)
                    line += " " + w;
                return fail(name, line);
            }
        }
        // The text ended inside the block, so the missing brace is what gets reported.
        return fail(name, "}");
    }

    bool readTag(const std::vector<std::string>& words, std::vector<RecipeTag>& tags)
    {
        std::vector<float> values;
        if (words.size() != 5 || !numbers(words, 2, 3, values))
            return false;
        tags.push_back({words[0], words[1], vectorOf(values, 0)});
        return true;
    }

    static std::string joined(const std::vector<std::string>& words, size_t from)
    {
        std::string line;
        // A word with a space in it is put back in quotes, so that it reads as one word again in
        // the model file. The words play and big door become play "big door".
        for (size_t i = from; i < words.size(); ++i)
            line += (i > from ? " " : "") + (words[i].find(' ') != std::string::npos ? "\"" + words[i] + "\"" : words[i]);
        return line;
    }

    bool readKind(const std::string& name)
    {
        ModelKind kind;
        kind.name = name;
        const bool read = readBlock("kind " + name, [&](const std::string& word, const std::vector<std::string>& words) {
            std::vector<float> values;
            if (word == "bone" && words.size() == 5 && numbers(words, 2, 3, values))
            {
                // A dash marks a bone without a parent, stored as -1.
                int32_t parent = -1;
                if (words[1] != "-")
                {
                    // Searches just the bones read so far, so a parent has a smaller index than
                    // its child. composePose in ModelBuilder.cpp relies on that order. An unknown
                    // or later parent makes the line unreadable.
                    const auto found = std::find_if(kind.bones.begin(), kind.bones.end(),
                                                    [&](const RecipeBone& bone) { return bone.name == words[1]; });
                    if (found == kind.bones.end())
                        return false;
                    parent = static_cast<int32_t>(found - kind.bones.begin());
                }
                kind.bones.push_back({words[0], parent, vectorOf(values, 0)});
                return true;
            }
            if (word == "animation" && words.size() >= 4 && isIn(words[3], motions) && numbers(words, 1, 2, values))
            {
                RecipeAnimation animation;
                animation.name = words[0];
                animation.file = words[0];
                // The fraction is cut off: 10.7 gives 10 frames, and 0.5 gives 0, which is refused
                // below.
                animation.frames = static_cast<int32_t>(values[0]);
                animation.fps = values[1];
                animation.motion = words[3];
                for (size_t i = 4; i < words.size(); ++i)
                {
                    if (isNumber(words[i]))
                        animation.numbers.push_back(parseFloatText(words[i]));
                    else if (isIn(words[i], flags))
                        animation.flags.push_back(words[i]);
                    else
                        return false;
                }
                // framePose divides by the frame count, so zero must not get through.
                if (animation.frames < 1)
                    return false;
                kind.animations.push_back(animation);
                return true;
            }
            if (word == "alias" && words.size() >= 2)
            {
                const auto found = std::find_if(kind.animations.begin(), kind.animations.end(),
                                                [&](const RecipeAnimation& a) { return a.name == words[1]; });
                if (found == kind.animations.end())
                    return false;
                // The copy keeps file, frames, motion and numbers, so an alias of an alias still
                // names the first animation's file. The flags start empty and the speed may be
                // replaced: alias run walk 20 plays the file walk at 20 frames per second under
                // the name run.
                RecipeAnimation alias = *found;
                alias.name = words[0];
                alias.flags.clear();
                for (size_t i = 2; i < words.size(); ++i)
                {
                    if (isNumber(words[i]))
                        alias.fps = parseFloatText(words[i]);
                    else if (isIn(words[i], flags))
                        alias.flags.push_back(words[i]);
                    else
                        return false;
                }
                kind.animations.push_back(alias);
                return true;
            }
            if (word == "event" && words.size() >= 4 && isOneOf(words[1], {"client", "server"}))
            {
                kind.events.push_back({words[0], words[1] == "server", joined(words, 2)});
                return true;
            }
            if (word == "tag")
                return readTag(words, kind.tags);
            if (word == "key" && !words.empty())
            {
                kind.keys.push_back(joined(words, 0));
                return true;
            }
            return false;
        });
        if (!read)
            return false;
        // Checked once the block is complete, so an event may stand before its animation. The name
        // of an alias counts as well.
        for (const RecipeEvent& event : kind.events)
            if (std::none_of(kind.animations.begin(), kind.animations.end(),
                             [&](const RecipeAnimation& a) { return a.name == event.animation; }))
                return fail("kind " + name, "event of " + event.animation);
        // framePose takes the first bone without asking whether there is one.
        if (kind.bones.empty())
            return fail("kind " + name, "no bone");
        book.kinds.push_back(std::move(kind));
        return true;
    }

    bool readModel(const std::string& path)
    {
        ModelRecipe model;
        model.path = path;
        const bool read = readBlock("model " + path, [&](const std::string& word, const std::vector<std::string>& words) {
            std::vector<float> values;
            if (word == "kind" && words.size() == 1)
            {
                model.kind = words[0];
                // Finds just the kinds read before this model.
                return book.findKind(words[0]) != nullptr;
            }
            if (word == "size" && words.size() == 1 && numbers(words, 0, 1, values) && values[0] > 0.0f)
            {
                model.size = values[0];
                return true;
            }
            // Shape, bone and shader come first, then the numbers. Three is the least that could
            // hold a centre; the exact count for the shape is left to ModelBuilder::build.
            if (word == "part" && words.size() >= 3 && isIn(words[0], shapes) && numbers(words, 3, 3, values))
            {
                model.parts.push_back({words[0], words[1], words[2], values});
                return true;
            }
            if (word == "tag")
                return readTag(words, model.tags);
            // The whole grid stands on one line: collision 3 2 1 1 1 0 1 0 is three wide and two
            // high, with the rows 1 1 1 and 0 1 0. Any value but zero counts as 1.
            if (word == "collision" && numbers(words, 0, 2, values))
            {
                model.collisionWidth = static_cast<int32_t>(values[0]);
                model.collisionHeight = static_cast<int32_t>(values[1]);
                for (size_t i = 2; i < values.size(); ++i)
                    model.collision.push_back(values[i] != 0.0f ? 1 : 0);
                return model.collisionWidth > 0 && model.collisionHeight > 0 &&
                       model.collision.size() == static_cast<size_t>(model.collisionWidth * model.collisionHeight);
            }
            if (word == "key" && !words.empty())
            {
                model.keys.push_back(joined(words, 0));
                return true;
            }
            return false;
        });
        if (!read)
            return false;
        const ModelKind* kind = book.findKind(model.kind);
        if (!kind)
            return fail("model " + path, "no kind");
        // Waits for the end of the block because the kind line may follow the parts. It guarantees
        // that boneIndex in ModelBuilder.cpp finds the bone.
        for (const RecipePart& part : model.parts)
            if (std::none_of(kind->bones.begin(), kind->bones.end(),
                             [&](const RecipeBone& bone) { return bone.name == part.bone; }))
                return fail("model " + path, "part on bone " + part.bone);
        if (model.parts.empty())
            return fail("model " + path, "no part");
        book.models.push_back(std::move(model));
        return true;
    }

    Tokenizer tokens;
    ModelRecipeBook& book;
    std::string& error;
};
}

// The first kind of that name wins. The result points into kinds, so use it before that list
// changes.
const ModelKind* ModelRecipeBook::findKind(std::string_view name) const
{
    for (const ModelKind& kind : kinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

// Adds to what out already holds. After a failure the blocks completed before it stay in out.
bool parseModelRecipes(std::string_view text, ModelRecipeBook& out, std::string& error)
{
    RecipeReader reader(text, out, error);
    return reader.read();
}
