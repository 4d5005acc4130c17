#pragma once

#include <cstddef>
#include <cstdint>

namespace zok::testing {

// What the program has asked of the allocator through new since it started: the
// number of allocations and the bytes they asked for. The test program that links
// AllocationCount.cpp counts every allocation; work that grows with a document shows
// as allocations that grow with it.
struct AllocationTally
{
    uint64_t allocations = 0;
    uint64_t bytes = 0;
};

AllocationTally allocationTally();

} // namespace zok::testing
