// Diplomacy texts: what a computer covenant says to the player, drawn from the repeated keys of
// its definition entry, preferring lines for its mood toward the player, and its answers to
// offers, gifts and demands coloured by how it took them. Shared by the server's covenant logic
// and the client's trade screen. Free functions; main thread only (the draw uses random stream 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CovenantBase;

// One of the values of the key in the covenant's definition entry (its base chain included),
// drawn uniformly; "" without a covenant, a definition or a value.
std::string pickDiplomacyLine(const CovenantBase* covenant, std::string_view key);
// A line of key + suffix, else, with a suffix, one of the key alone.
std::string pickDiplomacyLineWithSuffix(const CovenantBase* covenant, std::string_view key, std::string_view suffix);
// The covenant's answer for a CovenantResponse: a line of "DiplomacyTextResponse" + the response's
// name + suffix (falling back to no suffix), after the response's colour code when it has one.
// "" when there is nothing to say.
std::string diplomacyResponseText(const CovenantBase* covenant, int32_t response, std::string_view suffix);
// The CovenantResponse value's name; "" outside the enumeration.
std::string covenantResponseName(int32_t response);
