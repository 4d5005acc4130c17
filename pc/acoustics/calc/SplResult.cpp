/*
 * Sizes, checks and clears the grids of an SPL result.
 */
#include "acoustics/calc/SplResult.h"

#include <algorithm>

namespace zok {

void SplGrid::resize(int newRows, int newColumns)
{
    rows = std::max(newRows, 0);
    columns = std::max(newColumns, 0);
    // Old values are dropped too; multiplying as size_t avoids int overflow.
    values.assign(std::size_t(rows) * std::size_t(columns), 0.0f);
}

bool SplGrid::isComplete() const
{
    return rows > 0 && columns > 0 && values.size() == std::size_t(rows) * std::size_t(columns);
}

void SplResult::reset()
{
    *this = SplResult();
}

} // namespace zok
