#include "core/Database.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <cstdlib>

Database* g_database = nullptr;

namespace
{
constexpr int32_t maxSubDatabases = 10000;
constexpr int32_t placesPerSubDatabase = 65536;

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}
}

Database::Database()
{
    fillDatabaseEntryTypeTable(g_databaseEntryTypeTable);
}

Database::~Database() = default;

void Database::fatal(const char* text)
{
    if (g_platform)
        g_platform->fatalError(text);
    // Without a platform (tools, tests) the text is an error line and load reports failure.
    const size_t length = std::char_traits<char>::length(text);
    logPrint(LogError, (length > 0 && text[length - 1] == '\n') ? "%s" : "%s\n", text);
}

// ---------------------------------------------------------------------------------------------
// Loading

bool Database::load()
{
    std::vector<std::string> loaded;
    if (!readIndexFile("Database/database.dbl", loaded))
        return false;
    if (g_fileSystem->expansionPresent() && !readIndexFile("Database/databaseExp1.dbl", loaded))
        return false;

    std::vector<std::string> names;
    g_fileSystem->listFiles("Database", "gdb", names, DirAssets, false, false, false, false);
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (addUniqueString(name, loaded) &&
            !loadSubDatabase(name, -1, DatabaseEntryType::None, -1))
            return false;
    return true;
}

bool Database::readIndexFile(const std::string& path, std::vector<std::string>& loaded)
{
    std::string text;
    if (!g_fileSystem || !g_fileSystem->readWholeFile(path, DirAssets, text))
    {
        fatal(formatString("Couldn't find %s!\n", path.c_str()).c_str());
        return false;
    }
    Tokenizer tokens(text);
    std::string fileName, word;
    while (tokens.nextToken(fileName, true))
    {
        if (!tokens.nextToken(word, false))
            word.clear();
        const DatabaseEntryType type = databaseEntryTypeFromName(word);
        const int32_t index = tokens.nextToken(word, false) ? toInt(word) : 0;
        const int32_t linked = tokens.nextToken(word, false) ? toInt(word) : -1;
        if (!loadSubDatabase(fileName, index, type, linked))
            return false;
        loaded.push_back(fileName);
    }
    return true;
}

bool Database::loadSubDatabase(const std::string& fileName, int32_t index,
                               DatabaseEntryType type, int32_t linkedIndex)
{
    // The record is made before the file is read, so that a missing file still holds its index.
    std::string text;
    const bool opened =
        g_fileSystem && g_fileSystem->readWholeFile("Database/" + fileName, DirAssets, text);
    return loadSubDatabaseText(fileName, opened ? std::string_view(text) : std::string_view(),
                               index, type, linkedIndex);
}

bool Database::loadSubDatabaseText(const std::string& fileName, std::string_view text,
                                   int32_t index, DatabaseEntryType type, int32_t linkedIndex)
{
    if (linkedIndex != -1 &&
        !makeRecord(linkedIndex, fileName, DatabaseEntryType::None, -1, -1))
        return false;
    if (index == -1)
        index = static_cast<int32_t>(subDatabases_.size());
    currentSubDatabase_ =
        makeRecord(index, fileName, type, linkedIndex, static_cast<int32_t>(entries_.size()));
    if (!currentSubDatabase_)
        return false;
    parseEntries(fileName, text);
    currentSubDatabase_ = nullptr;
    return true;
}

