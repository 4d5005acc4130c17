/*
 * Exercises the settings store by writing raw values and reading them back through the shared
 * instance and through free functions such as isMetric. Where a test needs the store read afresh
 * from disk, it notes the file path, deletes the instance, may replace the file, and then asks for
 * the instance again. Other tests cover version texts, the theme value in the Windows registry and
 * DPI scaling; the last two change state that outlives a test.
 */
#include "SettingsFixture.h"

#include "core/ShellState.h"
#include "win/Registry.h"

#include <juce_cryptography/juce_cryptography.h>

#include <QCoreApplication>
#include <QFile>
#include <limits>

namespace {

class CountingListener : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

using WorkspaceSettingsTest = SettingsFixture;

TEST_F(WorkspaceSettingsTest, FreshStoreReadsTheDefaults)
{
    auto* ws = WorkspaceSettings::instance();
    EXPECT_TRUE(isMetric());
    EXPECT_TRUE(ws->value("enableCalculations").toBool());
    EXPECT_EQ(ws->value("designFactor").toInt(), 10);
    EXPECT_EQ(ws->value("interpolation").toInt(), 2);
    EXPECT_EQ(ws->value("topviewcontour").toInt(), 2);
    EXPECT_TRUE(ws->value("resetMirt/dsp3").toBool());
    EXPECT_EQ(ws->value("debug/SurfaceDetection/shadowing").toString(), "none");
    EXPECT_FLOAT_EQ(ws->value("debug/SurfaceDetection/sweepSize").toFloat(), 5.0f);
    EXPECT_FALSE(ws->value("inventory").isValid());
    EXPECT_TRUE(ws->value("inventory").toStringList().isEmpty());
    EXPECT_FALSE(isInternalMode());
    EXPECT_FALSE(isBetaModeEnabled());
    EXPECT_FALSE(isDebugDeviceListEnabled());
}

TEST_F(WorkspaceSettingsTest, ValuesThatDoNotReadAsTheirTypeGiveTheDefault)
{
    // A plain QVariant conversion would turn "ten" into 0, so the 10 below shows that the default
    // is substituted. "1.5m" is refused as a whole instead of being read as 1.5, while 4 is a
    // number and is kept.
    settings->setValue("designFactor", "ten");
    settings->setValue("metric", "maybe");
    settings->setValue("eyeHeight", "1.5m");
    settings->setValue("interpolation", 4);
    auto* ws = WorkspaceSettings::instance();
    EXPECT_EQ(ws->value("designFactor").toInt(), 10);
    EXPECT_TRUE(ws->value("metric").toBool());
    EXPECT_EQ(ws->value("eyeHeight").toDouble(), 0.0);
    EXPECT_EQ(ws->value("interpolation").toInt(), 4);
    settings->setValue("metric", "false");
    EXPECT_FALSE(isMetric());
}

TEST_F(WorkspaceSettingsTest, CorruptIniFileReadsAsAnEmptyStore)
{
    const QString path = settings->fileName();
    // The instance has to go before the file is replaced, since a live QSettings keeps its values
    // in memory and could write them over the new content.
    WorkspaceSettings::deleteInstance();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the first byte is zero, at which a C string would end and leave
    // the file empty.
    file.write(QByteArray("\x00\xff[[[metric=\x01\n=designFactor\n[General\ninterpolation===\n", 52));
    file.close();
    auto* ws = WorkspaceSettings::instance();
    EXPECT_TRUE(isMetric());
    EXPECT_EQ(ws->value("designFactor").toInt(), 10);
    EXPECT_EQ(ws->value("interpolation").toInt(), 2);
}

// Qt's reader rebuilds a typed value from its binary stream and crashed on this one
// when the store was first read.
TEST_F(WorkspaceSettingsTest, AKeyMappingHoldingATypedValueIsSetAsideBeforeItIsRead)
{
    const QString path = WorkspaceSettings::instance()->keyMapping->fileName();
    WorkspaceSettings::deleteInstance();
    const QByteArray forged = QByteArray::fromBase64(
        "W0dlbmVyYWxdCmFjdGlvbk9wZW49QEJ5dGVBcnJheShcMFx4MDEpCmFjdGlvblJlZG89QFZhcmlhbnQoXDBcMFwwXG9HchOGPgKubmNlXDApCltv"
        "dGhlcl0KYWN0aW9uT3Blbj1GMQo=");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(forged);
    file.close();

    QSettings* mapping = WorkspaceSettings::instance()->keyMapping;
    // The file is refused as a whole: the mapping starts empty instead of losing a single key.
    EXPECT_FALSE(mapping->contains("actionRedo"));
    EXPECT_TRUE(mapping->allKeys().isEmpty());
    QFile aside(path + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), forged) << "the user keeps the file";

