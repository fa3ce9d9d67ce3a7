// The name generator: new names in the sound of a people's sample names (a character model
// learned from a seed file under "Names/"), and compound names joined from a prefix and a suffix
// word list. Both draw from random stream 4 after storing the caller's seed there, so a stored
// seed gives the same name again. One object (g_nameGenerator) made at start-up; main thread only.
#pragma once

#include "core/NameModel.h"

#include <memory>
#include <string>
#include <vector>

class NameGenerator
{
public:
    // A name from the seed file's model, first letter upper case; "" when the model has no data.
    std::string generateName(const std::string& seedFile, uint32_t seed);
    // A random prefix and suffix joined, lower case with the first letter capitalised; the
    // language's own lists with languageLists.
    std::string generateCompoundName(const std::string& prefixList, const std::string& suffixList, uint32_t seed,
                                     bool languageLists);
    // The model of a seed file, loaded the first time it is asked (names compared ignoring case).
    NameModel& getModel(const std::string& name);

    // "generateNames" and "monsterNames".
    void registerCommands();

private:
    // Loads both word lists when either name differs from the loaded ones.
    void loadLists(const std::string& prefixList, const std::string& suffixList, bool languageLists);
    static void loadList(const std::string& name, bool languageList, std::vector<std::string>& words);
    void printMonsterNames(const std::string& prefixList, const std::string& suffixList, int count);

    std::string prefixFileName;                     // the list loaded into prefixes
    std::string suffixFileName;                     // the list loaded into suffixes
    std::vector<std::string> prefixes;              // words as the list holds them
    std::vector<std::string> suffixes;              // words as the list holds them
    std::vector<std::unique_ptr<NameModel>> models; // in the order first asked
};

extern NameGenerator* g_nameGenerator;
