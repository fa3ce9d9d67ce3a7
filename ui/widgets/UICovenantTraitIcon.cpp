// The trait icon of a covenant panel: the picture of the covenant's trait in its slot, and the
// trait's name and description as its tooltip.
#include "ui/widgets/UICovenantTraitIcon.h"

#include "client/objects/CovenantClient.h"
#include "definitions/CovenantTrait.h"

const CovenantTrait* UICovenantTraitIcon::findTrait() const
{
    const auto* covenant = dynamic_cast<const CovenantClient*>(resolveCovenant(false));
    return covenant && traitSlot != -1 ? covenant->getTraitWithIcon(traitSlot) : nullptr;
}

void UICovenantTraitIcon::update(float seconds)
{
    const CovenantTrait* trait = findTrait();
    setTexture(trait ? trait->TextureName : std::string());
    UIWidget::update(seconds);
}

bool UICovenantTraitIcon::getHighlightText(int32_t, int32_t, std::string& out, std::string&)
{
    const CovenantTrait* trait = findTrait();
    if (!trait)
        return false;
    out = trait->Name;
    if (!trait->Desc.empty())
        out += "\n" + trait->Desc;
    return true;
}