SubDatabase* Database::makeRecord(int32_t index, const std::string& fileName,
                                  DatabaseEntryType type, int32_t linkedIndex,
                                  int32_t firstEntryIndex)
{
    // A negative index is as much out of range as a large one: it would address no slot.
    if (index < 0 || index >= maxSubDatabases)
    {
        fatal(formatString("SubDatabase %s index %d out of range!", fileName.c_str(), index)
                  .c_str());
        return nullptr;
    }
    if (subDatabases_.size() <= static_cast<size_t>(index))
        subDatabases_.resize(static_cast<size_t>(index) + 1);
    std::unique_ptr<SubDatabase>& slot = subDatabases_[static_cast<size_t>(index)];
    if (slot)
    {
        // Both files then share the index; every entry keeps its own place, so ids stay exact.
        logPrint(LogError, "SubDatabase %s has a duplicate index %d! (%s has it already)\n",
                 fileName.c_str(), index, slot->fileName.c_str());
        return slot.get();
    }
    slot = std::make_unique<SubDatabase>();
    slot->fileName = fileName;
    slot->index = index;
    slot->linkedIndex = linkedIndex;
    slot->firstEntryIndex = firstEntryIndex;
    slot->declaredType = type;
    return slot.get();
}

void Database::parseEntries(const std::string& fileName, std::string_view text)
{
    enum class Relation
    {
        None,
        Overrides,
        AddsTo
    };
    Tokenizer tokens(text);
    std::string name, word, target, key, value;
    while (tokens.nextToken(name, true))
    {
        Relation relation = Relation::None;
        target.clear();
        if (tokens.nextToken(word, true))
        {
            if (equalsNoCase(word, "overrides"))
                relation = Relation::Overrides;
            else if (equalsNoCase(word, "addsTo"))
                relation = Relation::AddsTo;
            if (relation != Relation::None)
            {
                if (!tokens.nextToken(target, false))
                    target.clear();
                tokens.nextToken(word, true); // the opening brace, whatever it holds
            }
        }

        auto entry = std::make_unique<DatabaseEntry>(*this, name);
        while (tokens.nextToken(key, true) && !key.empty() && key != "}")
        {
            if (!tokens.nextToken(value, false))
            {
                // Only this key is lost; the keys after it still belong to the entry.
                logPrint(LogError, "Key %s of entry %s in %s has no value\n", key.c_str(),
                         name.c_str(), fileName.c_str());
                continue;
            }
            entry->setKeyValue(key, value);
        }

        DatabaseEntry* placed = entry.get();
        if (!placeEntry(std::move(entry), *currentSubDatabase_) || relation == Relation::None)
            continue;
        DatabaseEntry* targetEntry = findEntry(target);
        if (!targetEntry)
            continue;
        if (placed->reaches(targetEntry))
        {
            logPrint(LogError, "Entry %s in %s can't override or add to %s: it would make a cycle\n",
                     name.c_str(), fileName.c_str(), target.c_str());
            continue;
        }
        if (relation == Relation::Overrides)
            targetEntry->overriders_.push_back(placed);
        else
            targetEntry->additions_.push_back(placed);
    }
}

bool Database::placeEntry(std::unique_ptr<DatabaseEntry> entry, SubDatabase& record)
{
    if (record.entryCount >= placesPerSubDatabase)
    {
        logPrint(LogError, "SubDatabase %s is full, entry %s dropped\n", record.fileName.c_str(),
                 entry->name().c_str());
        return false;
    }
    const int32_t position = static_cast<int32_t>(entries_.size());
    entry->id_ = record.index * placesPerSubDatabase + record.entryCount;
    ++record.entryCount;
    if (record.firstEntryIndex == -1)
        record.firstEntryIndex = position;
    record.entryIndexes.push_back(position);
    byName_[lowered(entry->name())].push_back(position);
    entries_.push_back(std::move(entry));
    return true;
}

