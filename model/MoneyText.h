// Money texts: a copper amount shown as gold, silver and copper coins by the settings'
// "CopperToSilverConversion" and "SilverToGoldConversion", with colour codes and localisation
// tokens that the displaying side expands. Tooltips, quest rewards, messages, exports and the
// money widgets all show money through these. Free functions of the settings; main thread only.
#pragma once

#include <cstdint>
#include <string>

// The coloured coins, gold and silver only when present and copper when present or alone;
// withBlanks puts a blank after the gold and silver counts. A negative amount is shown with a red
// minus before its absolute value.
std::string formatMoney(int32_t amount, bool withBlanks);
// "gold/silver/copper" in their colours, silver also when zero once there is gold; counts without
// separators. A negative amount shows a copper zero.
std::string formatMoneyShort(int32_t amount);
// One line per coin kind with the full coin names and plural endings.
std::string formatMoneyLong(int32_t amount);
// The two exchange rates, a line each, for help texts.
std::string formatMoneyConversion();
