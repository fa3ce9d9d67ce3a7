// A UIBagMenu is an inventory bag window: a menu built from a template menu file (its type
// "BagMenu"), shown on the UI system's side stack of bag windows. Until the bag windows are
// built it is a plain menu of its type. Owned by the UISystem like every menu; main thread.
#pragma once

#include "ui/framework/UIMenu.h"

class UIBagMenu : public UIMenu
{
};
