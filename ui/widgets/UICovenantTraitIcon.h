// A UICovenantTraitIcon shows one of a covenant's traits on its panel of the relations screen: the
// trait slot counts the covenant's traits that have a picture. It shows the trait's picture, and
// its name and description as the tooltip; with no such trait it shows nothing. Made in code by
// the relations screen; owned by a panel menu; main thread only.
#pragma once

#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>

class CovenantTrait;

class UICovenantTraitIcon : public UIWidget
{
public:
    explicit UICovenantTraitIcon(int32_t traitSlot) : traitSlot(traitSlot) {}

    void update(float seconds) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText) override;

    int32_t traitSlot = -1; // among the covenant's traits with a picture, from 0

private:
    const CovenantTrait* findTrait() const;
};
