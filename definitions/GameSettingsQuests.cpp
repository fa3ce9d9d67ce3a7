// The settings' check of the chains that quest definitions form by naming one another.
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"

#include <utility>
#include <vector>

namespace
{
// The names of the quests a definition may start or hand over to, in a fixed order.
std::vector<const std::string*> namedQuests(const QuestDefinition& quest)
{
    std::vector<const std::string*> names;
    for (const std::vector<std::string>* list :
         {&quest.onStartQuestName, &quest.onEventQuestName, &quest.onFailQuestName, &quest.onCompleteQuestName,
          &quest.onSolveQuestName})
        for (const std::string& name : *list)
            names.push_back(&name);
    for (const std::vector<std::string>& slot : quest.answerQuestNames)
        for (const std::string& name : slot)
            names.push_back(&name);
    if (!quest.nextQuest.empty())
        names.push_back(&quest.nextQuest);
    return names;
}
}

int GameSettings::checkQuestChains() const
{
    const int count = questDefinitionRegistry.size();
    // Each definition's successors as registry indexes; names that find no quest end the chain.
    std::vector<std::vector<int>> next(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        for (const std::string* name : namedQuests(*questDefinitionRegistry.get(i)))
        {
            const DatabaseEntry* entry = g_database ? g_database->findEntry(*name) : nullptr;
            const int target = questDefinitionRegistry.findIndexByEntry(entry);
            if (target >= 0)
                next[static_cast<size_t>(i)].push_back(target);
        }

    // Depth-first walk without recursion: a reference to a definition still on the walk's path
    // closes a loop.
    enum class Mark
    {
        New,
        OnPath,
        Done
    };
    std::vector<Mark> marks(static_cast<size_t>(count), Mark::New);
    int loops = 0;
    for (int root = 0; root < count; ++root)
    {
        if (marks[static_cast<size_t>(root)] != Mark::New)
            continue;
        std::vector<std::pair<int, size_t>> path{{root, 0}}; // definition, next successor to visit
        marks[static_cast<size_t>(root)] = Mark::OnPath;
        while (!path.empty())
        {
            auto& [at, position] = path.back();
            const std::vector<int>& successors = next[static_cast<size_t>(at)];
            if (position == successors.size())
            {
                marks[static_cast<size_t>(at)] = Mark::Done;
                path.pop_back();
                continue;
            }
            const int target = successors[position++];
            if (marks[static_cast<size_t>(target)] == Mark::OnPath)
            {
                ++loops;
                logPrint(LogWarning, "Quest %s leads back to %s: the quest chain loops\n",
                         questDefinitionRegistry.get(at)->getEntryName().c_str(),
                         questDefinitionRegistry.get(target)->getEntryName().c_str());
            }
            else if (marks[static_cast<size_t>(target)] == Mark::New)
            {
                marks[static_cast<size_t>(target)] = Mark::OnPath;
                path.emplace_back(target, 0);
            }
        }
    }
    return loops;
}
