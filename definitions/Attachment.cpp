#include "definitions/Attachment.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"

namespace
{
// Attachments pick their alternatives from their own stream, so decoration does not shift play.
constexpr int32_t attachmentStream = 5;
}

Attachment::~Attachment() = default;

void Attachment::initFromDatabase(DatabaseEntry* newEntry)
{
    static const KeyRow<Attachment, std::string> textKeys[] = {
        {"ModelName", &Attachment::modelName},
        {"SkinName", &Attachment::skinName},
        {"TagName", &Attachment::tagName},
        {"ItemName", &Attachment::itemName},
    };
    randomAttachments.clear();
    if (!newEntry)
        return;
    KeyTable::readRows(*newEntry, *this, textKeys);
    scale = newEntry->getFloat("Scale", 0.0f);

    // Only attachments already in the registry are found: those written earlier in the database.
    std::vector<std::string> names;
    newEntry->getStringList("RandomAttachment", names, true, false);
    if (!g_gameSettings)
        return;
    for (const std::string& name : names)
        if (const Attachment* found = g_gameSettings->findAttachment(name))
            randomAttachments.push_back(found);
}

const Attachment* Attachment::pickRandom() const
{
    if (randomAttachments.empty() || !g_randomSystem)
        return this;
    const int32_t count = static_cast<int32_t>(randomAttachments.size());
    return randomAttachments[static_cast<size_t>(g_randomSystem->randomInt(count, attachmentStream))];
}
