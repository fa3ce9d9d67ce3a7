/*
 * Loads the game's text databases into memory and finds their entries by name, id or type. load
 * reads the index files and then the remaining .gdb files; a SubDatabase record is made for a
 * file, parseEntries turns its text into entries, and placeEntry gives an entry its id and its
 * slot in the name table. Texts and key/value pairs live in blocks that stay where they are while
 * more are added, so plain pointers into them hold. A target must be read before the entry that
 * overrides or adds to it. New entries and new links advance one global stamp, by which kept
 * look-ups can be told to be out of date.
 */
#include "core/Database.h"

#include "core/DatabaseCache.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

Database* g_database = nullptr;

namespace
{
// See databaseContentsStamp; 1 before any database exists.
uint64_t contentsStamp = 1;

// Keeps ids within a signed 32-bit number: the highest index, 9999, with the last place gives 9999
// * 65536 + 65535 = 655359999.
constexpr int32_t maxSubDatabases = 10000;
// Must stay 65536, because ids are taken apart again with a shift by 16 and the mask 0xFFFF.
constexpr int32_t placesPerSubDatabase = 65536;
// The text store grows in blocks of this size (or one text's size, when larger).
constexpr std::size_t textBlockBytes = 256 * 1024;
// Counted in pairs, not in bytes.
constexpr std::size_t pairBlockCount = 16 * 1024;

char lowerByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Eight bytes at a time with 'A'..'Z' lowered: the high bit of each byte marks the letters.
uint64_t lowerLetters(uint64_t bytes)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t low = bytes & (0x7F * ones);
    // Adding 0x3F sets a byte's high bit from 'A' upward, and adding 0x25 on the next line sets it
    // from '[' upward. As low holds at most 0x7F per byte, no sum carries into its neighbour.
    const uint64_t fromA = low + (0x80 - 'A') * ones;
    const uint64_t beyondZ = low + (0x80 - 'Z' - 1) * ones;
    // Bytes of 0x80 and above are left out, so only ASCII letters change. The mark 0x80 shifted
    // right by two is 0x20, the case bit: 'A' is 0x41 and becomes 0x61, while '[' (0x5B) is marked
    // in beyondZ and stays.
    const uint64_t letters = fromA & ~beyondZ & ~bytes & (0x80 * ones);
    return bytes | (letters >> 2);
}

// A hash of the lower-case form, eight bytes at a time (keys and names are read thousands of
// times while the settings are built).
uint64_t foldedHash(std::string_view text)
{
    // The length goes in first, so that a tail padded with zero bytes differs from a longer text
    // that really ends in them.
    uint64_t hash = 0x243F6A8885A308D3ull ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8)
    {
        uint64_t bytes;
        std::memcpy(&bytes, text.data() + at, 8);
        hash = (hash ^ lowerLetters(bytes)) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    // The last one to seven bytes are padded with zeros to a full word. A text of 11 bytes takes
    // one round of the loop and then this step with three bytes.
    if (at < text.size())
    {
        uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + at, text.size() - at);
        hash = (hash ^ lowerLetters(bytes)) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    // Every input bit reaches the low bits that pick a slot.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

// Must fold exactly as foldedHash does. Texts that are equal here but hashed differently would
// start in different probe runs, and the tables would miss them.
bool sameFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    std::size_t at = 0;
    for (; at + 8 <= a.size(); at += 8)
    {
        uint64_t left;
        uint64_t right;
        std::memcpy(&left, a.data() + at, 8);
        std::memcpy(&right, b.data() + at, 8);
        // The raw comparison comes first, so words that already match cost no folding.
        if (left != right && lowerLetters(left) != lowerLetters(right))
            return false;
    }
    for (; at < a.size(); ++at)
        if (lowerByte(a[at]) != lowerByte(b[at]))
            return false;
    return true;
}
}

uint64_t databaseContentsStamp()
{
    return contentsStamp;
}

void advanceDatabaseContentsStamp()
{
    ++contentsStamp;
}

Database::Database()
{
    fillDatabaseEntryTypeTable(g_databaseEntryTypeTable);
    // Whatever was kept under an earlier stamp no longer matches once a new database exists.
    advanceDatabaseContentsStamp();
}

// ---------------------------------------------------------------------------------------------
// The entries' text

