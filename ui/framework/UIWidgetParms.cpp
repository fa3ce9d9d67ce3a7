// The keys of a widget block: one row per key, each reading its values from the key's own line.
#include "ui/framework/UIWidget.h"

#include "core/EnumTable.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVar.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"

#include <cctype>

namespace
{
// ---- Value kinds: the tokens of the key's line ----
std::string parmsText(Tokenizer& tokenizer)
{
    // The false keeps the read on the key's own line, so a key without a value does not swallow
    // the key on the next line.
    return tokenizer.readString(false);
}

int32_t integer(Tokenizer& tokenizer)
{
    return tokenizer.getInt(false);
}

float number(Tokenizer& tokenizer)
{
    return tokenizer.getFloat(false);
}

bool parmsFlag(Tokenizer& tokenizer)
{
    return tokenizer.getBool();
}

Vector2 pair(Tokenizer& tokenizer)
{
    return tokenizer.readVector2();
}

Color colour(Tokenizer& tokenizer, const Color& current)
{
    // Starts from the colour the widget already has, so whatever setColorFromText leaves untouched
    // keeps its earlier value.
    Color read = current;
    setColorFromText(read, parmsText(tokenizer));
    return read;
}

// ---- Name lookups: the UI system's tables (reported when unknown, giving 0) ----
enum class NameTable
{
    Condition,
    Entity,
    TextSource,
    ColorSource
};

// Prefers the tables of the running UI system and searches the plain name lists only when there is
// none, so blocks can be parsed before it exists. Both ways give 0 for an unknown name.
int32_t lookUp(NameTable table, const std::string& value)
{
    if (g_uiSystem)
    {
        switch (table)
        {
        case NameTable::Condition: return g_uiSystem->conditionTable().findValue(value);
        case NameTable::Entity: return g_uiSystem->entityTable().findValue(value);
        case NameTable::TextSource: return g_uiSystem->textSourceTable().findValue(value);
        case NameTable::ColorSource: return g_uiSystem->colorSourceTable().findValue(value);
        }
    }
    switch (table)
    {
    case NameTable::Condition:
        return findEnumValue(uiConditionNames, value, UICondition::Count, 0, "UICondition", false);
    case NameTable::Entity: return findEnumValue(uiEntityNames, value, UIEntity::Count, 0, "UIEntity", false);
    case NameTable::TextSource:
        return findEnumValue(uiTextSourceNames, value, UITextSource::Count, 0, "UITextSource", false);
    case NameTable::ColorSource:
        return findEnumValue(uiColorSourceNames, value, UIColorSource::Count, 0, "UIColorSource", false);
    }
    return 0;
}

int32_t condition(Tokenizer& tokenizer)
{
    return lookUp(NameTable::Condition, parmsText(tokenizer));
}

// "-3", "+2" and "7" are numbers; "x7" and "-" are not.
bool looksLikeInteger(const std::string& token)
{
    if (token.empty())
        return false;
    const unsigned char first = static_cast<unsigned char>(token[0]);
    if (std::isdigit(first))
        return true;
    return (first == '+' || first == '-') && token.size() > 1 && std::isdigit(static_cast<unsigned char>(token[1]));
}

// Whether making `candidate` the parent of `widget` would close a loop of parents: showing and
// linking would follow it for ever.
bool parmsClosesParentLoop(const UIWidget* widget, const UIWidget* candidate)
{
    for (const UIWidget* step = candidate; step; step = step->parentWidget.getAs<UIWidget>())
        if (step == widget)
            return true;
    return false;
}

// A texture name already present shows that the texture key was read first. This only logs: the
// calling rows set their flag all the same.
void reportTiledAfterTexture(const UIWidget& widget, const char* line)
{
    if (!widget.textureName.empty())
        logPrint(LogDeveloper, "%s", line);
}

using WidgetKeyHandler = void (*)(UIWidget& widget, Tokenizer& tokenizer);

struct WidgetKeyRow
{
    const char* key;
    // A plain function pointer, so the lambdas in the table must not capture anything; they reach
    // all they need through the widget and the tokenizer.
    WidgetKeyHandler handler;
};

// parseParm takes the first row whose key matches without regard to case, so a second row with the
// same key would never run. A handler has to read every value its key takes: a token left on the
// line is read next as a key of its own. "startsSelected" reads none, so a "1" written after it
// would be logged as an unknown parm.
const WidgetKeyRow widgetKeys[] = {
    // Appearance.
    {"texture", [](UIWidget& w, Tokenizer& t) { w.setTexture(parmsText(t)); }},
    {"hoverTexture", [](UIWidget& w, Tokenizer& t) { w.setHoverTexture(parmsText(t)); }},
    {"glowTexture",
     [](UIWidget& w, Tokenizer& t) {
         const std::string name = parmsText(t);
         // An empty name clears a glow texture set earlier, so a later block can remove it.
         if (name.empty())
             w.glowTexture.release();
         else
             assignShader(name, w.glowTexture, ShaderKindInterface);
     }},
    {"tiled",
     [](UIWidget& w, Tokenizer& t) {
         reportTiledAfterTexture(w, "Tiled parm should only be used before Texture parm\n");
         w.tiled = parmsFlag(t);
     }},
    {"tiledToFit",
     [](UIWidget& w, Tokenizer& t) {
         reportTiledAfterTexture(w, "TiledToFit parm should only be used before Texture parm\n");
         w.tiledToFit = parmsFlag(t);
     }},
    {"alpha", [](UIWidget& w, Tokenizer& t) { w.alpha = number(t); }},
    {"draw", [](UIWidget& w, Tokenizer& t) { w.drawEnabled = parmsFlag(t); }},
    {"color", [](UIWidget& w, Tokenizer& t) { w.color = colour(t, w.color); }},
    {"hoverColor",
     [](UIWidget& w, Tokenizer& t) {
         w.hoverColor = colour(t, w.hoverColor);
         // The flag records that a hover colour exists, which lets black be a valid one; draw
         // looks at the colour only when it is set.
         w.hasHoverColor = true;
     }},
    {"selectedColor", [](UIWidget& w, Tokenizer& t) { w.selectedColor = colour(t, w.selectedColor); }},
    {"useDefaultHoverColor",
     [](UIWidget& w, Tokenizer&) {
         // Without a UI system the hover colour keeps its present value but is still switched on.
         if (g_uiSystem)
             w.hoverColor = g_uiSystem->getSettings().defaultHoverColor;
         w.hasHoverColor = true;
     }},
    {"TextColor", [](UIWidget& w, Tokenizer& t) { w.textColor = colorTypeFromName(parmsText(t)); }},
    {"colorSource", [](UIWidget& w, Tokenizer& t) { w.colorSource = lookUp(NameTable::ColorSource, parmsText(t)); }},
    {"blinkIntensity", [](UIWidget& w, Tokenizer& t) { w.blinkIntensity = number(t); }},

    // Position and size.
    {"position", [](UIWidget& w, Tokenizer& t) { w.position = pair(t); }},
    {"offset", [](UIWidget& w, Tokenizer& t) { w.offset = pair(t); }},
    {"size", [](UIWidget& w, Tokenizer& t) { w.size = pair(t); }},
    {"drawOrder",
     [](UIWidget& w, Tokenizer& t) {
         // A widget already in a menu has to be sorted again, or it would keep the place of its
         // old order; one not yet in a menu just stores the number.
         w.drawOrder = number(t);
         if (w.parentMenu)
             w.resortInMenu();
     }},
    {"IgnoreWidescreenCenter", [](UIWidget& w, Tokenizer& t) { w.ignoreWidescreenCenter = parmsFlag(t); }},
    {"PartiallyIgnoreWidescreenCenter", [](UIWidget& w, Tokenizer& t) { w.partiallyIgnoreWidescreenCenter = parmsFlag(t); }},
    {"parentLinked",
     [](UIWidget& w, Tokenizer& t) {
         // Giving the offset is also what turns the link on, so even an offset of 0 0 links the
         // widget to its parent.
         w.parentLinkedOffset = pair(t);
         w.parentLinked = true;
     }},
    {"autoPositionTowardsLevelCenter",
     [](UIWidget& w, Tokenizer& t) {
         // As with parentLinked, reading the distance switches the behaviour on.
         w.levelCenterDistance = number(t);
         w.autoPositionTowardsLevelCenter = true;
     }},

    // Text.
    {"text",
     [](UIWidget& w, Tokenizer& t) {
         // A text also brings the default hover colour, so that it lights up under the pointer.
         // This overwrites a hoverColor read earlier in the block: a colour of the widget's own
         // must come after its text.
         w.setText(parmsText(t));
         if (g_uiSystem)
             w.hoverColor = g_uiSystem->getSettings().defaultHoverColor;
         w.hasHoverColor = true;
     }},
    {"textOffset", [](UIWidget& w, Tokenizer& t) { w.textOffset = pair(t); }},
    {"textAlignment",
     [](UIWidget& w, Tokenizer& t) {
         // An unknown name falls back to TextBottomLeft, which getTextPosition treats as the plain
         // position plus the text offset.
         w.textAlignment = findEnumValue(textOrientationNames, parmsText(t), TextOrientationCount, TextBottomLeft,
                                         "TextOrientation", false);
     }},
    {"textBold", [](UIWidget& w, Tokenizer& t) { w.textBold = parmsFlag(t); }},
    {"font",
     [](UIWidget& w, Tokenizer& t) {
         // The value may be a font type, which the game settings turn into a font name, or a font
         // name itself. A name that is no type is loaded as written, and so is a type's name when
         // there are no game settings.
         std::string name = parmsText(t);
         const int32_t type = findEnumValue(fontTypeNames, name, FontType::Count, FontType::None, "FontType", true);
         if (type != FontType::None && g_gameSettings)
             name = g_gameSettings->getFontName(type);
         w.loadFont(name);
     }},
    {"useTextBackdrop", [](UIWidget& w, Tokenizer& t) { w.useTextBackdrop = parmsFlag(t); }},
    {"textBackgroundAlpha", [](UIWidget& w, Tokenizer& t) { w.textBackgroundAlpha = number(t); }},
    {"textSource", [](UIWidget& w, Tokenizer& t) { w.parseTextSources(t, w.textSource); }},
    {"highlightTextSource", [](UIWidget& w, Tokenizer& t) { w.parseTextSources(t, w.highlightTextSource); }},

    // Highlight (tooltip) text.
    {"highlightText", [](UIWidget& w, Tokenizer& t) { w.setHighlightText(parmsText(t)); }},
    {"highlightBackgroundAlpha", [](UIWidget& w, Tokenizer& t) { w.highlightBackgroundAlpha = number(t); }},
    {"highlightTextMaxWidth", [](UIWidget& w, Tokenizer& t) { w.highlightTextMaxWidth = number(t); }},
    {"highlightRedirect", [](UIWidget& w, Tokenizer& t) { w.highlightRedirect = parmsText(t); }},
    {"showHighlightInfo", [](UIWidget& w, Tokenizer& t) { w.showHighlightInfo = parmsFlag(t); }},
    {"highlightProtectedZone",
     [](UIWidget& w, Tokenizer& t) {
         // Four numbers in a fixed order, position before size: "10 20 100 50" protects a zone of
         // 100 by 50 at (10, 20).
         w.highlightZonePosition = pair(t);
         w.highlightZoneSize = pair(t);
         w.highlightProtectedZone = true;
     }},
    {"blocksMouse", [](UIWidget& w, Tokenizer& t) { w.blocksMouse = parmsFlag(t); }},

    // Input and commands.
    {"canClick", [](UIWidget& w, Tokenizer& t) { w.canClick = parmsFlag(t); }},
    {"mouseCanRepeat", [](UIWidget& w, Tokenizer& t) { w.mouseCanRepeat = parmsFlag(t); }},
    {"keysCanRepeat", [](UIWidget& w, Tokenizer& t) { w.ignoreRepeatedKeys = !parmsFlag(t); }},
    {"ignoreRepeatedKeys", [](UIWidget& w, Tokenizer& t) { w.ignoreRepeatedKeys = parmsFlag(t); }},
    {"hotKey", [](UIWidget& w, Tokenizer& t) { w.hotKey = findKeyCodeByName(parmsText(t)); }},
    {"altHotKey", [](UIWidget& w, Tokenizer& t) { w.altHotKey = findKeyCodeByName(parmsText(t)); }},
    {"showHotKey", [](UIWidget& w, Tokenizer& t) { w.showHotKey = parmsFlag(t); }},
    {"showHotKeyWhenJoystick", [](UIWidget& w, Tokenizer& t) { w.showHotKeyWhenJoystick = parmsFlag(t); }},
    {"addCommand", [](UIWidget& w, Tokenizer& t) { w.commands.push_back(parmsText(t)); }},
    {"addRightClickCommand", [](UIWidget& w, Tokenizer& t) { w.rightClickCommands.push_back(parmsText(t)); }},
    {"addFailCommand", [](UIWidget& w, Tokenizer& t) { w.failCommands.push_back(parmsText(t)); }},
    {"verifyProc", [](UIWidget& w, Tokenizer& t) { w.verifyProcs.push_back(parmsText(t)); }},
    {"clickSound", [](UIWidget& w, Tokenizer& t) { w.setClickSound(parmsText(t)); }},
    {"hoverSound", [](UIWidget& w, Tokenizer& t) { w.setHoverSound(parmsText(t)); }},
    {"AutoClick",
     [](UIWidget& w, Tokenizer& t) {
         // Two values in this order, the variable's name and then the delay.
         w.autoClickVar = parmsText(t);
         w.autoClickDelay = number(t);
     }},
    {"selectable", [](UIWidget& w, Tokenizer& t) { w.selectable = parmsFlag(t); }},
    {"startsSelected", [](UIWidget& w, Tokenizer&) { w.selected = true; }},

    // User variable.
    {"userVar",
     [](UIWidget& w, Tokenizer& t) {
         // Takes a name, a value and an optional third token that marks the variable as saved. All
         // are read before the binding, as the saved mark can be set only on a variable that is
         // bound.
         const std::string name = parmsText(t);
         const std::string value = parmsText(t);
         std::string saveFlag;
         const bool hasFlag = t.nextToken(saveFlag, false);
         w.bindUserVar(name, value);
         // A missing flag or a 0 leaves the saved mark as it is instead of clearing it. The
         // readiness test guards the access for a binding that gave no variable.
         if (hasFlag && UserVar::parseInt(saveFlag) != 0 && w.userVar.isReady())
             w.userVar.get()->setSaved(true);
     }},
    {"setVarOnButtonPress", [](UIWidget& w, Tokenizer& t) { w.setVarOnButtonPress = parmsFlag(t); }},

    // Conditions and the widget's subject.
    {"showCondition", [](UIWidget& w, Tokenizer& t) { w.showCondition = condition(t); }},
    {"hideCondition", [](UIWidget& w, Tokenizer& t) { w.hideCondition = condition(t); }},
    {"blinkCondition", [](UIWidget& w, Tokenizer& t) { w.blinkCondition = condition(t); }},
    {"glowCondition", [](UIWidget& w, Tokenizer& t) { w.glowCondition = condition(t); }},
    {"selectedCondition", [](UIWidget& w, Tokenizer& t) { w.selectedCondition = condition(t); }},
    {"conditionText", [](UIWidget& w, Tokenizer& t) { w.conditionText = parmsText(t); }},
    {"unlockName", [](UIWidget& w, Tokenizer& t) { w.unlockName = parmsText(t); }},
    {"entityType", [](UIWidget& w, Tokenizer& t) { w.entityType = lookUp(NameTable::Entity, parmsText(t)); }},
    {"entityIndex", [](UIWidget& w, Tokenizer& t) { w.entityIndex = integer(t); }},

    // Names and structure.
    {"name", [](UIWidget& w, Tokenizer& t) { w.name = parmsText(t); }},
    {"internalName", [](UIWidget& w, Tokenizer& t) { w.internalName = parmsText(t); }},
    {"parentWidget",
     [](UIWidget& w, Tokenizer& t) {
         UIWidget* parent = g_uiSystem ? g_uiSystem->findWidgetByPath(parmsText(t)) : nullptr;
         // The loop test must come before the assignment below, because it walks the links as they
         // stand. A refused parent is treated like one that was not found.
         if (parent && parmsClosesParentLoop(&w, parent))
         {
             logPrint(LogError, "Widget %s cannot be linked to itself\n", w.internalName.c_str());
             parent = nullptr;
         }
         // Assigned even when null, so a name that finds nothing, or a refused one, also drops a
         // parent set earlier.
         w.parentWidget = parent;
     }},
    {"subMenuIndex", [](UIWidget& w, Tokenizer& t) { w.subMenuIndex = integer(t); }},
    {"subMenuTab", [](UIWidget& w, Tokenizer& t) { w.subMenuTab = parmsFlag(t); }},
};
}

