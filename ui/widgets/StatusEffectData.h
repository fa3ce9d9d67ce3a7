// A StatusEffectData is one icon place of a status-effect icon row: the status effect shown there
// (the entity's, not owned), its definition entry and the icon texture the entry's "TextureName"
// names, looked up again only when another definition comes to the place. Held by
// UIStatusEffectIcons; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/SimpleData.h"

class StatusEffectBase;

class StatusEffectData : public SimpleData
{
public:
    StatusEffectData() = default;
    ~StatusEffectData() override = default;

    // With an entry, points the icon at its "TextureName" ("" when missing); with none, lets the
    // icon go.
    void initFromDatabase(DatabaseEntry* newEntry) override;
    // Drops the entry and the icon.
    void clear();

    StatusEffectBase* effect = nullptr; // the effect shown; owned by the entity
    ResourceHandle texture;             // released by the handle itself
};
