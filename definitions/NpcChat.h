// An NpcChat is a set of lines an NPC may say, with the dialogue kind, player levels and
// reputation levels at which it applies; built from an NpcChat entry. Owned by the settings
// object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NpcChat : public SimpleData
{
public:
    ~NpcChat() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // Whether the chat applies: a normal chat when anyNormal is set, else one of this very
    // dialogue kind (hash and name); and both levels within their inclusive ranges.
    bool matches(std::string_view dialogKind, int32_t dialogKindHash, bool anyNormal, int32_t level,
                 int32_t reputationLevel) const;
    // ChanceEachChat x the number of lines.
    float chatWeight() const;
    // One line drawn from random stream 0; "" for a chat without lines.
    std::string randomLine() const;

    const std::string& getDialogType() const { return dialogType; }
    int32_t getDialogTypeHash() const { return dialogTypeHash; }
    bool isNormal() const { return normal; }
    float getMinLevel() const { return minLevel; }
    float getMaxLevel() const { return maxLevel; }
    float getMinReputationLevel() const { return minReputationLevel; }
    float getMaxReputationLevel() const { return maxReputationLevel; }
    float getDynamicChance() const { return dynamicChance; }
    float getDynamicTimeLimit() const { return dynamicTimeLimit; }
    float getChanceEachChat() const { return chanceEachChat; }
    const std::vector<std::string>& getChatText() const { return chatText; }
    bool isDynamic() const { return dynamic; }

private:
    std::string dialogType;          // "DialogType": the kind of dialogue; "Normal" for ordinary chats
    int32_t dialogTypeHash = 0;      // hashNoCase of dialogType
    bool normal = false;             // dialogType is "Normal" in any letter case
    float minLevel = 0.0f;           // "MinLevel": lowest player level
    float maxLevel = 0.0f;           // "MaxLevel": highest player level (missing: only level 0 and below)
    float minReputationLevel = 0.0f; // "MinReputationLevel"
    float maxReputationLevel = 0.0f; // "MaxReputationLevel"
    float dynamicChance = 0.0f;      // "DynamicChance": chance of a dynamic chat
    float dynamicTimeLimit = 0.0f;   // "DynamicTimeLimit": time limit of a dynamic chat
    float chanceEachChat = 0.0f;     // "ChanceEachChat": chance per line
    std::vector<std::string> chatText; // "ChatText": the lines, in order
    bool dynamic = false;            // "Dynamic": the chat is dynamic
};
