// The steps the play-through and the two-player run share: the user.cfg a driven game starts
// with, the front end's way to a new captain and world, and the regions of the window that show
// whether the menus, the HUD and the ship are drawn (in the menus' 640 x 480 layout).
#pragma once

#include "tests/playthrough/GameDriver.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace playthrough
{
// The console enabled and the log written through at once (the game's own settings).
std::vector<std::string> playerConfig();
// Every log line that reports a warning or an error.
std::vector<std::string> complaints(const std::string& log);

bool titleShown(const Picture& picture);
// The HUD: the status panel at the top left, the minimap at the top right, the use slots below.
bool hudShown(const Picture& picture);
bool shipNearCentre(const Picture& picture);
// Share of the pixels of a rectangle of the menus' 640 x 480 layout that differ clearly between
// two pictures of the same size (0 for pictures of different sizes).
double layoutDifference(const Picture& before, const Picture& after, int x, int y, int w, int h);
// Share of the pixels of the scene (the window less the HUD's edges) that differ clearly.
double sceneDifference(const Picture& before, const Picture& after);

// From the opening menu: New game, New captain, the name typed into its field, the Vanguard
// class, the covenant's name and the smallest world size through the console, Next and Start.
void createCaptainAndWorld(GameDriver& game, const std::string& name, const std::string& covenant);
// The same up to the world's menu (after Next), where a multiplayer game starts or joins.
void createCaptain(GameDriver& game, const std::string& name, const std::string& covenant);
// Waits while the new sector settles, past the moment a victory held from the start would ask
// to end the game.
void letTheSectorSettle(GameDriver& game);
// Starts the program and waits until it has initialised and shows the opening menu.
void startToTheOpeningMenu(GameDriver& game);
// After a start was chosen: waits for the sector's HUD (its first picture in `sector`, kept under
// the name when one is given) and lets the sector settle.
void enterTheSector(GameDriver& game, const std::string& pictureName, Picture& sector);
}

// ---- The two-player run: the multiplayer screen and a captain made from the captains' list
// (TwoPlayersTest).
namespace playthrough
{
// From the opening menu to the multiplayer screen (its key, until its panel shows).
void openMultiplayer(GameDriver& game);
// With the captains' list shown: New captain, the name, the Vanguard class and the covenant's
// name, then Next to the new sector's screen.
void newCaptainFromTheList(GameDriver& game, const std::string& name, const std::string& covenant);
// Whether a front-end panel stands at a rectangle of the menus' layout: the blue edges of its frame
// run down both its sides and along its top. The opening screen's game behind the menus lights any
// part of the window now and then, but draws no such lines.
bool panelShown(const Picture& picture, int x, int y, int w, int h);
// Presses a button of the front end the way a patient player does: the pointer is laid on it (a
// point of the menus' layout) and rests until the menus light the button's text up, then clicks.
// The menus find the widget under the pointer once a frame, and a click is taken where the pointer
// stood at the last frame: a click that comes with the pointer's move lands where it was before.
// False (and nothing clicked) when the button never lit up.
bool clickLitButton(GameDriver& game, int x, int y);
}

// ---- The fixed-seed sector, the console's listings and steering by them (the fight and the
// second level's play-through) ----
namespace playthrough
{
// The bundled adventure whose world entry fixes the seed: the same sector in every new game.
inline constexpr const char* ChartedSector = "AdventureCharted";

// From the opening menu: a new captain (as createCaptain does), then the charted sector of the
// smallest size chosen through the console (with any more lines given, in the same opening of
// it), and Start.
void startChartedSector(GameDriver& game, const std::string& name, const std::string& covenant,
                        const std::vector<std::string>& moreLines = {});
// Opens the console once, runs the lines in order and closes it; true when the last line was
// echoed to the log.
bool consoleLines(GameDriver& game, const std::vector<std::string>& lines);
}

