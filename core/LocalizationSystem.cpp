/*
 * Replaces marked tokens in text with the current language's wording and the language token in
 * paths with its folder, and loads the files both depend on. The layout has to be read first,
 * because it names the translation and keyboard files that later loaders open. Those loaders use
 * paths that hold the language token themselves, so opening them leads back into translatePath
 * through the hook set by the constructor. Text is translated in passes over a snapshot of the
 * table, taken under tableLock, until a pass finds no token. A changed language variable is
 * noticed inside translate, which then reloads the tables or, for a path, switches just the
 * folder.
 */
#include "core/LocalizationSystem.h"

#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/FileSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/ResourceSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

#include <algorithm>

LocalizationSystem* g_localizationSystem = nullptr;

namespace
{
// Ends translations that refer to each other in a circle, such as A giving "$$B$$" and B giving
// "$$A$$". Counted from pass 0, nine passes may replace tokens and the tenth has to find none, or
// the text is reported.
constexpr int maxPasses = 10;
// Counted in UTF-16 units, 1048576 of them. It limits growth within a pass, so a text that starts
// out longer is still translated.
constexpr size_t maxTranslatedLength = 1u << 20;
constexpr size_t maxReportedLength = 1024;
constexpr const char* defaultLanguage = "English";
// Spelled out without the language token, so that the fallback files come from the same folder
// whatever language is set.
constexpr const char* fallbackFolder = "Loc/English";

const WideString tokenMarker = u"$$";
const WideString paramsOpen = u"~<";
const WideString paramEnd = u"@@";
const WideString paramsClose = u">~";
const WideString placeholderMarker = u"##";

// The layout keys, compared ignoring case.
enum class LayoutKey
{
    TranslationFile,
    KeyboardMappingFile,
    AddRankEndings,
    AddPluralEnding,
    AddAOrAn
};
struct LayoutRow
{
    const char* name;
    LayoutKey key;
};
// loadLayout takes the first row whose name matches a word and skips words that match none. A new
// key needs an enum value, a row here and a case in the switch there.
const LayoutRow layoutKeys[] = {
    {"TranslationFile", LayoutKey::TranslationFile},
    {"KeyboardMappingFile", LayoutKey::KeyboardMappingFile},
    {"AddRankEndings", LayoutKey::AddRankEndings},
    {"AddPluralEnding", LayoutKey::AddPluralEnding},
    {"AddAOrAn", LayoutKey::AddAOrAn},
};

// The language-folder token and a file inside the folder it stands for.
std::string languagePath(const std::string& file)
{
    // For "layout.loc" this gives "$$lang$$/layout.loc". The folder is filled in when the path is
    // translated, so it follows pathLanguageName at that moment.
    return formatString("%s%s%s/%s", "$$", "lang", "$$", file.c_str());
}

bool onLoaderThread()
{
    // Without a platform object the caller counts as the main thread.
    return g_platform && g_platform->isLoaderThread();
}

// A language names one folder under "Loc": anything that could lead elsewhere is refused.
bool isPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// The position of the ">~" that closes the block opened at open, skipping nested blocks; npos
// when it is never closed.
size_t findBlockClose(const WideString& text, size_t open)
{
    // Whichever marker comes first decides: an opening one raises depth, a closing one lowers it.
    // In "~<a~<b>~c>~" opened at 0, the opening at 3 makes depth 2, the close at 6 brings it back
    // to 1, and the close at 9 is returned.
    size_t from = open + paramsOpen.size();
    int depth = 1;
    for (;;)
    {
        const size_t close = text.find(paramsClose, from);
        if (close == WideString::npos)
            return WideString::npos;
        const size_t inner = text.find(paramsOpen, from);
        if (inner != WideString::npos && inner < close)
        {
            ++depth;
            from = inner + paramsOpen.size();
            continue;
        }
        if (--depth == 0)
            return close;
        from = close + paramsClose.size();
    }
}

// The closing "$$" of the token opened at open; a "$$" inside a parameter block does not close it.
size_t findTokenClose(const WideString& text, size_t open)
{
    const size_t after = open + tokenMarker.size();
    const size_t close = text.find(tokenMarker, after);
    if (close == WideString::npos)
        return close;
    const size_t block = text.find(paramsOpen, after);
    if (block != WideString::npos && block < close)
    {
        // In "$$A~<$$B$$@@>~$$" the first "$$" after the key is at 5, inside the block that opens
        // at 3 and closes at 12, so the search resumes at 14 and finds the real end there. A block
        // that is never closed leaves the first "$$" as the end.
        const size_t blockClose = findBlockClose(text, block);
        if (blockClose != WideString::npos && blockClose > close)
            return text.find(tokenMarker, blockClose + paramsClose.size());
    }
    return close;
}

// Every "##n##" of the template replaced by value, in one left-to-right pass. False, leaving the
// template part-way, once it would grow past limit units.
bool replacePlaceholder(WideString& templ, const WideString& placeholder, const WideString& value, size_t limit)
{
    size_t at = templ.find(placeholder);
    while (at != WideString::npos)
    {
        // Tested before the replacement, so the template never exceeds the limit through it. The
        // subtraction cannot wrap, since the placeholder was just found inside the template.
        if (templ.size() - placeholder.size() + value.size() > limit)
            return false;
        templ.replace(at, placeholder.size(), value);
        // Resuming behind the inserted value keeps a value that itself contains the placeholder
        // from being expanded again, which would never end.
        at = templ.find(placeholder, at + value.size());
    }
    return true;
}

// A whole file through the file system; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes)
{
    return g_fileSystem && g_fileSystem->readWholeFile(path, DirAssets, bytes);
}

// Set while the too-many-passes report is printed: the log translates that line as well, and it
// must not report again.
thread_local bool reportingPasses = false;

// Asks the global pointer on each call, so paths pass through unchanged while no localisation
// object is set.
std::string translatePathHook(const std::string& path)
{
    return g_localizationSystem ? g_localizationSystem->translatePath(path) : path;
}
}

