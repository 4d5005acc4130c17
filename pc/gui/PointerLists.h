#pragma once

#include <cstddef>
#include <vector>

// Position of the pointer in a list of pointers, scanned from the front; -1 when
// the list does not hold it.
template <typename Item, typename Pointer>
int indexOfPointer(const std::vector<Item*>& list, const Pointer* pointer)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == pointer)
            return int(i);
    return -1;
}