// Handles one key and reads its values from the tokenizer. The result tells whether the block is
// over, not whether the key was known: only "}" gives true.
bool UIWidget::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (key == "}")
        return true;
    for (const WidgetKeyRow& row : widgetKeys)
        if (equalsNoCase(key, row.key))
        {
            row.handler(*this, tokenizer);
            return false;
        }
    // An unknown key does not stop the block, but its values are not skipped either. For "foo 12"
    // both "foo" and "12" come through here and are logged.
    logPrint(LogDeveloper, "Unknown widget parm %s\n", key.c_str());
    return false;
}

// Feeds the tokens to parseParm one key at a time until it reports the closing brace or the text
// ends. Keys act in the order they are written and straight on the widget, so later ones override
// earlier ones and a block cut short keeps what it has set.
void UIWidget::parseBlock(Tokenizer& tokenizer)
{
    std::string token;
    // Whatever follows the keyword stands for the opening brace.
    if (!tokenizer.nextToken(token, true))
        return;
    // The true lets the search for the next key move on to further lines, unlike the reads of a
    // key's values.
    while (tokenizer.nextToken(token, true))
        if (parseParm(token, tokenizer))
            return;
}

// Reads a run of source names, each with at most one parameter, up to the end of the line. It
// looks one token ahead: that token is either the parameter of the current source or the name of
// the next. Entries are added to the list, so writing the key twice joins both lines instead of
// replacing the first.
void UIWidget::parseTextSources(Tokenizer& tokenizer, std::vector<TextSourceEntry>& list)
{
    std::string sourceName = tokenizer.readString(false);
    while (!sourceName.empty())
    {
        TextSourceEntry entry;
        // An unknown name still makes an entry, with id 0.
        entry.id = lookUp(NameTable::TextSource, sourceName);
        std::string next = tokenizer.readString(false);
        if (!next.empty())
        {
            // A source that takes text claims the next token whatever it looks like, a number or
            // another source's name included. Other sources claim it only if it starts like a
            // number. For two sources A and B that take no text, "A 3 B" gives A with 3 and then B
            // without a parameter.
            if (textSourceTakesText(entry.id))
            {
                entry.strParam = next;
                next = tokenizer.readString(false);
            }
            else if (looksLikeInteger(next))
            {
                entry.intParam = toInt(next);
                next = tokenizer.readString(false);
            }
        }
        list.push_back(std::move(entry));
        // The token that was not used as a parameter becomes the next name; an empty one means the
        // line is finished and ends the loop.
        sourceName = next;
    }
}
