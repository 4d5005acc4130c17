#pragma once

#include "core/Segment2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zok {
namespace sweeptest {

inline Segment2D segment(int id, float x0, float y0, float x1, float y1, std::uint8_t flag = 0)
{
    Segment2D s;
    s.id = id;
    s.flag = flag;
    s.start = Point2D(x0, y0);
    s.end = Point2D(x1, y1);
    return s;
}

// The pieces a sweep gives back carry their ids in order and always flag 0.
inline void expectPieces(const std::vector<Segment2D>& actual, const std::vector<Segment2D>& expected,
                         float tolerance = 0.05f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].id, expected[i].id);
        EXPECT_EQ(actual[i].flag, 0);
        EXPECT_NEAR(actual[i].start.x, expected[i].start.x, tolerance);
        EXPECT_NEAR(actual[i].start.y, expected[i].start.y, tolerance);
        EXPECT_NEAR(actual[i].end.x, expected[i].end.x, tolerance);
        EXPECT_NEAR(actual[i].end.y, expected[i].end.y, tolerance);
    }
}

} // namespace sweeptest
} // namespace zok
