#include "definitions/NpcChat.h"

NpcChat::~NpcChat() = default;

void NpcChat::initFromDatabase(DatabaseEntry*)
{
}