const char* Database::storeText(std::string_view text)
{
    // The extra byte is for the terminating zero. When the text doesn't fit, the rest of the
    // current block is given up: with 10 bytes left, a text of 10 bytes needs 11 and opens a new
    // block.
    if (text.size() + 1 > textRoom_)
    {
        const std::size_t size = std::max(textBlockBytes, text.size() + 1);
        textBlocks_.push_back(std::make_unique<char[]>(size));
        textNext_ = textBlocks_.back().get();
        textRoom_ = size;
    }
    char* stored = textNext_;
    std::memcpy(stored, text.data(), text.size());
    stored[text.size()] = '\0';
    textNext_ += text.size() + 1;
    textRoom_ -= text.size() + 1;
    return stored;
}

// Hands out count pairs that lie side by side, which is why a run is never split over two blocks;
// the end of a block too short for it stays unused.
DatabaseEntry::Pair* Database::storePairs(uint32_t count)
{
    if (count > pairRoom_)
    {
        const std::size_t size = std::max<std::size_t>(pairBlockCount, count);
        pairBlocks_.push_back(std::make_unique<DatabaseEntry::Pair[]>(size));
        pairNext_ = pairBlocks_.back().get();
        pairRoom_ = size;
    }
    DatabaseEntry::Pair* stored = pairNext_;
    pairNext_ += count;
    pairRoom_ -= count;
    return stored;
}

// Gives the number shared by all spellings of a key that differ only in ASCII case, or noFold when
// no entry read so far has used the key. Nothing is added to the table.
uint32_t Database::foldOf(std::string_view key) const
{
    // Without slots the mask below would wrap around to the largest value and address nothing.
    if (keySlots_.empty())
        return noFold;
    const uint64_t hash = foldedHash(key);
    const std::size_t mask = keySlots_.size() - 1;
    for (std::size_t at = hash & mask; keySlots_[at].text; at = (at + 1) & mask)
    {
        const KeySlot& slot = keySlots_[at];
        // Asked for as written, most of the time: the exact comparison settles it quickest.
        if (slot.hash == hash && slot.length == key.size() &&
            (std::memcmp(slot.text, key.data(), key.size()) == 0 || sameFolded(std::string_view(slot.text, slot.length), key)))
            return slot.fold;
    }
    return noFold;
}

// Returns the one stored copy of this exact spelling and sets fold to the number it shares with
// its other spellings. "Damage" and "damage" keep separate texts but get the same fold, so folds
// can be compared in place of texts.
const char* Database::internKey(std::string_view key, uint32_t& fold)
{
    // At most half of the slots are ever filled. The probe loops here and in foldOf end only at an
    // empty slot, so a full table would make them run forever. The first 256 slots serve 128
    // spellings.
    if ((keysKept_ + 1) * 2 > keySlots_.size())
    {
        // Twice the room, every spelling placed again in the order of its probe run.
        std::vector<KeySlot> old = std::move(keySlots_);
        keySlots_.assign(std::max<std::size_t>(256, old.size() * 2), KeySlot{});
        for (const KeySlot& slot : old)
            if (slot.text)
            {
                std::size_t at = slot.hash & (keySlots_.size() - 1);
                while (keySlots_[at].text)
                    at = (at + 1) & (keySlots_.size() - 1);
                keySlots_[at] = slot;
            }
    }
    const uint64_t hash = foldedHash(key);
    const std::size_t mask = keySlots_.size() - 1;
    uint32_t sameFold = noFold;
    std::size_t at = hash & mask;
    for (; keySlots_[at].text; at = (at + 1) & mask)
    {
        const KeySlot& slot = keySlots_[at];
        if (slot.hash != hash)
            continue;
        const std::string_view spelling(slot.text, slot.length);
        if (spelling == key)
        {
            fold = slot.fold;
            return slot.text;
        }
        // A spelling that differs only in case gives its fold but doesn't end the search, as the
        // exact spelling may lie further along the same run. Stopping here would store it a second
        // time.
        if (sameFold == noFold && sameFolded(spelling, key))
            sameFold = slot.fold;
    }
    fold = sameFold != noFold ? sameFold : folds_++;
    // The loop ended at the empty slot of this run, so the new spelling goes there. Only spellings
    // not yet present take text space.
    keySlots_[at] = KeySlot{hash, storeText(key), static_cast<uint32_t>(key.size()), fold};
    ++keysKept_;
    return keySlots_[at].text;
}

// Records kept of its entries must not be taken for those of a database made at the same place.
Database::~Database()
{
    advanceDatabaseContentsStamp();
}

