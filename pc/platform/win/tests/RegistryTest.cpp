#include "win/Registry.h"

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
