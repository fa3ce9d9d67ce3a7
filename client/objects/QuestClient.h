// The client's mirror of one quest of the game: the quest record the world block carries, read
// through the shared quest model, which rolls the rest of the quest from its seed as the server
// did; the town's NPCs it names are the client game's mirror of them. Owned by the client game's
// quest table (index = quest index); main thread only.
#pragma once

#include "model/QuestBase.h"

class QuestClient : public QuestBase
{
public:
    GameBase* getGame() const override;
    int32_t getTownNpcCount() const override;
    void getTownNpcName(std::string& text, int32_t index) const override;
    int32_t getTownNpcType(int32_t index) const override;
};
