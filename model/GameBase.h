// GameBase is what shared code (the shared model's objects, the coders of network records) asks of
// whichever game it runs in: the server's Game or the client's GameClient. It names the baseline
// records of the delta coding, covenants and the effect of world modifiers without knowing which
// side answers. An interface without data; each side's object is deleted through its own type.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

class DatabaseEntry;
class DeltaMessage;

class GameBase
{
public:
    // The baseline message of a NetObjectKind 0..16; null for a kind without one.
    virtual DeltaMessage* getBaseline(int32_t kind) = 0;
    // Writes the display name of the covenant with that index into text and returns it; an index
    // outside the covenant list gives the name of no covenant.
    virtual std::string& getCovenantName(std::string& text, int32_t covenantIndex) = 0;
    // Multiplies the chance of an ambient object on a level by the active world modifiers.
    virtual void applyWorldModifiers(const DatabaseEntry* ambientObject, int32_t level, float& chance) = 0;
    // The leading covenant's strength over this covenant's, capped by the settings; 1 when either
    // is missing, they are the same, or the covenant has no strength.
    virtual float getLeaderStrengthRatio(int32_t covenantIndex) = 0;
    // Reads the "GameSystem" database entry into the game's own settings.
    virtual void loadSettings() = 0;
    // The difficulty the covenants play at, a CovenantDifficultyLevel 0..3 (Average, 1, until a
    // game chooses another).
    virtual int32_t getDifficulty() const = 0;

protected:
    GameBase() = default;
    ~GameBase() = default;
    GameBase(const GameBase&) = default;
    GameBase& operator=(const GameBase&) = default;
};