void Database::fatal(const char* text)
{
    // There is no return after this call: should it come back, the text is logged as well and the
    // callers still report failure.
    if (g_platform)
        g_platform->fatalError(text);
    // Without a platform (tools, tests) the text is an error line and load reports failure.
    const size_t length = std::char_traits<char>::length(text);
    // Texts come with and without a line end, and one is added only where it is missing. The text
    // is passed as an argument, so a percent sign in a file name isn't read as a format.
    logPrint(LogError, (length > 0 && text[length - 1] == '\n') ? "%s" : "%s\n", text);
}

// ---------------------------------------------------------------------------------------------
// Loading

bool Database::load()
{
    std::vector<std::string> loaded;
    if (!readIndexFile("Database/database.dbl", loaded))
        return false;
    // readIndexFile has already failed if there is no file system, so the pointer can be used from
    // here on.
    if (g_fileSystem->expansionPresent() && !readIndexFile("Database/databaseExp1.dbl", loaded))
        return false;

    std::vector<std::string> names;
    g_fileSystem->listFiles("Database", "gdb", names, DirAssets, false, false, false, false);
    // These files have no index of their own and take the next one in turn. Sorting makes their
    // indexes, and with them the entry ids, independent of the order in which the directory was
    // listed.
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (addUniqueString(name, loaded) &&
            !loadSubDatabase(name, -1, DatabaseEntryType::None, -1))
            return false;
    return true;
}

// Reads rows of file name, type, index and linked index. A row "a.gdb" with nothing after it gets
// index 0 and no linked index (-1). The names read are added to loaded, so that load can tell
// which files remain.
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
        // Cleared so that a word from the row before can't be taken for this row's type.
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
    // A file that can't be read counts as an empty text and not as a failure; the load then fails
    // only if an index is out of range.
    const bool opened =
        g_fileSystem && g_fileSystem->readWholeFile("Database/" + fileName, DirAssets, text);
    return loadSubDatabaseText(fileName, opened ? std::string_view(text) : std::string_view(),
                               index, type, linkedIndex);
}

bool Database::loadSubDatabaseText(const std::string& fileName, std::string_view text,
                                   int32_t index, DatabaseEntryType type, int32_t linkedIndex)
{
    // The linked record is made before a free index is chosen. With three records and linked index
    // 3, the file itself then gets 4; choosing first would have given both the index 3. The linked
    // record starts without entries, marked by a first entry of -1.
    if (linkedIndex != -1 &&
        !makeRecord(linkedIndex, fileName, DatabaseEntryType::None, -1, -1))
        return false;
    if (index == -1)
        index = static_cast<int32_t>(subDatabases_.size());
    // The first entry is the position that the next placed entry will take, so this must be read
    // before parsing starts.
    currentSubDatabase_ =
        makeRecord(index, fileName, type, linkedIndex, static_cast<int32_t>(entries_.size()));
    if (!currentSubDatabase_)
        return false;
    parseEntries(fileName, text);
    currentSubDatabase_ = nullptr;
    return true;
}

// Makes the record for an index and returns it, or null when the index is out of range. For an
// index in use it returns the existing record, whose file name, type and link stay as they were.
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
    // Growing may leave empty slots below the index, so code that walks the records has to expect
    // null ones.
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
    // A new record can lie before the one a type hint now points to, so the remembered starts are
    // worked out again.
    hintStarts_.clear();
    slot = std::make_unique<SubDatabase>();
    slot->fileName = fileName;
    slot->index = index;
    slot->linkedIndex = linkedIndex;
    slot->firstEntryIndex = firstEntryIndex;
    slot->declaredType = type;
    return slot.get();
}

