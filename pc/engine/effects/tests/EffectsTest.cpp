/*
 * Includes the effect header in a test that checks nothing.
 */
#include "engine/effects/Effect.h"
#include <gtest/gtest.h>
TEST(Effects, Placeholder) {}
