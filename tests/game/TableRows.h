#pragma once

// Ids found by what their rows say, so a test about "the back-arrow prop" keeps working when
// the table gains, loses or reorders rows.

#include <gtest/gtest.h>

#include "tables/PropTable.h"

namespace vantorel::test {

// The first prop whose row has this effect (and, for ArrowType, this arrow type).
inline int propWith(PropEffect effect, int arrowType = -1) {
    for (const PropRow& row : kProps)
        if (row.effect == effect && (effect != PropEffect::ArrowType || row.arrowType == arrowType))
            return row.id;
    ADD_FAILURE() << "no prop row has effect " << static_cast<int>(effect) << " (arrow type "
                  << arrowType << ")";
    return -1;
}

}  // namespace vantorel::test