namespace playthrough
{
// Where an entity of the game is, as the host's console command "entityInfo" prints it.
struct Place
{
    bool found = false;
    int zone = -1;
    float x = 0.0f;
    float y = 0.0f;
    int health = 0;
    int maxHealth = 0;
    // A creature of the computer's (it prints its current behaviour), not a player's ship.
    bool actor = false;
};
// Asks the host's console for the entity of that number; not found when the game prints nothing.
Place entityPlace(GameDriver& game, int number);
// The places of a run of entity numbers, asked in one opening of the console.
std::vector<Place> entityPlaces(GameDriver& game, int first, int count);

// The ground's projection of the game's flat view: a point a world offset (dx, dy) from the
// ship is drawn at the menus' layout point (320 + (dx + dy) kx, 240 + (dx - dy) ky).
struct ViewScale
{
    float kx = 0.0f;
    float ky = 0.0f;
    bool valid() const { return kx != 0.0f && ky != 0.0f; }
};
// Clicks beside the ship and measures where it went: the view's scale, invalid when the ship
// did not move.
ViewScale measureView(GameDriver& game, int playerNumber);
// The menus' layout point where a place is drawn while the ship is at another.
void layoutPoint(const ViewScale& scale, const Place& ship, const Place& target, float& x, float& y);
// The layout point on the line from the ship to a place, pulled in to where the scene reaches
// clear of the HUD (250 by 130 layout pixels about the centre) when the place lies beyond it;
// reach is how many times farther the place is than the point (1 for a point on the place).
void scenePointToward(const ViewScale& scale, const Place& ship, const Place& target, int& x, int& y,
                      float* reach = nullptr);
// Flies the ship by clicks in space until it is within reach of the point; its last place.
Place flyTowards(GameDriver& game, int playerNumber, const ViewScale& scale, const Place& target, float reach,
                 int clicks);
// The distance between two places of one system, in world units.
float placeDistance(const Place& a, const Place& b);
// Flies the ship on its thruster toward a place, steered by the pointer (the thruster key held
// while the pointer rests on the line to the place), until it is within reach; its last place, as
// `where` tells it. No click is made on the way: a click in the scene picks the picture under it
// (the wormhole's, a planet's, a townsman's), and a click on a thing out of reach only selects it.
Place thrustTowards(GameDriver& game, const ViewScale& scale, const Place& target, float reach,
                    const std::function<Place()>& where);
// Flies next to a gate on the thruster and clicks it (a gate next to the ship is used on a click)
// until the ship is in another system; the ship's place there.
Place travelThroughGate(GameDriver& game, const ViewScale& scale, const Place& gate,
                        const std::function<Place()>& where);

// The ship's log files a game wrote into its user folder, as one text.
std::string shipLogs(const GameDriver& game);

// ---- The console seen over the HUD, for the cases that type into it between clicks.
// The console covers the top of the window, the HUD's status panel with it: while it shows, the
// panel's blue frame is gone. Name labels and the pop-up help of whatever lies under the pointer
// are drawn over the console, so the band as a whole is not colourless: the panel is the sure sign.
bool consoleCoversTheHud(const Picture& picture);
// Waits until the console covers the HUD (or no longer does); false when the time ran out.
bool waitUntilTheConsoleCovers(GameDriver& game, bool covers, std::chrono::seconds timeout);
}

// ---- A scene compared as it stands still: one view of a scene is a few pictures taken a moment
// apart, so that what moves by itself can be told from what shows the ship's place.
namespace playthrough
{
// Pictures of the window, `count` of them, `gapMs` apart.
std::vector<Picture> sceneMoments(GameDriver& game, int count = 3, int gapMs = 1000);
// Share of the pixels of a rectangle of the menus' layout that differ clearly between two views
// of a scene, over the pixels both views show steadily: a pixel is left out when it changes
// within either view's pictures (a ship flying about, its name label, a turning planet, a star
// that twinkles) or is bright in any of them (lit bodies, name labels, the sparks of stars), and
// so is every pixel within two of one left out. 1 when the views differ in size or nothing is
// left to compare.
double steadyDifference(const std::vector<Picture>& before, const std::vector<Picture>& after, int x, int y, int w,
                        int h);

// The sector's news (a covenant's first contact, a planet destroyed, a quest failed) is written in
// message lines at the scene's left: each stays for half a minute and fades over a second more, the
// newest stacked above the others, on a dark box as wide as the longest line, which can reach
// across the whole window. While any line shows, the bottom one stands at rows 300 to 316 of the
// layout with its letters from x 12: whether letters stand there.
bool messageLinesShown(const Picture& picture);
// A view of the scene (sceneMoments) with no message line in any of its pictures, as a player
// who compares two views waits for the news to pass: the pictures are taken once no line shows
// (and a line fading then has gone), and taken again when a line came up among them. When lines still show at the timeout, the last
// view taken (and a note of it in the output).
std::vector<Picture> sceneMomentsClearOfMessages(GameDriver& game, std::chrono::seconds timeout, int count = 3,
                                                 int gapMs = 1000);
}

// ---- Leaving a sector through the ship's menu, and views of the ship's place (the resume cases).
namespace playthrough
{
// The pointer laid on the slot bar, where entering the sector leaves it, before a view of the
// ship's place: over the scene, whoever of the town's people flies under it shows in the target
// panel, which then reaches over the top of the minimap, though the ship stands where it stood.
void restThePointerOnTheSlotBar(GameDriver& game);
// Escape opens the ship's menu; "Save and leave" saves and shows the opening menu. A click carries
// the pointer's place of the frame before it, so the pointer is brought to the button first and
// rests there for a few frames of a loaded machine. The opening menu's buttons lie where the ship's
// menu stands: the opening menu is told by the HUD gone with it. The button is clicked again only
// while the ship's menu still stands as it stood (a click that came too early). Its pictures are
// kept as "leave-<label>".
void saveAndLeave(GameDriver& game, const std::string& label);
}

// ---- Clicks that the game has seen the pointer for.
namespace playthrough
{
// Waits until the game has drawn two more frames (the window's picture changed twice: the stars
// behind the menus twinkle from frame to frame), a few seconds at most for each.
void waitForTwoFrames(GameDriver& game);
// Clicks at a point of the menus' layout once the game has drawn two frames with the pointer
// resting there: the game takes a click where the pointer stood at its last frame, and a loaded
// machine may take longer over a frame than the driver's click rests.
void clickOncePointed(GameDriver& game, int x, int y, int button = 1);
}
