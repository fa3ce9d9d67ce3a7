// A UIWidget is one element of a menu: a rectangle of the 640 x 480 virtual screen that draws a
// texture or a line of text, may be clicked, bound to keys and to a user variable, and is shown,
// hidden, blinked, glowed or drawn selected by UI conditions. Menu files create widgets by keyword
// (UISystem::createWidget); a widget reads its own block of keys (parseParm) and lives in the
// UIMenu that owns it. Every widget class derives from it, overrides some of the virtual
// operations below and reads its own keys before handing the others to this class.
//
// A widget dies with its menu (or when its menu file is reloaded); everything else refers to it
// weakly (SafePointer): the UI system's hovered, focus, dragged and repeat widgets, the client's
// captured widget, other widgets' parentWidget and a menu's tabs. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/ResourceHandle.h"
#include "core/SafeClass.h"
#include "core/SafePointer.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "ui/framework/UINames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CovenantBase;
class EntityBase;
class Tokenizer;
class UIMenu;

// One element of a widget's text-source list: a UITextSource id with its optional integer (-1
// when none) and text ("" when none) arguments.
struct TextSourceEntry
{
    int32_t id = UITextSource::None;
    int32_t intParam = -1;
    std::string strParam;
};

class UIWidget : public SafeClass
{
public:
    UIWidget();
    ~UIWidget() override;
    // A copy (cloning) holds every field, its own references to the same resources, and no
    // weak references of the original's holders.
    UIWidget(const UIWidget& other) = default;
    UIWidget& operator=(const UIWidget& other) = default;