DatabaseEntry* Database::createEntry(const std::string& name, const DatabaseEntry* model)
{
    if (!model || model->id() < 0)
        return nullptr;
    const SubDatabase* modelRecord = subDatabase(model->id() >> 16);
    if (!modelRecord || modelRecord->linkedIndex < 0)
        return nullptr;
    SubDatabase* linked = subDatabases_.size() > static_cast<size_t>(modelRecord->linkedIndex)
                              ? subDatabases_[static_cast<size_t>(modelRecord->linkedIndex)].get()
                              : nullptr;
    if (!linked)
        return nullptr;
    auto entry = std::make_unique<DatabaseEntry>(*this, name);
    entry->madeAtRunTime_ = true;
    DatabaseEntry* made = entry.get();
    return placeEntry(std::move(entry), *linked) ? made : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Finding entries

DatabaseEntry* Database::findEntry(std::string_view name, std::string_view prefix,
                                   DatabaseEntryType typeHint)
{
    std::string sought;
    sought.reserve(prefix.size() + name.size());
    sought.append(prefix).append(name);
    if (sought.empty())
        return nullptr;
    const auto found = byName_.find(lowered(sought));
    if (found == byName_.end())
        return nullptr;

    // The scan of the entry list starts where the hinted type's file or the last hit lies and
    // wraps around; the index gives the first match of that scan directly.
    int32_t start = 0;
    if (typeHint != DatabaseEntryType::None)
    {
        for (const auto& record : subDatabases_)
            if (record && record->declaredType == typeHint)
            {
                start = record->firstEntryIndex;
                break;
            }
    }
    else if (lastFoundId_ != -1)
    {
        if (const SubDatabase* record = subDatabase(lastFoundId_ >> 16))
            start = record->firstEntryIndex;
    }
    const std::vector<int32_t>& positions = found->second;
    auto at = std::lower_bound(positions.begin(), positions.end(), std::max(start, 0));
    if (at == positions.end())
        at = positions.begin();
    DatabaseEntry* entry = entries_[static_cast<size_t>(*at)].get();
    lastFoundId_ = entry->id();
    return entry;
}

DatabaseEntry* Database::getEntryById(DatabaseEntryId id) const
{
    const int32_t index = indexFromId(id);
    return index < 0 ? nullptr : entries_[static_cast<size_t>(index)].get();
}

int32_t Database::indexFromId(DatabaseEntryId id) const
{
    if (id < 0)
        return -1;
    const SubDatabase* record = subDatabase(id >> 16);
    if (!record)
        return -1;
    const size_t place = static_cast<size_t>(id & 0xFFFF);
    return place < record->entryIndexes.size() ? record->entryIndexes[place] : -1;
}

std::string Database::getEntryValue(std::string_view name, std::string_view key,
                                    std::string_view prefix)
{
    const DatabaseEntry* entry = findEntry(name, prefix);
    return entry ? entry->getString(key) : std::string();
}

DatabaseEntry* Database::findFirstEntryOfType(DatabaseEntryType type) const
{
    for (const auto& entry : entries_)
        if (!entry->baseOnly() && entry->getType() == type)
            return entry.get();
    return nullptr;
}

DatabaseEntry* Database::findNextEntryOfType(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    const int32_t index = indexFromId(entry->id());
    if (index < 0)
        return nullptr;
    const DatabaseEntryType type = entry->getType();
    for (size_t i = static_cast<size_t>(index) + 1; i < entries_.size(); ++i)
        if (!entries_[i]->baseOnly() && entries_[i]->getType() == type)
            return entries_[i].get();
    return nullptr;
}

bool Database::sameSubDatabaseFamily(const DatabaseEntry* a, const DatabaseEntry* b) const
{
    if (!a || !b)
        return false;
    const int32_t indexA = static_cast<int16_t>(a->id() >> 16);
    const int32_t indexB = static_cast<int16_t>(b->id() >> 16);
    const SubDatabase* recordA = subDatabase(indexA);
    const SubDatabase* recordB = subDatabase(indexB);
    if (!recordA || !recordB)
        return false;
    return indexA == indexB || recordA->linkedIndex == indexB || recordB->linkedIndex == indexA;
}

DatabaseEntry* Database::entryAt(int index) const
{
    return (index >= 0 && index < entryCount()) ? entries_[static_cast<size_t>(index)].get()
                                                : nullptr;
}

const SubDatabase* Database::subDatabase(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= subDatabases_.size())
        return nullptr;
    return subDatabases_[static_cast<size_t>(index)].get();
}
