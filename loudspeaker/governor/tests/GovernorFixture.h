#pragma once

#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <string>

// A fresh root for governor code run in the test process.
class GovernorFixture : public testing::Test {
protected:
    TempRoot root_;
};

// Runs a callable and returns what it printed.
template <typename Action>
std::string printedBy(Action action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
