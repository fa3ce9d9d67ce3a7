// An InventoryClient is the client's mirror of an inventory: the shared InventoryBase whose items
// are ItemClients and whose game is the client's. Owned by the client object that holds it; main
// thread only.
#pragma once

#include "client/objects/ItemClient.h"
#include "model/InventoryBase.h"

class InventoryClient : public InventoryBase
{
public:
    void setOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* getOwner() const override { return owner; }
    ItemBase* createItem() override { return new ItemClient; }
    GameBase* getGame() const override;

private:
    EntityBase* owner = nullptr; // the entity whose inventory it is; not owned
};
