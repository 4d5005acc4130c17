#include "juce/JuceMessageBridge.h"
#include "testing/OpenGlDriver.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Settings of tests never touch the user's own stores.
    QTemporaryDir settingsDir;
    zok::testing::settingsDir = &settingsDir;
    zok::testing::keepSettingsIn(settingsDir.path());

    QApplication app(argc, argv);
    int result = 0;
    {
        zok::JuceMessageBridge bridge;
        result = RUN_ALL_TESTS();
    }
    // Whatever test made an OpenGL view, the driver outlives the display.
    zok::testing::keepOpenGlDriverLoaded();
    return result;
}
