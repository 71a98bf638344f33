#pragma once

#include <cstddef>

namespace vantorel {

// True when rows[i].id == first + i for every row: a table indexed by id must list its rows
// in id order, with none missing. For the tables' static_asserts.
template <class Rows>
constexpr bool idsInOrder(const Rows& rows, int first = 0) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id != first + static_cast<int>(i))
            return false;
    return true;
}

}  // namespace vantorel
