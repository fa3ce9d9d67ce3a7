// One of the local player's ten quest slots: the shared quest record as the server sends it and
// the character file keeps it. The client asks nothing of a slot's town, so the town questions
// have neutral answers. Owned by the local player; main thread only.
#pragma once

#include "model/QuestBase.h"

#include <string>

class PlayerQuestSlot : public QuestBase
{
public:
    GameBase* getGame() const override;
    int32_t getTownNpcCount() const override { return 0; }
    void getTownNpcName(std::string& text, int32_t /*index*/) const override { text.clear(); }
    int32_t getTownNpcType(int32_t /*index*/) const override { return 0; }
};
