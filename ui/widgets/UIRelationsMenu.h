// A UIRelationsMenu is the covenant relations screen: a menu (its type "RelationsMenu") that draws
// the graph of relations, treaties and trade routes between the covenants. Until the screen is
// built it is a plain menu of its type. Owned by the UISystem like every menu; main thread.
#pragma once

#include "ui/framework/UIMenu.h"

class UIRelationsMenu : public UIMenu
{
};
