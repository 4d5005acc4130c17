#include "juce/JuceMessageBridge.h"
#include "testing/OpenGlDriver.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace zok::testing {

namespace {
QTemporaryDir* settingsDir = nullptr;
// The settings folder of the test program that started this one, if a test did.
constexpr char settingsFolderVariable[] = "SONOPLEXIS_TEST_SETTINGS";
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

    // Settings of tests never touch the user's own stores. A test program that a
    // test starts (the child of a death test, a second peer) keeps its settings in
    // the folder of the one that started it: such a child often ends without
    // unwinding, and the folder goes with its starter's.
    const QString outer = qEnvironmentVariable(zok::testing::settingsFolderVariable);
    QTemporaryDir settingsDir(outer.isEmpty() ? QDir::tempPath() + QStringLiteral("/sonoplexis-test-settings-XXXXXX")
                                              : outer + QStringLiteral("/child-XXXXXX"));
    qputenv(zok::testing::settingsFolderVariable, QFile::encodeName(settingsDir.path()));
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
