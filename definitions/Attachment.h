// An Attachment is a model fixed to a tag of another model (a ship part, a decoration): model,
// skin, tag, the item it stands for, its scale, and the attachments among which one is picked at
// random. Built from an Attachment entry; owned by the settings object's registry and read-only
// after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <string>
#include <vector>

class Attachment : public SimpleData
{
public:
    ~Attachment() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // Itself when it lists no random attachments (no draw); else one of them, drawn from random
    // stream 5.
    const Attachment* pickRandom() const;

    const std::string& getModelName() const { return modelName; }
    const std::string& getSkinName() const { return skinName; }
    const std::string& getTagName() const { return tagName; }
    const std::string& getItemName() const { return itemName; }
    float getScale() const { return scale; }
    const std::vector<const Attachment*>& getRandomAttachments() const { return randomAttachments; }

private:
    std::string modelName; // "ModelName": the attached model
    std::string skinName;  // "SkinName": its skin
    std::string tagName;   // "TagName": the owner model's tag it is fixed to
    std::string itemName;  // "ItemName": the item it stands for
    float scale = 1.0f;    // "Scale" (0 when the entry lacks it)
    std::vector<const Attachment*> randomAttachments; // "RandomAttachment"; registry-owned, loaded earlier
};
