// The localisation: every displayed text carries translation tokens ("$$Seconds$$", or a key with
// a parameter block "$$Key~<3@@name@@>~$$"), and this system replaces them with the texts the
// current language's translation files give, pass after pass, so translations may hold tokens of
// their own. The token "$$lang$$" in a file path becomes the language's folder "Loc/<language>".
// It also holds the code-page map, the key names and the keyboard mappings of the language.
// One object (g_localizationSystem), made right after the log. The tables are built and changed
// on the main thread; translation and path translation may also run on the resource loader
// thread (its log lines and file opens), so the translation table and the language of paths are
// guarded, and a change of language is only ever picked up on the main thread.
#pragma once

#include "core/StringUtil.h"
#include "core/UserVarRef.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CriticalSection;
class Tokenizer;

class LocalizationSystem
{
public:
    LocalizationSystem();
    ~LocalizationSystem();
    LocalizationSystem(const LocalizationSystem&) = delete;
    LocalizationSystem& operator=(const LocalizationSystem&) = delete;

    // Start-up: the variables "loc_language", "loc_translate", "loc_keyboardType", the language's
    // files, the command "reloadTranslations" and the list function "getSupportedLanguages".
    void setUp();
    // Loads the layout and the translations of the current language again.
    void reloadLanguage();

    // Translation. translate replaces the tokens of text in place (text mode: translations; path
    // mode: only "lang", every other token loses its dollar signs).
    void translate(WideString& text, bool pathMode, int pass = 0);
    std::string translatePath(const std::string& path);
    void translateToWide(const std::string& text, WideString& out);
    // A narrow line (a log line) widened byte by byte, translated and narrowed again.
    std::string translateLine(const std::string& text);
    bool hasKey(const std::string& key);

    // The layout's grammar switches.
    bool addsRankEndings() const { return addRankEndings; }
    bool addsPluralEnding() const { return addPluralEnding; }
    bool addsAOrAn() const { return addAOrAn; }

    // Code page of the language.
    int32_t mapToCodePage(char16_t c) const;
    std::string toCodePage(std::u16string_view text) const;

    // Key names and keyboard mappings.
    std::string keyName(int code) const;
    int characterOfKey(int code, bool shifted) const;
    int findKeyCode(const std::string& name, bool fallback) const;
    int mapKey(int code);
    std::string keyboardTypeName(int index) const;
    int keyboardTypeCount() const { return static_cast<int>(keyboardMappingNames.size()); }

    // The languages whose folder under "Loc" holds a "layout.loc", cached after the first call.
    void getSupportedLanguages(std::vector<std::string>& out);

    // The current language's folder name as paths use it.
    std::string pathLanguage();

private:
    using TranslationTable = std::map<WideString, WideString>;

    // One key's row of keyNames.loc, in code-page characters.
    struct KeyNameRow
    {
        std::string name;
        std::string character;
        std::string shiftedCharacter;
    };

    // Loading.
    void loadLayout();
    void loadTranslations();
    void loadTranslationFile(TranslationTable& table, const std::string& folder, const std::string& file,
                             bool fallback);
    void loadCodePageMap();
    void loadKeyNames();
    void loadKeyboardMapping(int index);
    std::string languageValue() const;
    int keyboardTypeValue() const;
    // Makes the language of paths follow "loc_language"; main thread only.
    void refreshPathLanguage();

    // One pass over text: Unchanged when there is no token (or one without end), TooLong when
    // the result would pass the length cap (text is then left as it was).
    enum class PassResult
    {
        Unchanged,
        Replaced,
        TooLong
    };
    PassResult translatePass(WideString& text, bool pathMode);
    // The translation of a token's key text, its parameters placed, into out (empty when the key
    // has none); false when it would grow past limit units.
    bool formatTranslation(const WideString& keyText, const TranslationTable& table, size_t limit,
                           WideString& out) const;

    std::shared_ptr<const TranslationTable> translations; // key to text; swapped whole on reload
    UserVarRef languageVar;                               // "loc_language"
    UserVarRef translateVar;                              // "loc_translate"
    UserVarRef keyboardTypeVar;                           // "loc_keyboardType"
    std::string loadedLanguage;                           // the language whose files are loaded
    std::string pathLanguageName = "English";             // folder the "lang" token stands for
    std::atomic<bool> translateOn{true};                  // "loc_translate" as last seen on the main thread
    std::vector<int32_t> unicodeToCode;                   // code-page value by UTF-16 code, -1 unmapped
    std::vector<int32_t> codeToUnicode;                   // UTF-16 code by code-page value, -1 unmapped
    std::vector<std::string> translationFiles;            // translation files in load order
    std::vector<std::string> keyboardMappingNames;        // mappings the layout offers
    std::vector<std::string> keyboardMappingFiles;        // their files, same positions
    bool addRankEndings = true;                           // "AddRankEndings"
    bool addPluralEnding = true;                          // "AddPluralEnding"
    bool addAOrAn = true;                                 // "AddAOrAn"
    std::array<KeyNameRow, 256> keyNames;                 // by key code
    int32_t keyboardType = -1;                            // mapping loaded into keyMap
    std::array<int32_t, 256> keyMap{};                    // key code each key code maps to
    std::vector<std::string> supportedLanguages;          // cache of getSupportedLanguages
    std::unique_ptr<CriticalSection> tableLock;           // guards translations and pathLanguageName
};

extern LocalizationSystem* g_localizationSystem;
