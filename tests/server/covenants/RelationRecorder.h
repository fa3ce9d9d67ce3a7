// A computer covenant that records every relation change instead of making it, for the tests of
// what moves relations. Main thread only.
#pragma once

#include "server/covenants/ActorCovenant.h"

#include <cstdint>
#include <vector>

namespace testing_support
{
class RelationRecorder : public ActorCovenant
{
public:
    struct Change
    {
        int32_t index;
        float amount;
        bool positive;
        int32_t cause;
    };
    void changeRelationBy(int32_t index, float amount, bool positive, Entity*, int32_t cause) override
    {
        changes.push_back({index, amount, positive, cause});
    }
    std::vector<Change> changes;
};
}
