#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

TEST(HaverstrandPresetLibrary, LoadsAJsonTreeAndEmptiesOnFailure)
{
    HaverstrandPresetLibrary library;
    ASSERT_TRUE(library.load(R"({"presets": [{"name": "A"}]})"));
    EXPECT_TRUE(library.presets().contains("presets"));
    EXPECT_FALSE(library.load("[1, 2]"));
    EXPECT_TRUE(library.presets().isEmpty());
    EXPECT_FALSE(library.load("{broken"));
}

} // namespace
