#include "win/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString personalize = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");

TEST(Registry, StartsWithTheLightThemeOfADefaultInstallation)
{
    std::uint32_t value = 7;
    ASSERT_EQ(win::readRegistryDword(win::RegistryRoot::CurrentUser, personalize, "AppsUseLightTheme", value),
              win::errorSuccess);
    EXPECT_EQ(value, 1u);
}

TEST(Registry, ValuesCanBePresetChangedAndRemoved)
{
    const QString path = QStringLiteral("Software\\Test");
    std::uint32_t value = 7;
    win::writeRegistryDword(win::RegistryRoot::CurrentUser, path, "Answer", 42);
    ASSERT_EQ(win::readRegistryDword(win::RegistryRoot::CurrentUser, "SOFTWARE\\test", "answer", value),
              win::errorSuccess);
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(win::readRegistryDword(win::RegistryRoot::LocalMachine, path, "Answer", value), win::errorFileNotFound);

    win::writeRegistryString(win::RegistryRoot::CurrentUser, path, "Answer", "text");
    EXPECT_EQ(win::readRegistryDword(win::RegistryRoot::CurrentUser, path, "Answer", value),
              win::errorUnsupportedType);

    win::deleteRegistryValue(win::RegistryRoot::CurrentUser, path, "Answer");
    EXPECT_EQ(win::readRegistryDword(win::RegistryRoot::CurrentUser, path, "Answer", value), win::errorFileNotFound);
}

TEST(Registry, TextsReadBackAndNumbersAreNotTexts)
{
    const QString path = QStringLiteral("SOFTWARE\\Texts");
    QString text = QStringLiteral("untouched");
    EXPECT_EQ(win::readRegistryString(win::RegistryRoot::LocalMachine, path, "Folder", text), win::errorFileNotFound);
    win::writeRegistryString(win::RegistryRoot::LocalMachine, path, "Folder", "C:\\Data");
    ASSERT_EQ(win::readRegistryString(win::RegistryRoot::LocalMachine, "software\\texts", "FOLDER", text),
              win::errorSuccess);
    EXPECT_EQ(text, "C:\\Data");

    win::writeRegistryDword(win::RegistryRoot::LocalMachine, path, "Folder", 3);
    text = QStringLiteral("untouched");
    EXPECT_EQ(win::readRegistryString(win::RegistryRoot::LocalMachine, path, "Folder", text),
              win::errorUnsupportedType);
    EXPECT_EQ(text, "untouched");
    win::deleteRegistryValue(win::RegistryRoot::LocalMachine, path, "Folder");
}

} // namespace

TEST(Registry, TheSettingsFileAddsTheValuesItCanRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("registry.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\FileTest": {
            "Model Files": "/opt/models", "Count": 7, "List": ["a", "b"],
            "Negative": -1, "Fraction": 1.5, "Huge": 4294967296, "Mixed": ["a", 1], "Object": {}
        },
        "hkey_local_machine\\SOFTWARE\\FileTest": {"Lower": "x"},
        "HKEY_LOCAL_MACHINE": {"RootOnly": "x"},
        "HKEY_CURRENT_USER\\SOFTWARE\\FileTest": 5
    })");
    file.close();
    ASSERT_TRUE(win::loadRegistryFile(path));

    const QString sub = QStringLiteral("SOFTWARE\\FileTest");
    QString text;
    std::uint32_t number = 0;
    EXPECT_EQ(win::readRegistryString(win::RegistryRoot::LocalMachine, sub, "Model Files", text), win::errorSuccess);
    EXPECT_EQ(text, "/opt/models");
    EXPECT_EQ(win::readRegistryDword(win::RegistryRoot::LocalMachine, sub, "Count", number), win::errorSuccess);
    EXPECT_EQ(number, 7u);
    std::uint32_t type = 0;
    QByteArray data;
    EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, sub}, "List", type, data), win::errorSuccess);
    EXPECT_EQ(type, win::regMultiSz);
    EXPECT_EQ(data, QByteArray("a\0b\0\0", 5));
    for (const char* name : {"Negative", "Fraction", "Huge", "Mixed", "Object", "Lower", "RootOnly"})
        EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, sub}, name, type, data),
            win::errorFileNotFound)
            << name;

    // A damaged file adds nothing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\FileTest": {"Damaged": "x")");
    file.close();
    EXPECT_FALSE(win::loadRegistryFile(path));
    EXPECT_FALSE(win::loadRegistryFile(dir.filePath("missing.json")));
    EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, sub}, "Damaged", type, data),
        win::errorFileNotFound);
}