// Reads entries of the form: name, optionally "overrides" or "addsTo" with a target, an opening
// brace, keys with values, a closing brace. From "B overrides A { Damage 5 }" comes an entry B
// with one pair, which is then added to the overriders of A.
void Database::parseEntries(const std::string& fileName, std::string_view text)
{
    enum class Relation
    {
        None,
        Overrides,
        AddsTo
    };
    Tokenizer tokens(text);
    // Tokens are read as views into the text; the scratch strings hold the few that need
    // unescaping, one per kind of token so that a view survives the next read.
    std::string nameScratch, wordScratch, targetScratch, keyScratch, valueScratch;
    std::string_view name, word, target, key, value;
    std::vector<DatabaseEntry::Pair> pending;
    while (tokens.nextTokenView(name, nameScratch, true))
    {
        Relation relation = Relation::None;
        target = std::string_view();
        if (tokens.nextTokenView(word, wordScratch, true))
        {
            if (equalsNoCase(word, "overrides"))
                relation = Relation::Overrides;
            else if (equalsNoCase(word, "addsTo"))
                relation = Relation::AddsTo;
            if (relation != Relation::None)
            {
                if (!tokens.nextTokenView(target, targetScratch, false))
                    target = std::string_view();
                // word held the relation, so the brace is still to be read; without a relation,
                // word already was the brace.
                tokens.nextTokenView(word, wordScratch, true); // the opening brace, whatever it holds
            }
        }

        auto entry = std::make_unique<DatabaseEntry>(*this, std::string(name));
        pending.clear();
        while (tokens.nextTokenView(key, keyScratch, true) && !key.empty() && key != "}")
        {
            if (!tokens.nextTokenView(value, valueScratch, false))
            {
                // Only this key is lost; the keys after it still belong to the entry.
                logPrint(LogError, "Key %s of entry %s in %s has no value\n", std::string(key).c_str(),
                         entry->name().c_str(), fileName.c_str());
                continue;
            }
            // These three go to the entry itself through setKeyValue and aren't collected among
            // its pairs.
            if (key == "Base" || key == "Type" || key == "BaseOnly")
            {
                entry->setKeyValue(key, value);
                continue;
            }
            DatabaseEntry::Pair& pair = pending.emplace_back();
            pair.keyValue.key = internKey(key, pair.fold);
            pair.keyValue.value = storeText(value);
        }
        // The pairs are handed over together, once their number is known, since storePairs needs
        // the count to keep them side by side.
        entry->takePairs(pending);

        // Usable only if placeEntry succeeds. A dropped entry is destroyed with the moved pointer,
        // and the test below then continues before placed is touched.
        DatabaseEntry* placed = entry.get();
        if (!placeEntry(std::move(entry), *currentSubDatabase_) || relation == Relation::None)
            continue;
        // Only entries read so far can be found. Without a target the new entry stays in the
        // database as an ordinary one.
        DatabaseEntry* targetEntry = findEntry(target);
        if (!targetEntry)
            continue;
        // Checked before linking, since a ring of overriders and additions would have no end for
        // code that follows the links.
        if (placed->reaches(targetEntry))
        {
            logPrint(LogError, "Entry %s in %s can't override or add to %s: it would make a cycle\n",
                     placed->name().c_str(), fileName.c_str(), std::string(target).c_str());
            continue;
        }
        if (relation == Relation::Overrides)
            targetEntry->relations().overriders.push_back(placed);
        else
            targetEntry->relations().additions.push_back(placed);
        linksChanged();
        // placeEntry advanced the stamp before this link existed; values read from the target can
        // change now as well.
        advanceDatabaseContentsStamp();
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
    // The index goes in the upper bits and the place in the lower 16: the fifth entry of record 3
    // gets 3 * 65536 + 4 = 196612. entryCount has to be raised together with entryIndexes, because
    // the place is later used to look up that list.
    entry->id_ = record.index * placesPerSubDatabase + record.entryCount;
    ++record.entryCount;
    // The first entry in a record made only as a link target. Starts remembered for type hints may
    // still hold its -1.
    if (record.firstEntryIndex == -1)
    {
        record.firstEntryIndex = position;
        hintStarts_.clear();
    }
    // Entries of one record needn't be neighbours in entries_, as entries made at run time go to
    // the end and two files can share an index. The list therefore holds a position for each
    // place.
    record.entryIndexes.push_back(position);
    entries_.push_back(std::move(entry));
    // Must follow the push_back, because indexName reads the name through the position.
    indexName(position);
    // A name read before may now find this entry.
    advanceDatabaseContentsStamp();
    return true;
}

// Adds a slot for the entry without looking for equal names, so entries of the same name all stay
// findable and findEntry chooses among them. A negative position marks an empty slot, and at least
// half of the slots stay empty so that probing ends.
void Database::indexName(int32_t position)
{
    if ((namesIndexed_ + 1) * 2 > nameSlots_.size())
    {
        // Twice the room, every entry placed again.
        std::vector<NameSlot> old = std::move(nameSlots_);
        nameSlots_.assign(std::max<std::size_t>(1024, old.size() * 2), NameSlot{});
        namesIndexed_ = 0;
        for (const NameSlot& slot : old)
            if (slot.position >= 0)
            {
                std::size_t at = slot.hash & (nameSlots_.size() - 1);
                while (nameSlots_[at].position >= 0)
                    at = (at + 1) & (nameSlots_.size() - 1);
                nameSlots_[at] = slot;
                ++namesIndexed_;
            }
    }
    const uint32_t hash = static_cast<uint32_t>(foldedHash(entries_[static_cast<std::size_t>(position)]->name()));
    std::size_t at = hash & (nameSlots_.size() - 1);
    while (nameSlots_[at].position >= 0)
        at = (at + 1) & (nameSlots_.size() - 1);
    nameSlots_[at] = NameSlot{position, hash};
    ++namesIndexed_;
}

int32_t Database::hintStart(DatabaseEntryType typeHint)
{
    const std::size_t type = static_cast<std::size_t>(typeHint);
    // Growing the table for a higher type forgets all earlier answers. -2 means not yet worked
    // out, since -1 is a record's own mark for having no entry.
    if (hintStarts_.size() <= type)
        hintStarts_.assign(std::max<std::size_t>(type + 1, 64), -2);
    if (hintStarts_[type] == -2)
    {
        // A type that no record declares starts at 0, the beginning of the list. Otherwise the
        // record with the lowest index counts, whatever the order of loading.
        hintStarts_[type] = 0;
        for (const auto& record : subDatabases_)
            if (record && record->declaredType == typeHint)
            {
                hintStarts_[type] = record->firstEntryIndex;
                break;
            }
    }
    return hintStarts_[type];
}

// Makes an empty entry at run time in the record linked to the model's own. It returns null when
// the model has no valid id, its record has no link, or the linked record is full.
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
    std::string joined;
    std::string_view sought = name;
    if (!prefix.empty())
    {
        joined.reserve(prefix.size() + name.size());
        joined.append(prefix).append(name);
        sought = joined;
    }
    if (sought.empty() || nameSlots_.empty())
        return nullptr;

    // The scan of the entry list starts where the hinted type's file or the last hit lies and
    // wraps around; the index gives the first match of that scan directly: the first match at or
    // after the start, else the first of all.
    int32_t start = 0;
    if (typeHint != DatabaseEntryType::None)
        start = hintStart(typeHint);
    else if (lastFoundId_ != -1)
    {
        if (const SubDatabase* record = subDatabase(lastFoundId_ >> 16))
            start = record->firstEntryIndex;
    }
    // A record without entries gives -1, which also means the beginning.
    start = std::max(start, 0);
    const uint32_t hash = static_cast<uint32_t>(foldedHash(sought));
    int32_t atOrAfter = -1;
    int32_t first = -1;
    for (std::size_t at = hash & (nameSlots_.size() - 1); nameSlots_[at].position >= 0;
         at = (at + 1) & (nameSlots_.size() - 1))
    {
        const NameSlot& slot = nameSlots_[at];
        if (slot.hash != hash || !sameFolded(entries_[static_cast<std::size_t>(slot.position)]->name(), sought))
            continue;
        // Equal names can lie in the run in any order, so the whole run is searched for the lowest
        // positions. With the name at positions 4 and 90, a start of 50 gives 90 and a start of 95
        // wraps around to 4.
        if (first < 0 || slot.position < first)
            first = slot.position;
        if (slot.position >= start && (atOrAfter < 0 || slot.position < atOrAfter))
            atOrAfter = slot.position;
    }
    if (first < 0)
        return nullptr;
    DatabaseEntry* entry = entries_[static_cast<std::size_t>(atOrAfter >= 0 ? atOrAfter : first)].get();
    // Later look-ups without a type hint start at this entry's record, so among equal names the
    // result depends on the look-up before.
    lastFoundId_ = entry->id();
    return entry;
}

DatabaseEntry* Database::getEntryById(DatabaseEntryId id) const
{
    const int32_t index = indexFromId(id);
    return index < 0 ? nullptr : entries_[static_cast<size_t>(index)].get();
}

// Reverses placeEntry: 196612 gives record 3 and place 4, and entryIndexes turns the place into a
// position. An unknown record or a place beyond its entries gives -1.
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

// Goes on from the given entry's position in load order, so starting with findFirstEntryOfType and
// repeating this call visits the entries of one type, without the base-only ones, until null.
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
    // The link counts in either direction but only directly: two records that both link to a third
    // are not family to each other. A missing link of -1 can't match, as both indexes have a
    // record here.
    return indexA == indexB || recordA->linkedIndex == indexB || recordB->linkedIndex == indexA;
}

DatabaseEntry* Database::entryAt(int index) const
{
    return (index >= 0 && index < entryCount()) ? entries_[static_cast<size_t>(index)].get()
                                                : nullptr;
}

// Gives null both for an index outside the list and for a gap in it, which lets callers pass the
// upper part of an id without checking it first.
const SubDatabase* Database::subDatabase(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= subDatabases_.size())
        return nullptr;
    return subDatabases_[static_cast<size_t>(index)].get();
}
