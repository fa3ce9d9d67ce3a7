// The local player's ship shows what it wears: the server's entity update carries no equipment
// of a creature, so the player's own equipment group dresses its entity mirror, place by place.
// A place changes only when its item's definition does. Main thread only.
#include "client/objects/PlayerClient.h"

#include "core/DatabaseEntry.h"
#include "definitions/Enumerations.h"
#include "model/ItemBase.h"

void PlayerClient::dressEntityMirror()
{
    EntityClient* mirror = getEntityMirror();
    if (!mirror)
        return;
    for (int32_t place = 0; place < EntityClient::AttachmentPlaces; ++place)
    {
        const ItemBase* item = getInventoryItem(InventoryGroupIndex::Equipment, place);
        mirror->attachSkins(item ? item->getEntryId() : -1, place, false);
    }
}
