// The statistics of one name seed file: how often each character followed each run of preceding
// characters in the sample names, and the length rules of the names it makes. Owned by the name
// generator, loaded the first time its seed file is asked for; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

class RandomSystem;

class NameModel
{
public:
    // Counts 0..255 per character, then the name endings, then the sum of all.
    static constexpr int endCount = 256;
    static constexpr int totalCount = 257;
    using Counts = std::array<int32_t, 258>;
    // What chooseNext gives for the end of a name.
    static constexpr int endMark = 10;

    explicit NameModel(const std::string& name) : name(name) {}

    // Reads the seed file ("Names/" + name + ".txt"); false, reported, when it is missing or bad.
    bool load();
    // Learns one sample (code-page characters; A-Z are lowered).
    void learn(const std::string& sample);
    // A name drawn from stream 4, whose state the caller has seeded; "" without data.
    std::string generate(float defaultEndChance);

    const std::string& getName() const { return name; }
    bool hasSamples() const { return hasData; }
    int32_t getOrder() const { return order; }

private:
    // The order characters before position of text, blanks before the start.
    std::string contextAt(const std::string& text, size_t position) const;
    // The next character after the current context, or endMark.
    int chooseNext();

    std::string name;                 // the seed file's name as the caller gave it
    int32_t order = 0;                // characters that form a context
    int32_t minLength = 0;            // shortest name; below 1 means 3
    int32_t maxLength = 0;            // length after which a name may end at random; below 1 means 8
    float endChance = 0.0f;           // per character past maxLength; 0 or less: the caller's
    std::map<std::string, Counts> contexts; // counts by context
    std::string context;              // context of the character being chosen
    bool hasData = false;             // a sample was learned
};
