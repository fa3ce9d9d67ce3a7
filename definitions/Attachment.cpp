#include "definitions/Attachment.h"

Attachment::~Attachment() = default;

void Attachment::initFromDatabase(DatabaseEntry*)
{
}