    // ---- Virtual operations, in slot order ----
    virtual void draw();
    virtual void update(float seconds);
    virtual void activate() {}
    virtual void refreshContents() {}
    virtual void setVisible(bool on) { visible = on; }
    virtual bool takesKeyboard() const { return false; }
    virtual bool handleButton(int32_t button, bool down, int32_t x, int32_t y);
    virtual bool handleJoystickButton(int32_t button, bool down, bool repeat);
    virtual bool handleScroll(int32_t /*direction*/) { return false; }
    // A press (or release) of button at the widget's centre.
    virtual bool repeatClick(int32_t button, bool down);
    virtual bool handleKey(int32_t /*key*/, bool /*down*/) { return false; }
    virtual void click(int32_t button, bool down, int32_t x, int32_t y);
    // When true the texture is covered by a black overlay.
    virtual bool isDarkened() const { return false; }
    virtual bool hasFocus() const;
    virtual void updateText();
    virtual void onShow(bool firstShow);
    virtual void onHide() {}
    virtual bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText);
    virtual bool getCompareText(int32_t /*x*/, int32_t /*y*/, std::string& /*text*/, std::string& /*secondText*/)
    {
        return false;
    }
    virtual void clearPending(int32_t /*value*/) {}
    virtual void onPlayerChanged(bool /*flag*/) {}
    virtual bool isShown(bool checkMenu) const;
    // Once, after the block is read and the widget sits in its menu.
    virtual void finishSetup() {}
    // The dragged widget dropped into the world.
    virtual void dropHere() {}
    // One key of the widget's block; true only for "}", which ends the block.
    virtual bool parseParm(const std::string& key, Tokenizer& tokenizer);
    virtual bool isAtMaximum() const { return false; }
    virtual bool canChange() const { return false; }
    virtual std::string getIdentifierText() const;
    virtual bool acceptDrop(UIWidget* /*target*/) { return false; }
    virtual void widgetCommand(const std::string& line);
    virtual std::string textFromSource(int32_t id, int32_t intParam, const std::string& strParam);
    // The rows of textFromSource for quests, vendor services and espionage
    // (UITextSourcesQuests.cpp) and for the outcome of the game, time, the profile and the front
    // end (UITextSourcesOutcome.cpp): the text of an id they answer, false for any other id.
    bool questSourceText(int32_t id, int32_t intParam, const std::string& strParam, std::string& text);
    bool outcomeSourceText(int32_t id, int32_t intParam, const std::string& strParam, std::string& text);
    virtual bool isModelShown() const { return false; }
    // Key names longer than this (visible characters) get no hot-key label; 0 is no limit.
    virtual int32_t getMaxHotKeyLength() const { return 0; }
    virtual bool isSlotFor(bool /*flag*/, int32_t /*value*/) const { return false; }
    // A new widget of this one's own class holding a copy of every field (copyFrom): its own
    // references to the same resources, strings and lists by value, the same user variable, and
    // none of the original's weak holders. Every widget class overrides it with its own class.
    virtual std::unique_ptr<UIWidget> clone() const { return std::make_unique<UIWidget>(*this); }

    // ---- Set-up ----
    void copyFrom(const UIWidget& other) { *this = other; }
    // The block after the widget's keyword: the opening token (whatever it is), then keys until "}".
    void parseBlock(Tokenizer& tokenizer);
    // The rest of a key's line as text sources appended to list.
    void parseTextSources(Tokenizer& tokenizer, std::vector<TextSourceEntry>& list);
    // Moves the widget to its drawOrder's place in its menu (the menu must be set).
    void resortInMenu();

    // ---- Looks ----
    void setTexture(const std::string& name);
    void setHoverTexture(const std::string& name);
    void clearTexture();
    // The texts; each two-character escape "\n" becomes a newline.
    void setText(const std::string& value);
    void setHighlightText(const std::string& value);
    void setClickSound(const std::string& name);
    void setHoverSound(const std::string& name);
    // Plays the hover sound (the UI system calls it when the widget becomes the hovered one).
    void playHoverSound();
    // "Fonts/" in front and ".fnt" added when missing; an empty name changes nothing.
    void loadFont(const std::string& name);

    // ---- Place on the virtual screen ----
    // The size, widened by the widescreen factor when the widget ignores the centring.
    Vector2 getScaledSize() const;
    // Top-left corner on screen: position plus the menu's, stretched about x = 320 on a centred
    // wide display when the widget ignores the centring (unless noCentring), plus offset.
    Vector2 getScreenPosition(bool noCentring) const;
    // Both edges count.
    bool containsPoint(int32_t x, int32_t y) const;
    Vector2 getHighlightZonePosition() const;
    std::string getMenuName() const;

    // ---- Input and commands ----
    bool handleKeyEvent(int32_t key, bool down, bool repeat);
    void runCommands();
    // Through the menu (which hands a page's lines to its top menu), else the UI system.
    void runCommandList(const std::vector<std::string>& list);
    // Every verify procedure registered and answering true; an empty list passes.
    bool checkVerifyProcs() const;
    void startRepeat();
    void stopRepeat();
    // Takes and gives back the client's input capture: the captured widget hears every button
    // event before the menus (a held bar or slider hears its release wherever it happens).
    void captureInput();
    void releaseInput();
    // Captured, and the client has not taken the capture away since (it drops a widget that hid).
    bool holdsInput() const;
    bool isHotKeyDown() const;

    // ---- User variable ----
    // Finds or makes the variable (default ""); a non-empty value is written at the next show.
    void bindUserVar(const std::string& name, const std::string& value);
    void writeUserVar(const std::string& value);
    std::string readUserVar() const;

    // ---- Conditions, text sources, subject ----
    bool evaluateCondition(int32_t id) const;
    void addText(int32_t id, const std::string& text);
    void addHighlightText(int32_t id, const std::string& text);
    int32_t getTextSourceId() const;
    std::string getFirstTextSourceText() const;
    std::string buildSourceText(const std::vector<TextSourceEntry>& list);
    bool hasHighlightTextSource() const;
    EntityBase* resolveEntity() const;
    CovenantBase* resolveCovenant(bool fallback) const;
    int32_t getCovenantIndex() const;
    int32_t getEntityLevel() const;
    int32_t getLevelDifference() const;

    // ---- Drawing ----
    // The blink condition holds and the blink is in its dark half.
    bool isBlinkDimmed() const;
    Color getSelectedColor() const;
    // Where a text of textSize starts for a widget drawn at position.
    Vector2 getTextPosition(const Vector2& position, const Vector2& textSize) const;
    void drawText(const Vector2& position, const std::string& value, const Color& colour, bool shadow,
                  float backgroundAlpha);
    void drawTextWide(const Vector2& position, const std::u16string& value, const Color& colour, bool shadow,
                      float backgroundAlpha);
    // The text in the widget's state colour (hovered, selected, plain), for classes that draw a
    // texture and a caption.
    void drawCaption(const Vector2& position);
    void drawHotKey();
    // The translation text that names the hot key (empty without one).
    std::string buildHotKeyText(const std::string& action) const;
    // The widget is the UI system's hovered widget.
    bool isHovered() const;
    // The glow's alpha at t seconds since the timer started: sin 2t, never below 0.
    static float glowAlpha(float seconds);

    // ---- Fields (the keys of a widget block set most of them) ----
    Vector2 position;                 // top-left corner relative to the menu
    Vector2 size;                     // (0, 0): the texture's size, taken at the first draw
    Vector2 offset;                   // added after the widescreen stretch
    ResourceHandle texture;
    std::string textureName;
    ResourceHandle hoverTexture;      // drawn instead while hovered
    std::string hoverTextureName;
    ResourceHandle glowTexture;       // kept and copied, not drawn here
    Color color;                      // texture tint and normal text colour
    int32_t colorSource = UIColorSource::None;
    Color hoverColor;
    bool hasHoverColor = false;
    Color selectedColor;              // all zero: palette colour 1
    bool visible = true;
    bool drawEnabled = true;          // key "draw": false skips the base draw
    bool canClick = false;
    bool mouseCanRepeat = false;
    int32_t hotKey = -1;              // key code, or a virtual-key code (action + 256)
    int32_t altHotKey = -1;
    bool showHotKey = false;
    bool showHotKeyWhenJoystick = false;
    UIMenu* parentMenu = nullptr;     // the owning menu
    SafePointer parentWidget;
    std::string text;
    std::u16string wideText;          // drawn in place of text when not empty
    Vector2 textOffset;
    std::vector<TextSourceEntry> textSource;
    std::vector<TextSourceEntry> highlightTextSource;
    UserVarRef userVar;
    bool setVarOnButtonPress = false;
    std::string pendingUserVarValue;  // written into the variable at the next show
    bool pendingValueWritten = true;
    std::string name;
    std::string internalName;         // how menus and widget paths find the widget
    int32_t showCondition = UICondition::None;
    int32_t hideCondition = UICondition::None;
    int32_t glowCondition = UICondition::None;
    int32_t blinkCondition = UICondition::None;
    int32_t selectedCondition = UICondition::None;
    std::string conditionText;
    float blinkIntensity = 0.0f;      // 0 or less hides the widget in the dim half of a blink
    int32_t entityType = UIEntity::PlayerServer;
    int32_t entityIndex = -1;
    bool selectable = false;
    bool selected = false;
    float drawOrder = 0.0f;
    int32_t clickButton = 0;          // the mouse button that activates the widget
    bool ignoreRepeatedKeys = true;
    float highlightBackgroundAlpha = 0.75f;
    float highlightTextMaxWidth = 400.0f;
    std::string highlightText;
    int32_t textAlignment = 0;        // TextOrientation
    bool textBold = false;
    int32_t textColor = 0;            // key "TextColor": a fixed ColorType when not 0
    ResourceHandle clickSound;
    ResourceHandle hoverSound;
    std::vector<std::string> commands;
    std::vector<std::string> rightClickCommands;
    std::vector<std::string> failCommands;
    int32_t subMenuIndex = -1;
    bool showHighlightInfo = true;
    ResourceHandle font;
    bool useTextBackdrop = false;
    float textBackgroundAlpha = 0.0f;
    bool tiled = false;
    bool tiledToFit = false;
    std::vector<std::string> verifyProcs;
    bool blocksMouse = true;
    float alpha = 1.0f;
    bool coversWorld = true;
    std::string highlightRedirect;    // a widget path whose highlight text is used first
    bool subMenuTab = false;
    bool drawingAsDragged = false;
    bool highlightProtectedZone = false;
    Vector2 highlightZonePosition;
    Vector2 highlightZoneSize;
    bool repeatActive = false;
    bool captured = false;            // holds the client's input capture (captureInput)
    bool parentLinked = false;
    Vector2 parentLinkedOffset;
    bool autoPositionTowardsLevelCenter = false;
    float levelCenterDistance = 0.0f;
    std::string unlockName;
    bool ignoreWidescreenCenter = false;
    bool partiallyIgnoreWidescreenCenter = false;
    std::string autoClickVar;
    float autoClickDelay = 0.0f;
    float autoClickCountdown = 0.0f;
    bool autoClickArmed = false;      // set by a show; the one automatic press of that show clears it
    // The menu file that merged this widget into another file's menu ("" for its own file's):
    // reloading that file first takes back what it merged before.
    std::string mergedFrom;
};

// A copy of a widget of any class as its own class (clone); null for null.
std::unique_ptr<UIWidget> cloneWidget(const UIWidget* widget);

// The name shown for a key or virtual-key code: the pad button's while the pad is in use, else
// the bound key's, else the language's name of the key code.
std::string getKeyDisplayName(int32_t code);
// The pad is in use and the code has a pad button name.
bool hasJoystickKeyName(int32_t code);
// The virtual-key code of an action name, else the key code of a key name; -1 for neither.
int32_t findKeyCodeByName(const std::string& name);
// The widescreen factor: (width / height) / (4 / 3) of the screen; 1 without a renderer.
float widescreenFactor();
