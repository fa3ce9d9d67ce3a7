// Secret is a hidden spot in a level. A player who activates it at night, by the red light of
// torches, while no quest that tracks a solved secret runs, opens a passage to the world's secret
// level: a linked pair of secret gates between the spot and a random place in the secret level.
// The find is kept in one bit of the player's "SpecificSecrets" stat per difficulty, so each player
// opens it once per difficulty. Inert until its level arms it. Owned by the Game's entity table;
// main thread only.
#pragma once

#include "server/objects/Entity.h"

#include <cstdint>

class Player;

class Secret : public Entity
{
public:
    // Only lit torches this close count.
    static constexpr float TorchRange = 100.0f;
    // The secret level's monster level per step of difficulty.
    static constexpr int32_t MonsterLevelPerDifficulty = 25;
    // The entry of both gates of the passage (the gate of a secret level link).
    static constexpr const char* SecretGateEntry = "ObjectSecretGate";

    Secret() = default;
    ~Secret() override = default;

    // ---- Entity slots.
    // The Entity's keys, then "SecretIndex" (0 or 1; anything else counts as 0).
    void loadFromEntry(DatabaseEntry* definition) override;
    // Arms the secret of index 1 with the stat and the bit of the world's difficulty; it takes no
    // health from its level.
    void initForLevel(int32_t levelIndex) override;
    // A player clicks it: the passage opens when it can, and the find is recorded.
    void activate(Entity* user) override;

    // ---- Its own.
    bool canOpen(const Player& player) const;
    // Night, no quest tracking a solved bit, and only red-dominant lit torches (at least one) near.
    bool checkConditions() const;
    // The gate pair to the secret level and that level's monster level; false when the world has
    // no secret level.
    bool openSecretLevel();
    void recordFind(Player& player) const;

    int32_t secretIndex = 0; // 1: the secret that leads to the secret level
    int32_t statId = -1;     // the player stat recording the find
    int32_t bitIndex = -1;   // the bit of it
};
