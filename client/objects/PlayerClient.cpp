#include "client/objects/PlayerClient.h"

void PlayerClient::setUseSlotBinding(int32_t index, const UseSlotBinding& binding)
{
    if (index < 0 || index >= MaxUseSlots || getUseSlotBinding(index) == binding)
        return;
    if (useSlotBindings.size() <= static_cast<size_t>(index))
        useSlotBindings.resize(static_cast<size_t>(index) + 1);
    useSlotBindings[static_cast<size_t>(index)] = binding;
}

UseSlotBinding PlayerClient::getUseSlotBinding(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= useSlotBindings.size())
        return {};
    return useSlotBindings[static_cast<size_t>(index)];
}