// The table starts empty instead of null because translatePass and hasKey dereference it without a
// test, and both may run before setUp.
LocalizationSystem::LocalizationSystem()
    : translations(std::make_shared<const TranslationTable>()), tableLock(CriticalSection::create())
{
    // Until a mapping file is loaded, each key code maps to itself.
    for (size_t i = 0; i < keyMap.size(); ++i)
        keyMap[i] = static_cast<int32_t>(i);
    FileSystem::setPathTranslator(&translatePathHook);
}

LocalizationSystem::~LocalizationSystem()
{
    // The path hook stays: it asks the global pointer, which no longer names this object.
    if (g_localizationSystem == this)
        g_localizationSystem = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up and loading

void LocalizationSystem::setUp()
{
    if (g_userVarSystem)
    {
        languageVar = UserVarRef(g_userVarSystem->findOrCreate("loc_language", defaultLanguage, true));
        translateVar = UserVarRef(g_userVarSystem->findOrCreate("loc_translate", "1", true));
        keyboardTypeVar = UserVarRef(g_userVarSystem->findOrCreate("loc_keyboardType", "0", true));
    }
    refreshPathLanguage();
    // The order matters from here on: the layout fills translationFiles and keyboardMappingFiles
    // for the loaders below, and the code-page map has to be there before loadKeyNames converts
    // its texts with it.
    loadLayout();
    loadTranslations();
    loadCodePageMap();
    loadKeyNames();
    loadKeyboardMapping(keyboardTypeVar.isReady(false) ? keyboardTypeVar.getInt() : 0);

    if (g_commandSystem)
    {
        g_commandSystem->registerCommand([this](const CommandArguments&) { reloadLanguage(); }, "",
                                         "reloadTranslations", "", "Reloads all of the translations");
        g_commandSystem->registerListFunction("getSupportedLanguages", [this](std::vector<InfoRow>& list) {
            std::vector<std::string> languages;
            getSupportedLanguages(languages);
            // The shown name is a token; the row carries the folder name.
            for (const std::string& language : languages)
            {
                InfoRow row;
                // The folder "German" gives the text "$$German$$". If no translation file has that
                // key, translation drops the markers and the folder name itself is shown.
                row.text = formatString("$$%s$$", language.c_str());
                row.value = language;
                list.push_back(std::move(row));
            }
        });
    }
}

void LocalizationSystem::reloadLanguage()
{
    // Makes the next getSupportedLanguages call scan the folders again.
    supportedLanguages.clear();
    {
        CriticalSectionLock hold(tableLock.get());
        // Text translated during the reload, such as log lines from the loader thread, gets bare
        // keys from this empty table instead of the previous language. A pass already running
        // keeps its own pointer to the old one.
        translations = std::make_shared<const TranslationTable>();
    }
    // Has to be set before anything is printed: the log translates its lines, and translate would
    // see the variable differ from loadedLanguage and start another reload from inside this one.
    loadedLanguage = languageValue();
    refreshPathLanguage();
    loadLayout();
    loadTranslations();
    // Text resources hold translated texts.
    if (g_resourceSystem)
        g_resourceSystem->reloadExtension("txt", false, -1);
}

std::string LocalizationSystem::languageValue() const
{
    return languageVar.isReady(false) ? languageVar.getString() : std::string(defaultLanguage);
}

int LocalizationSystem::keyboardTypeValue() const
{
    return keyboardTypeVar.isReady(false) ? keyboardTypeVar.getInt() : 0;
}

void LocalizationSystem::refreshPathLanguage()
{
    std::string language = languageValue();
    // Paths then lead to the English folder, while loadedLanguage keeps the variable's own value,
    // which is the one translate compares.
    if (!isPlainFolderName(language))
        language = defaultLanguage;
    CriticalSectionLock hold(tableLock.get());
    pathLanguageName = language;
}

std::string LocalizationSystem::pathLanguage()
{
    // Returns a copy made under the lock, because the loader thread may read the name while the
    // main thread changes it.
    CriticalSectionLock hold(tableLock.get());
    return pathLanguageName;
}

void LocalizationSystem::loadLayout()
{
    // Goes round again after the variable was put back to English. A missing English layout
    // returns from inside, which ends the retry.
    for (;;)
    {
        // These lists are appended to below, so a reload would otherwise mix in the files of the
        // previous language.
        translationFiles.clear();
        keyboardMappingNames.clear();
        keyboardMappingFiles.clear();
        loadedLanguage = languageValue();
        refreshPathLanguage();

        const std::string path = languagePath("layout.loc");
        std::string bytes;
        // A language that is no plain folder name has no layout to offer.
        if (!isPlainFolderName(loadedLanguage) || !readFile(path, bytes))
        {
            logPrint(LogError, "Couldn't find translation file %s!\n", translatePath(path).c_str());
            if (equalsNoCase(loadedLanguage, defaultLanguage))
                return;
            if (languageVar.isReady(false))
            {
                languageVar.setString(defaultLanguage);
                continue;
            }
            return;
        }

        Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
        std::string word;
        while (tokenizer.nextToken(word, true))
        {
            for (const LayoutRow& row : layoutKeys)
            {
                if (!equalsNoCase(word, row.name))
                    continue;
                switch (row.key)
                {
                case LayoutKey::TranslationFile:
                {
                    const std::string file = tokenizer.readString(false);
                    if (!file.empty())
                        translationFiles.push_back(file);
                    break;
                }
                case LayoutKey::KeyboardMappingFile:
                {
                    // Both words are read before either is tested. An entry that lacks one is
                    // dropped whole, which keeps names and files at the same positions in the two
                    // lists.
                    const std::string name = tokenizer.readString(false);
                    const std::string file = tokenizer.readString(false);
                    if (!name.empty() && !file.empty())
                    {
                        keyboardMappingNames.push_back(name);
                        keyboardMappingFiles.push_back(file);
                    }
                    break;
                }
                case LayoutKey::AddRankEndings:
                    addRankEndings = tokenizer.getBool();
                    break;
                case LayoutKey::AddPluralEnding:
                    addPluralEnding = tokenizer.getBool();
                    break;
                case LayoutKey::AddAOrAn:
                    addAOrAn = tokenizer.getBool();
                    break;
                }
                // Leaves the loop over the rows; the breaks inside the switch leave just the
                // switch.
                break;
            }
        }

        // Files the layout names load first, then every other file of the folder in name order.
        std::vector<std::string> files;
        if (g_fileSystem)
            g_fileSystem->listFiles("Loc/" + pathLanguage(), "trn", files, DirAssets, false, false, true, false);
        // The order decides which text wins when two files define the same key, so it must not
        // depend on how the file system lists the folder.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            if (std::find(translationFiles.begin(), translationFiles.end(), file) == translationFiles.end())
                translationFiles.push_back(file);
        return;
    }
}

void LocalizationSystem::loadTranslations()
{
    // Filled without the lock, so translation on the loader thread goes on with the published
    // table while files are read.
    TranslationTable table;
    for (const std::string& file : translationFiles)
        loadTranslationFile(table, "$$lang$$", file, false);

    // English fills the keys the language lacks.
    if (!equalsNoCase(languageVar.getString(), defaultLanguage))
    {
        std::vector<std::string> files;
        if (g_fileSystem)
            g_fileSystem->listFiles(fallbackFolder, "trn", files, DirAssets, false, false, true, false);
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            loadTranslationFile(table, fallbackFolder, file, true);
    }

    // The lock covers the exchange of the pointer and not the building. The published table is
    // const, so readers that copied the pointer can search it without the lock.
    auto built = std::make_shared<const TranslationTable>(std::move(table));
    CriticalSectionLock hold(tableLock.get());
    translations = std::move(built);
}

void LocalizationSystem::loadTranslationFile(TranslationTable& table, const std::string& folder,
                                             const std::string& file, bool fallback)
{
    loadedLanguage = languageValue();
    std::string bytes;
    if (!readFile(folder + "/" + file, bytes))
    {
        // Fallback files are names found by listing the English folder, and one that cannot be
        // read is passed over silently.
        if (!fallback)
            logPrint(LogError, "Couldn't find translation file %s!\n", file.c_str());
        return;
    }
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    WideString key;
    while (tokenizer.scanToken(key, true))
    {
        WideString text;
        // A key without text is stored with an empty one. It still occupies the key, so later
        // files cannot fill it, and its token is shown as the bare key text.
        if (!tokenizer.scanToken(text, false))
            text.clear();
        // Within a language the first file that defines a key wins, and English comes last.
        table.emplace(key, std::move(text));
    }
}

void LocalizationSystem::loadCodePageMap()
{
    unicodeToCode.clear();
    codeToUnicode.clear();
    std::string bytes;
    // Both maps then stay empty, and mapToCodePage passes codes through unchanged.
    if (!readFile(languagePath("codePageToUnicode.map"), bytes))
        return;
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    int code = 0;
    while (tokenizer.readInt(true, code))
    {
        int unicode = 0;
        if (!tokenizer.readInt(false, unicode))
            unicode = 0;
        // Both numbers become indexes, so negative ones must be gone before the casts to size_t.
        // The upper bound keeps each map at 65536 entries or fewer.
        if (code < 0 || code > 65535 || unicode < 0 || unicode > 65535)
            continue;
        // Grows just far enough for the new index and marks the gap as unmapped. The pair 128 and
        // 8364 makes the map 8365 entries long, with 128 in the last.
        if (unicodeToCode.size() < static_cast<size_t>(unicode) + 1)
            unicodeToCode.resize(static_cast<size_t>(unicode) + 1, -1);
        unicodeToCode[static_cast<size_t>(unicode)] = code;
        if (codeToUnicode.size() < static_cast<size_t>(code) + 1)
            codeToUnicode.resize(static_cast<size_t>(code) + 1, -1);
        codeToUnicode[static_cast<size_t>(code)] = unicode;
    }
}

void LocalizationSystem::loadKeyNames()
{
    // Cleared first, so that when the file cannot be read, keyName answers with empty names and
    // not with earlier ones.
    keyNames.fill(KeyNameRow());
    const std::string path = languagePath("keyNames.loc");
    std::string bytes;
    if (!readFile(path, bytes))
    {
        logPrint(LogError, "Couldn't find keynames file %s!\n", translatePath(path).c_str());
        return;
    }
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    int code = 0;
    while (tokenizer.readInt(true, code))
    {
        // All three texts are read before the code is checked, so a row with a code out of range
        // is consumed whole and the next read starts at the following row.
        const WideString name = tokenizer.readWideString();
        const WideString character = tokenizer.readWideString();
        const WideString shifted = tokenizer.readWideString();
        if (code < 0 || code > 255)
            continue;
        keyNames[static_cast<size_t>(code)] = {toCodePage(name), toCodePage(character), toCodePage(shifted)};
    }
}

void LocalizationSystem::loadKeyboardMapping(int index)
{
    if (keyboardMappingFiles.empty())
        return;
    if (index < 0 || index >= static_cast<int>(keyboardMappingFiles.size()))
    {
        // The variable is corrected together with the index. Otherwise mapKey would find it
        // different from keyboardType on each call and load the file again.
        if (keyboardTypeVar.isReady(false))
            keyboardTypeVar.setString("0");
        index = 0;
    }
    // Recorded before the file is read, so a file that cannot be read is reported once and not
    // again with each mapKey call.
    keyboardType = index;
    // Starts from the identity, so keys the file does not list keep their own code and nothing
    // remains of the previous mapping.
    for (size_t i = 0; i < keyMap.size(); ++i)
        keyMap[i] = static_cast<int32_t>(i);
    const std::string& file = keyboardMappingFiles[static_cast<size_t>(index)];
    std::string bytes;
    if (!readFile(languagePath(file), bytes))
    {
        logPrint(LogError, "Couldn't find keyboard mappings file %s!\n", file.c_str());
        return;
    }
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    int from = 0;
    while (tokenizer.readInt(true, from))
    {
        int to = 0;
        if (!tokenizer.readInt(false, to))
            to = 0;
        // The source code is the index and has to lie in 0..255. The target is stored as read, and
        // a row without one maps its key to 0.
        if (from >= 0 && from <= 255)
            keyMap[static_cast<size_t>(from)] = to;
    }
}

// ---------------------------------------------------------------------------------------------
// Translation

void LocalizationSystem::translate(WideString& text, bool pathMode, int pass)
{
    // The user variables are only looked at on the main thread; the loader thread goes by what
    // the main thread saw last, and never reloads the language.
    const bool mainThread = !onLoaderThread();
    if (mainThread && translateVar.get() && g_userVarSystem && g_userVarSystem->isSetUp())
    {
        if (!pathMode)
            translateOn = translateVar.isReady(false) && translateVar.getInt() != 0;
        // Both reload paths bring the language of paths up to date, but a path leaves
        // loadedLanguage alone. The difference therefore persists until a text translation comes
        // along and does the full reload.
        if (languageValue() != loadedLanguage)
        {
            // Paths follow at once; the tables are rebuilt by the next text translation, since a
            // path is translated inside a file open, which must not load files or print.
            if (pathMode)
                refreshPathLanguage();
            else
                reloadLanguage();
        }
    }
    // Paths go on even with translation switched off, because files could not be found without the
    // language folder.
    if (!pathMode && !translateOn)
        return;

    // A pass that would grow the text past maxTranslatedLength stops as it gets there and leaves
    // the text as the previous pass made it, as if the passes had run out: translations that
    // repeat their own token multiply the text with every pass and would otherwise exhaust memory
    // within one.
    for (; pass < maxPasses; ++pass)
    {
        // With A giving "x $$B$$" and B giving "y", the text "$$A$$" becomes "x $$B$$" in the
        // first pass and "x y" in the second, and the third finds nothing and returns.
        const PassResult result = translatePass(text, pathMode);
        if (result == PassResult::Unchanged)
            return;
        if (result == PassResult::TooLong)
            break;
    }
    // Reached by the nested call that translates the report's own line; it leaves that line as it
    // stands. The flag is per thread, so a report on one thread does not silence another.
    if (reportingPasses)
        return;
    reportingPasses = true;
    std::string shown = wideToNarrow(text.size() > maxReportedLength ? text.substr(0, maxReportedLength) : text);
    logPrint(LogError, "Too many translation passes on %s!\n", shown.c_str());
    reportingPasses = false;
}

LocalizationSystem::PassResult LocalizationSystem::translatePass(WideString& text, bool pathMode)
{
    // Text without a complete token leaves before the lock is taken and before anything is copied.
    size_t open = text.find(tokenMarker);
    if (open == WideString::npos)
        return PassResult::Unchanged;
    size_t close = findTokenClose(text, open);
    if (close == WideString::npos)
        return PassResult::Unchanged;

    std::shared_ptr<const TranslationTable> table;
    std::string language;
    {
        CriticalSectionLock hold(tableLock.get());
        // The copied pointer keeps this table alive for the whole pass, even if the main thread
        // publishes a new one meanwhile, so the lock need not be held during the search.
        table = translations;
        language = pathLanguageName;
    }

    // The cap bounds growth: a text that is long already may stay as long.
    const size_t limit = std::max(maxTranslatedLength, text.size());
    WideString result;
    result.reserve(text.size());
    size_t from = 0;
    while (open != WideString::npos && close != WideString::npos)
    {
        result.append(text, from, open - from);
        if (result.size() > limit)
            return PassResult::TooLong;
        // In "Hi $$Name$$!" the markers are at 3 and 9, so the key is the 4 units from 5 and
        // copying resumes at 11. Replacements go into result and are not searched here; tokens in
        // them wait for the next pass.
        const WideString keyText = text.substr(open + tokenMarker.size(), close - open - tokenMarker.size());
        if (pathMode)
        {
            // The length test comes first, so that longer or shorter tokens are not converted to
            // narrow text just to be compared.
            if (keyText.size() == 4 && equalsNoCase(wideToNarrow(keyText), locLanguageKey))
                result += narrowToWide("Loc/" + language);
            else
                result += keyText;
        }
        else
        {
            WideString replacement;
            // The key gets the room that is left. The subtraction cannot wrap, because result was
            // checked against the limit just above.
            if (!formatTranslation(keyText, *table, limit - result.size(), replacement))
                return PassResult::TooLong;
            // An empty replacement means there is no text for the key, and the key text is shown
            // without its markers: "$$Foo$$" becomes "Foo".
            result += replacement.empty() ? keyText : replacement;
        }
        if (result.size() > limit)
            return PassResult::TooLong;
        from = close + tokenMarker.size();
        open = text.find(tokenMarker, from);
        close = open == WideString::npos ? WideString::npos : findTokenClose(text, open);
    }
    if (result.size() + (text.size() - from) > limit)
        return PassResult::TooLong;
    // Copies what follows the last complete token, including a marker that has no partner.
    result.append(text, from, WideString::npos);
    // The first write to text in this pass, which is why the TooLong returns above leave it
    // untouched.
    text = std::move(result);
    return PassResult::Replaced;
}

// Splits the key text at its parameter block and puts the parameters into the template one after
// the other. "Wait~<5@@min@@>~" with the template "##1## ##2## left" gives "5 left" with "min"
// before "left", that is "5 min left".
bool LocalizationSystem::formatTranslation(const WideString& keyText, const TranslationTable& table, size_t limit,
                                           WideString& out) const
{
    out.clear();
    const size_t block = keyText.find(paramsOpen);
    if (block == WideString::npos)
    {
        // The limit is not tested for a plain key; translatePass checks the length after appending
        // the text.
        const auto found = table.find(keyText);
        if (found != table.end())
            out = found->second;
        return true;
    }

    const WideString key = keyText.substr(0, block);
    const auto found = table.find(key);
    WideString& templ = out;
    // With a parameter block, a key that has no entry serves as its own template, so "Foo~<3@@>~"
    // gives "Foo" and the parameter is dropped.
    templ = found == table.end() ? key : found->second;

    // Parameters end at the "@@" markers of this block, not at those of blocks nested inside it.
    size_t blockClose = findBlockClose(keyText, block);
    // An unclosed block takes its parameters from the whole rest of the key text.
    if (blockClose == WideString::npos)
        blockClose = keyText.size();
    int number = 0;
    int depth = 0;
    size_t start = block + paramsOpen.size();
    for (size_t at = start; at < blockClose;)
    {
        if (keyText.compare(at, paramsOpen.size(), paramsOpen) == 0)
        {
            ++depth;
            at += paramsOpen.size();
        }
        else if (keyText.compare(at, paramsClose.size(), paramsClose) == 0)
        {
            --depth;
            at += paramsClose.size();
        }
        else if (depth == 0 && keyText.compare(at, paramEnd.size(), paramEnd) == 0)
        {
            // Numbering starts at 1, and a parameter counts once its "@@" is reached. In
            // "~<5@@min>~" the "min" has no end marker and is ignored.
            ++number;
            const WideString placeholder = placeholderMarker + narrowToWide(std::to_string(number)) + placeholderMarker;
            // The parameter goes in as it stands, nested blocks included, so a token inside it is
            // translated by the next pass.
            if (!replacePlaceholder(templ, placeholder, keyText.substr(start, at - start), limit))
                return false;
            at += paramEnd.size();
            start = at;
        }
        else
            ++at;
    }
    return true;
}

std::string LocalizationSystem::translatePath(const std::string& path)
{
    // Paths without a marker are returned byte for byte, without conversion and without a look at
    // the language variable.
    if (path.find("$$") == std::string::npos)
        return path;
    WideString wide = narrowToWide(path);
    translate(wide, true);
    return wideToNarrow(wide);
}

void LocalizationSystem::translateToWide(const std::string& text, WideString& out)
{
    out = narrowToWide(text);
    translate(out, false);
}

std::string LocalizationSystem::translateLine(const std::string& text)
{
    // Besides saving the conversion, this keeps plain lines from entering translate, where a
    // changed language would start a reload.
    if (text.find("$$") == std::string::npos)
        return text;
    WideString wide = narrowToWide(text);
    translate(wide, false);
    return wideToNarrow(wide);
}

bool LocalizationSystem::hasKey(const std::string& key)
{
    std::shared_ptr<const TranslationTable> table;
    {
        CriticalSectionLock hold(tableLock.get());
        table = translations;
    }
    // The key is given without markers and has to match exactly. A key stored with an empty text
    // counts as present.
    return table->count(narrowToWide(key)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Code page, key names and keyboard mappings

int32_t LocalizationSystem::mapToCodePage(char16_t c) const
{
    const size_t code = static_cast<uint16_t>(c);
    if (unicodeToCode.empty())
        return static_cast<int32_t>(code);
    if (code >= unicodeToCode.size())
        return -1;
    const int32_t mapped = unicodeToCode[code];
    // Inside the map's range, an unmapped code below 256 stands for itself: with a map of 8365
    // entries, an unlisted 65 gives 65, while an unlisted 300 gives -1.
    if (mapped == -1 && code < 256)
        return static_cast<int32_t>(code);
    return mapped;
}

std::string LocalizationSystem::toCodePage(std::u16string_view text) const
{
    std::string out;
    out.reserve(text.size());
    // Gives one byte for each UTF-16 unit, so the length is kept. An unmapped unit, -1, becomes
    // byte 255 through the mask.
    for (char16_t c : text)
        out += static_cast<char>(mapToCodePage(c) & 0xFF);
    return out;
}

std::string LocalizationSystem::keyName(int code) const
{
    if (code < 0 || code >= static_cast<int>(keyNames.size()))
        return std::string();
    return keyNames[static_cast<size_t>(code)].name;
}

int LocalizationSystem::characterOfKey(int code, bool shifted) const
{
    if (code < 0 || code >= static_cast<int>(keyNames.size()))
        return 0;
    const KeyNameRow& row = keyNames[static_cast<size_t>(code)];
    const std::string& text = shifted ? row.shiftedCharacter : row.character;
    // Goes through unsigned char so that characters from 128 up do not turn negative. 0 means the
    // key has no character.
    return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

int LocalizationSystem::findKeyCode(const std::string& name, bool fallback) const
{
    // An empty name would match the first key that has no name, so it goes straight to the
    // fallback. If several keys share a name, the lowest code wins.
    if (!name.empty())
        for (size_t code = 0; code < keyNames.size(); ++code)
            if (equalsNoCase(keyNames[code].name, name))
                return static_cast<int>(code);
    return fallback ? 2 : -1;
}

int LocalizationSystem::mapKey(int code)
{
    if (code < 0 || code >= static_cast<int>(keyMap.size()))
        return code;
    // A changed keyboard variable is picked up here, at the next key, by loading its mapping
    // before the lookup.
    if (keyboardTypeValue() != keyboardType)
        loadKeyboardMapping(keyboardTypeValue());
    return keyMap[static_cast<size_t>(code)];
}

std::string LocalizationSystem::keyboardTypeName(int index) const
{
    if (index < 0 || index >= static_cast<int>(keyboardMappingNames.size()))
        return std::string();
    return keyboardMappingNames[static_cast<size_t>(index)];
}

void LocalizationSystem::getSupportedLanguages(std::vector<std::string>& out)
{
    // An empty list means not scanned yet, so the folders are read again as long as no language
    // has been found.
    if (supportedLanguages.empty() && g_fileSystem)
    {
        std::vector<std::string> folders;
        g_fileSystem->listDirectories("Loc", folders, DirAssets, false);
        for (std::string name : folders)
        {
            // The slash has to go before the test below, which refuses names that contain one.
            if (!name.empty() && name.back() == '/')
                name.pop_back();
            if (!isPlainFolderName(name))
                continue;
            // Opened just to learn whether the layout exists, and closed again at once.
            FileHandle* layout = g_fileSystem->openFile("Loc/" + name + "/layout.loc", FileRead, false, DirAssets);
            if (!layout)
                continue;
            g_fileSystem->closeFile(layout);
            if (std::find(supportedLanguages.begin(), supportedLanguages.end(), name) == supportedLanguages.end())
                supportedLanguages.push_back(name);
        }
    }
    out = supportedLanguages;
}
