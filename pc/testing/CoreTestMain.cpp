#include "juce/JuceMessageBridge.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main of test programs that run without widgets and without a display: a
// core application serves the events, the JUCE messages and the timers.
namespace zok::testing {

namespace {
QTemporaryDir* settingsDir = nullptr;
}

QString settingsFolder()
{
    return settingsDir->path();
}

} // namespace zok::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Settings of tests never touch the user's own stores.
    QTemporaryDir settingsDir;
    zok::testing::settingsDir = &settingsDir;
    zok::testing::keepSettingsIn(settingsDir.path());

    QCoreApplication app(argc, argv);
    zok::JuceMessageBridge bridge;
    return RUN_ALL_TESTS();
}
