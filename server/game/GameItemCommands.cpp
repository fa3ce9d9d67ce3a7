// Arguments are read as the clients' lines give them: numbers by the plain decimal conversion
// (anything else reads as 0, nothing is reported), entity numbers as unsigned values that name a
// slot of the table (else no entity), positions as (level, x, y) with the wrap flag. Every handler
// runs only with an issuing player (the command table sees to it); the refusals a player sees are
// its operations' own.
#include "server/game/GameItemCommands.h"

#include "core/StringUtil.h"
#include "server/game/GameCommandArguments.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

#include <cstdint>

namespace
{
// The distance within which the client's place confirms a warp.
constexpr float WarpConfirmRange = 0.5f;

using CommandArgument::entity;
using CommandArgument::number;
using CommandArgument::positionAt;

const std::string& argument(const CommandArguments& arguments, size_t index)
{
    return CommandArgument::text(arguments, index);
}

using ItemCommandsArguments = const CommandArguments&;

// ---- Equipment and items

void switchItemSet(Game&, ItemCommandsArguments, Player& p) { p.switchItemSet(); }
void identifyAll(Game&, ItemCommandsArguments, Player& p) { p.identifyAll(); }
void repairAll(Game&, ItemCommandsArguments, Player& p) { p.repairAll(); }
void repairStructure(Game&, ItemCommandsArguments, Player& p) { p.repairStructure(); }
void moveItem(Game&, ItemCommandsArguments a, Player& p) { p.moveItem(number(a, 0), number(a, 1), number(a, 2), number(a, 3)); }
void useItem(Game& g, ItemCommandsArguments a, Player& p) { p.useItem(number(a, 0), number(a, 1), entity(g, a, 2), positionAt(a, 3)); }
void dropItem(Game&, ItemCommandsArguments a, Player& p) { p.dropItem(&p, number(a, 0), number(a, 1), p.actionTarget.getAs<Entity>()); }
// The vendor's own goods are bought and gambled on; the player's own group is sold from.
void sellItem(Game&, ItemCommandsArguments a, Player& p) { p.sellItem(number(a, 0), number(a, 1), number(a, 3)); }
void buyItem(Game&, ItemCommandsArguments a, Player& p) { p.buyItem(number(a, 1), number(a, 2), number(a, 3)); }
void gambleItem(Game&, ItemCommandsArguments a, Player& p) { p.gambleItem(number(a, 1), number(a, 2), number(a, 3)); }
void repairItem(Game&, ItemCommandsArguments a, Player& p) { p.repairItem(number(a, 0), number(a, 1)); }
void payCrew(Game&, ItemCommandsArguments a, Player& p) { p.payCrew(number(a, 0), number(a, 1)); }
void reducePowerLoad(Game&, ItemCommandsArguments a, Player& p) { p.reducePowerLoad(number(a, 0), number(a, 1)); }
void enhanceItem(Game&, ItemCommandsArguments a, Player& p) { p.enhanceItem(number(a, 0), number(a, 1)); }
void increaseDurability(Game&, ItemCommandsArguments a, Player& p) { p.increaseDurability(number(a, 0), number(a, 1)); }
void customOrder(Game&, ItemCommandsArguments a, Player& p) { p.customOrder(number(a, 0), number(a, 1)); }
void splitItem(Game&, ItemCommandsArguments a, Player& p) { p.splitItem(number(a, 0), number(a, 1)); }
void forceUse(Game& g, ItemCommandsArguments a, Player& p) { p.forceUseItem(entity(g, a, 0), number(a, 1), number(a, 2)); }
void forceFood(Game& g, ItemCommandsArguments a, Player& p) { p.forceFood(entity(g, a, 0)); }
void forcePotion(Game& g, ItemCommandsArguments a, Player& p) { p.forcePotion(entity(g, a, 0)); }
// The table types x and y as numbers; the client sends fractions and they are read as such.
void throwObject(Game&, ItemCommandsArguments a, Player& p) { p.throwItem(number(a, 0), number(a, 1), positionAt(a, 2)); }
void fillObject(Game& g, ItemCommandsArguments a, Player& p) { p.fillItem(number(a, 0), number(a, 1), entity(g, a, 2)); }
void craft(Game&, ItemCommandsArguments, Player& p) { p.craft(); }
void petStance(Game&, ItemCommandsArguments a, Player& p)
{
    const int32_t stance = number(a, 0);
    if (stance >= 0 && stance < Player::PetStanceCount)
        p.petStance = stance;
}

// ---- Orders and hired agents: the first argument, the covenant, is the player's own.

void orderNewItem(Game&, ItemCommandsArguments, Player& p) { p.orderNewItem(); }
void orderNewGoodsItem(Game&, ItemCommandsArguments, Player& p) { p.orderNewGoodsItem(); }
void orderNewCrew(Game&, ItemCommandsArguments, Player& p) { p.orderNewCrew(); }
void orderBomb(Game&, ItemCommandsArguments a, Player& p) { p.orderBomb(number(a, 1)); }
void hireSpyPropaganda(Game&, ItemCommandsArguments a, Player& p) { p.hireSpyPropaganda(number(a, 1)); }
void hireSpyEspionage(Game&, ItemCommandsArguments a, Player& p) { p.hireSpyEspionage(number(a, 1)); }
void hireSpySabotage(Game&, ItemCommandsArguments a, Player& p) { p.hireSpySabotage(number(a, 1)); }
void hireSpyPositiveRumor(Game&, ItemCommandsArguments a, Player& p) { p.hireSpyPositiveRumor(number(a, 1), number(a, 2)); }
void hireSpyNegativeRumor(Game&, ItemCommandsArguments a, Player& p) { p.hireSpyNegativeRumor(number(a, 1), number(a, 2)); }

// ---- The character

void useSkill(Game& g, ItemCommandsArguments a, Player& p) { p.useSkill(number(a, 0), number(a, 1), entity(g, a, 2), positionAt(a, 3)); }
void increaseAttribute(Game&, ItemCommandsArguments a, Player& p) { p.increaseAttribute(argument(a, 0)); }
void decreaseAttribute(Game&, ItemCommandsArguments a, Player& p) { p.decreaseAttribute(argument(a, 0)); }
void increaseSkill(Game&, ItemCommandsArguments a, Player& p) { p.increaseSkill(number(a, 0), number(a, 1)); }
void decreaseSkill(Game&, ItemCommandsArguments a, Player& p) { p.decreaseSkill(number(a, 0), number(a, 1)); }
// The client placed the player where its warp took it; a place near enough confirms the warp.
void warpConfirm(Game&, ItemCommandsArguments a, Player& p)
{
    if (WorldPosition::isWithinSquare(positionAt(a, 0), p.warpDestination, WarpConfirmRange))
        p.warpPending = false;
}
void skipTutorial(Game&, ItemCommandsArguments, Player& p) { p.skipTutorial(true); }
void restartTutorial(Game&, ItemCommandsArguments, Player& p) { p.restartTutorial(); }

// The handlers by command name.
struct ItemCommandRow
{
    const char* name;
    Game::PlayerCommandFunction handler;
};

const ItemCommandRow itemCommandRows[] = {
    {"switchItemSet", &switchItemSet},
    {"IdentifyAll", &identifyAll},
    {"RepairAll", &repairAll},
    {"RepairStructure", &repairStructure},
    {"moveItem", &moveItem},
    {"useItem", &useItem},
    {"dropItem", &dropItem},
    {"sellItem", &sellItem},
    {"buyItem", &buyItem},
    {"gambleItem", &gambleItem},
    {"repairItem", &repairItem},
    {"payCrew", &payCrew},
    {"tryToReducePowerLoad", &reducePowerLoad},
    {"tryToEnhanceItem", &enhanceItem},
    {"tryToIncreaseDurability", &increaseDurability},
    {"tryToCustomOrder", &customOrder},
    {"splitItem", &splitItem},
    {"forceUse", &forceUse},
    {"forceFood", &forceFood},
    {"forcePotion", &forcePotion},
    {"ThrowObject", &throwObject},
    {"FillObject", &fillObject},
    {"craft", &craft},
    {"petStance", &petStance},
    {"OrderNewItem", &orderNewItem},
    {"OrderNewGoodsItem", &orderNewGoodsItem},
    {"OrderNewCrew", &orderNewCrew},
    {"OrderBomb", &orderBomb},
    {"HireSpyPropaganda", &hireSpyPropaganda},
    {"HireSpyEspionage", &hireSpyEspionage},
    {"HireSpySabotage", &hireSpySabotage},
    {"HireSpyPositiveRumor", &hireSpyPositiveRumor},
    {"HireSpyNegativeRumor", &hireSpyNegativeRumor},
    {"useSkill", &useSkill},
    {"IncAtrb", &increaseAttribute},
    {"DecAtrb", &decreaseAttribute},
    {"increaseSkill", &increaseSkill},
    {"decreaseSkill", &decreaseSkill},
    {"WarpConfirm", &warpConfirm},
    {"SkipTutorial", &skipTutorial},
    {"RestartTutorial", &restartTutorial},
};
}

Game::PlayerCommandFunction findItemCommand(std::string_view name)
{
    for (const ItemCommandRow& row : itemCommandRows)
        if (compareNoCase(row.name, name) == 0)
            return row.handler;
    return nullptr;
}
