// The layout and look of the interface as the database entry "UISystem" gives them: positions
// and sizes on the 640 x 480 virtual screen, colours, texture names, repeat times, the menus and
// command lines of a game's start. Read once at start-up by UISystem::loadSettings (one row per
// key, in the table's order); a missing entry or key leaves 0, false, (0, 0), Black, "" or an
// empty list. Owned by the UISystem; main thread.
#pragma once

#include "core/ColorSystem.h"
#include "core/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

class DatabaseEntry;

struct UISettings
{
    Vector2 centerTextPosition;
    Vector2 relationChangeTextPosition;
    Vector2 eventsTextPosition;
    Vector2 fullUseSlotsOffset;
    Vector2 helpTopicBasePosition;
    float helpTopicButtonOffset = 0.0f;
    float helpTopicButtonSize = 0.0f;
    Vector2 miniMapMaskCenter;
    Vector2 miniMapMaskSize;
    float minRelationForColoringFriends = 0.0f; // read and kept; nothing uses them yet
    float maxRelationForColoringFriends = 0.0f;
    float minRelationForColoringEnemies = 0.0f;
    float maxRelationForColoringEnemies = 0.0f;
    Vector2 worldMapKeyPosition;
    float worldMapKeyLineSpace = 0.0f;
    float worldMapKeyMarkerSize = 0.0f;
    float worldMapKeyTextOffset = 0.0f;
    std::string worldMapKeyFontName; // a path: "Fonts/" in front and ".fnt" ensured
    std::string scrollbarUp;
    std::string scrollbarDown;
    std::string scrollbarLeft;
    std::string scrollbarRight;
    std::string scrollbarBar;
    std::string scrollbarBackground;
    std::string scrollbarBarHoriz;
    std::string scrollbarBackgroundHoriz;
    Color defaultHoverColor;
    Color defaultSelectedColor;
    int32_t minBusyFrames = 0;
    std::vector<std::string> gameMenus;         // GameMenu: shown when a game starts
    float mouseFirstRepeatTime = 0.0f;          // seconds before the first auto-repeat
    float mouseOtherRepeatTime = 0.0f;          // seconds between further repeats
    Vector2 relationsCenter;
    float relationsRadius = 0.0f;
    Vector2 sideStackStart;                     // top-right start of the bag windows' stack
    Vector2 sideStackSpace;                     // x: gap between columns, y: between windows
    float spaceBetweenTextLines = 0.0f;
    Vector2 relationPicturePos;
    Vector2 relationPortraitPos;
    Vector2 relationNamePos;
    bool showItemRarityOutlines = false;
    bool showItemSlotOutlines = false;
    std::vector<std::string> startGameCommands; // StartGameCommand: run when a game starts
    bool eventTextOnTopOfUI = false;
    float loadingScreenScale = 0.0f;
    float selectedTargetTextureSize = 0.0f;
    float healthBarWidth = 0.0f;
    float healthBarHeight = 0.0f;
    float healthBarSpacing = 0.0f;
    float treatyLineWidth = 0.0f;
    float relationLineWidth = 0.0f;
    float tradeRouteLineWidth = 0.0f;
    float powerCompareLineWidth = 0.0f;
    float relationLineSpacing = 0.0f;
    bool showRankWidget = false;
    std::vector<int32_t> wayPointColors;        // WayPointColor names as palette indices

    // Every key of the entry; null gives the defaults above.
    void read(const DatabaseEntry* entry);
};
