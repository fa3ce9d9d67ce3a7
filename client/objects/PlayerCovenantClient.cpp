#include "client/objects/PlayerCovenantClient.h"

#include "core/BitStream.h"
#include "model/EntityBase.h"

std::string PlayerCovenantClient::getCovenantStatementText(int32_t covenantIndex) const
{
    for (const Statement& statement : statements)
        if (statement.covenantIndex == covenantIndex)
            return statement.text;
    return std::string();
}

bool PlayerCovenantClient::isPotentialRecruit(const EntityBase* entity) const
{
    return entity && recruitOffer != -1 && entity->entityNumber == recruitOffer;
}

void PlayerCovenantClient::writeConnectData(BitStream& stream) const
{
    stream.writeString(name);
    stream.writeBool(false); // no stash inventory yet: the server gives the new stash its own
    stream.writeBool(false); // no members
}
