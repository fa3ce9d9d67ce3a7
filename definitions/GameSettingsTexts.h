// Free helpers of the settings' display texts: coloured covenant names and the display name of an
// item definition. Like the GameSettings text members (GameSettingsTexts.cpp) they compose colour
// codes and translation tokens, which the renderer and the localisation resolve later. Every
// coloured name ends with "^c145", which restores the colour in force before it. Main thread.
#pragma once

#include <string>

class CovenantBase;
class CovenantDefinition;
class DatabaseEntry;

// "" for a null argument.
std::string coloredCovenantDefinitionName(const CovenantDefinition* definition);
std::string coloredCovenantName(const CovenantBase* covenant);
std::string coloredCovenantShortName(const CovenantBase* covenant);

// A covenant's coloured name as an argument of an announcement or news line: a name of its own
// (a player named it) is escaped (escapePeerText) and shows as written, while the colour codes
// around it stay in force; a covenant without one shows its definition's name, the data's token.
std::string coloredCovenantNameInLine(const CovenantBase* covenant);

// The quality word as a token, the name and the tech version in Roman numerals; "" for no entry.
std::string itemDisplayName(const DatabaseEntry* item);