    // A mapping of texts is read as it was written.
    mapping->setValue("actionRedo", QStringList{"Ctrl+Y", "@"});
    // Deleting the instance makes the next read come from the file. The entry "@" matters because
    // Qt marks typed values in ini files with a leading "@" and doubles that sign in plain texts.
    WorkspaceSettings::deleteInstance();
    EXPECT_EQ(WorkspaceSettings::instance()->keyMapping->value("actionRedo").toStringList(),
              (QStringList{"Ctrl+Y", "@"}));
}

TEST_F(WorkspaceSettingsTest, SeveralChangesGiveOneChangeMessage)
{
    CountingListener listener;
    auto* ws = WorkspaceSettings::instance();
    ws->addChangeListener(&listener);
    settings->setValue("metric", false);
    settings->setValue("designFactor", 12);
    settings->setValue("theme", "ZokDark");
    // No event loop has run since the three writes, so the message is still pending; setValue does
    // not call listeners itself.
    EXPECT_EQ(listener.calls, 0);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return listener.calls > 0; }, 2000));
    // Keeps the loop running after the first message, so that a second one arriving late would
    // still be counted.
    zok::testing::runEventLoopFor(100);
    EXPECT_EQ(listener.calls, 1);

    settings->setValue("metric", true);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return listener.calls > 1; }, 2000));
    EXPECT_EQ(listener.calls, 2);
    // The broadcaster holds a plain pointer, and the listener is a local that dies with this test.
    ws->removeChangeListener(&listener);
}

TEST_F(WorkspaceSettingsTest, StoresAreIniFilesThatSurviveTheObject)
{
    settings->setValue("designFactor", 7);
    WorkspaceSettings::instance()->keyMapping->setValue("actionUndo", QStringList{"Ctrl+Z", "Alt+Backspace"});
    const QString mainFile = settings->fileName();
    const QString keyFile = WorkspaceSettings::instance()->keyMapping->fileName();
    WorkspaceSettings::deleteInstance();

    EXPECT_TRUE(mainFile.endsWith("Zok Sonoplexis/Zok Sonoplexis.ini")) << mainFile.toStdString();
    EXPECT_TRUE(keyFile.endsWith("Zok Sonoplexis/KeyMapping.ini")) << keyFile.toStdString();
    EXPECT_TRUE(mainFile.startsWith(zok::testing::settingsFolder()));
    // A new instance starts with nothing in memory, so the values below have to come from the
    // files.
    auto* ws = WorkspaceSettings::instance();
    EXPECT_EQ(ws->value("designFactor").toInt(), 7);
    EXPECT_EQ(ws->keyMapping->value("actionUndo").toStringList(), (QStringList{"Ctrl+Z", "Alt+Backspace"}));

    const juce::File folder = settingsDirectory();
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(QString::fromStdString(folder.getFullPathName().toStdString()), QFileInfo(mainFile).absolutePath());
    EXPECT_TRUE(systemSettingsDirectory().isDirectory());
    EXPECT_NE(systemSettingsDirectory(), folder);
}

TEST_F(WorkspaceSettingsTest, LoggingLevelAndInternalMode)
{
    EXPECT_EQ(loggingLevel(), 0);
    settings->setValue("logging", -3);
    EXPECT_EQ(loggingLevel(), 0);
    EXPECT_FALSE(isLoggingEnabled());
    settings->setValue("logging", 2);
    EXPECT_EQ(loggingLevel(), 2);
    EXPECT_TRUE(isLoggingEnabled());

    // Internal mode turns on logging and beta mode without raising the level, so isLoggingEnabled
    // can be true at level 0. The device list needs both internal mode and its own setting.
    settings->remove("logging");
    settings->setValue("internal", true);
    EXPECT_EQ(loggingLevel(), 0);
    EXPECT_TRUE(isLoggingEnabled());
    EXPECT_TRUE(isBetaModeEnabled());
    EXPECT_FALSE(isDebugDeviceListEnabled());
    settings->setValue("debugDeviceList", true);
    EXPECT_TRUE(isDebugDeviceListEnabled());
    settings->setValue("internal", false);
    EXPECT_FALSE(isDebugDeviceListEnabled());
}

// Works out the code separately from the function under test: the first 10 hex digits of the
// SHA-256 of key, slash and application version. The same key therefore gives another code in
// another version.
QString expectedBetaCode(const QString& key)
{
    const QByteArray material = (key + "/" + QCoreApplication::applicationVersion()).toUtf8();
    return QString::fromStdString(
        juce::SHA256(material.constData(), size_t(material.size())).toHexString().substring(0, 10).toStdString());
}

