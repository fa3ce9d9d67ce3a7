// A Stash is the chest-like object of the home system where items are kept between trips: the
// player's own stash and the one every player shares. World creation places both; what they hold
// belongs to the stashes' own rules. Owned by the Game's table; main thread only.
#pragma once

#include "server/objects/Entity.h"

class Stash : public Entity
{
public:
    bool isSharedStash() const override { return shared; }
    // Stashes are made again with every world, never stored.
    bool isSaved() const override { return false; }

    bool shared = false; // the stash every player of the world shares
};