TEST_F(WorkspaceSettingsTest, BetaModeNeedsTheCodeOfTheConfiguredKey)
{
    const QString code = expectedBetaCode(WorkspaceSettings::defaultValue("betamodeKey").toString());
    ASSERT_EQ(code.size(), 10);
    EXPECT_TRUE(checkBetaModeCode(code));
    EXPECT_TRUE(checkBetaModeCode(code.toUpper()));
    EXPECT_FALSE(checkBetaModeCode(code.left(9)));
    EXPECT_FALSE(checkBetaModeCode(QString()));

    settings->setValue("betamode", "0123456789");
    EXPECT_FALSE(isBetaModeEnabled());
    settings->setValue("betamode", code);
    EXPECT_TRUE(isBetaModeEnabled());

    // The stored code is checked against the current key, so a new key ends beta mode although
    // betamode itself is unchanged.
    settings->setValue("betamodeKey", "another site key");
    EXPECT_FALSE(isBetaModeEnabled());
    EXPECT_TRUE(checkBetaModeCode(expectedBetaCode("another site key")));
}

TEST(VersionTexts, CompareAndParse)
{
    // The result is positive when the second version is newer. The first differing part gives the
    // difference, so "3" against "2.99" is 2 - 3 = -1. A missing part ranks below a 0 that is
    // present, and "x" counts as 0.
    struct Case {
        const char* first;
        const char* second;
        int expected;
    };
    for (const Case& c : {Case{"2.12.0", "2.12.1", 1}, Case{"2.12", "2.12.0", 1}, Case{"3", "2.99", -1},
                          Case{"2.12.0.78", "2.12.0.78", 0}, Case{"1.x.2", "1.0.2", 0}, Case{"1.2.0", "1.2", -1},
                          // Parts beyond the int range still order, and the result stays an int.
                          Case{"2", "99999999999", std::numeric_limits<int>::max()},
                          Case{"-2147483648", "2147483647", std::numeric_limits<int>::max()},
                          Case{"2147483647", "-2147483648", -std::numeric_limits<int>::max()}})
        EXPECT_EQ(compareVersions(c.first, c.second), c.expected) << c.first << " vs " << c.second;

    // An empty part becomes 0, but a part with a letter voids the whole result, unlike in
    // compareVersions. An empty text gives no numbers, not a single 0.
    EXPECT_EQ(parseVersionNumbers("2.12.0.78"), (std::vector<unsigned>{2, 12, 0, 78}));
    EXPECT_EQ(parseVersionNumbers("2..1"), (std::vector<unsigned>{2, 0, 1}));
    EXPECT_EQ(parseVersionNumbers("3."), (std::vector<unsigned>{3, 0}));
    EXPECT_TRUE(parseVersionNumbers("2.a").empty());
    EXPECT_TRUE(parseVersionNumbers("").empty());
}

TEST_F(WorkspaceSettingsTest, WindowsThemeComesFromTheRegistry)
{
    const QString path = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    win::writeRegistryDword(win::RegistryRoot::CurrentUser, path, "AppsUseLightTheme", 0);
    EXPECT_FALSE(isWindowsLightTheme());
    win::writeRegistryDword(win::RegistryRoot::CurrentUser, path, "AppsUseLightTheme", 2);
    EXPECT_FALSE(isWindowsLightTheme());
    win::writeRegistryDword(win::RegistryRoot::CurrentUser, path, "AppsUseLightTheme", 1);
    EXPECT_TRUE(isWindowsLightTheme());

    // With the value missing, light is assumed and the failure is reported on stderr; 2 is the
    // Windows error code for something not found.
    win::deleteRegistryValue(win::RegistryRoot::CurrentUser, path, "AppsUseLightTheme");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(isWindowsLightTheme());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: accessing AppsUseLightTheme key failed: 2\n");
    win::writeRegistryDword(win::RegistryRoot::CurrentUser, path, "AppsUseLightTheme", 1);
}

TEST(ScreenDpi, ScalesByTheStoredLogicalDpi)
{
    const int saved = screenLogicalDpi;
    // 144 / 96 gives the factor 1.5, so 3 becomes 4.5 and -3 becomes -4.5, which round away from
    // zero. Because dpiScale keeps its first factor, these results need it not to have been called
    // earlier in the process under another DPI.
    screenLogicalDpi = 144;
    EXPECT_DOUBLE_EQ(dpiScale(10.0), 15.0);
    EXPECT_EQ(dpiScaleRounded(3.0), 5);
    EXPECT_EQ(dpiScaleRounded(-3.0), -5);
    EXPECT_EQ(scalePointToScreen(QPointF(96, 48)), QPointF(144, 72));
    EXPECT_EQ(scalePointFromScreen(QPointF(144, 72)), QPointF(96, 48));
    // The point scalings follow the stored DPI on every call; dpiScale keeps its first factor.
    screenLogicalDpi = 96;
    EXPECT_EQ(scalePointToScreen(QPointF(96, 48)), QPointF(96, 48));
    EXPECT_DOUBLE_EQ(dpiScale(10.0), 15.0);
    screenLogicalDpi = saved;
}

} // namespace
