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

namespace {

// Whether the settings file of that text, in a folder of its own, loads.
bool LoadsAsSettingsFile(const QByteArray& text)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("registry.json"));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return win::loadRegistryFile(file.fileName());
}

} // namespace

TEST(Registry, AKeyTheFileRepeatsKeepsItsLastValue)
{
    // The leak checker of the sanitizer builds reports any value of a repeated key left behind.
    ASSERT_TRUE(LoadsAsSettingsFile(R"({
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Repeated": {"First": "x", "List": ["a"], "Count": {"n": 1}},
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Repeated": {"List": ["b", "c"], "List": ["d"], "Count": 3, "Count": [1]},
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Other": [{"a": {}}, {"a": [], "a": "\u00e9\ud83d\ude00"}],
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Other": {"Name": "\u00e9\ud83d\ude00", "Next": "\t\"x\"", "N": 1E+2}
    })"));

    const QString sub = QStringLiteral("SOFTWARE\\Repeated");
    std::uint32_t type = 0;
    QByteArray data;
    EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, sub}, "First", type, data),
        win::errorFileNotFound);
    EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, sub}, "List", type, data), win::errorSuccess);
    EXPECT_EQ(data, QByteArray("d\0\0", 3));
    EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, sub}, "Count", type, data),
        win::errorFileNotFound);
    QString text;
    ASSERT_EQ(win::readRegistryString(win::RegistryRoot::LocalMachine, "SOFTWARE\\Other", "Name", text),
        win::errorSuccess);
    EXPECT_EQ(text, QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80"));
    ASSERT_EQ(win::readRegistryString(win::RegistryRoot::LocalMachine, "SOFTWARE\\Other", "Next", text),
        win::errorSuccess);
    EXPECT_EQ(text, "\t\"x\"");
    std::uint32_t number = 0;
    ASSERT_EQ(win::readRegistryDword(win::RegistryRoot::LocalMachine, "SOFTWARE\\Other", "N", number),
        win::errorSuccess);
    EXPECT_EQ(number, 100u);
}

TEST(Registry, AFileThatIsNotOneObjectAddsNothing)
{
    const char* texts[] = {
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x"}} x)",
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x",}})",
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x", "W": 1e999}})",
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x", "W": "\u12"}})",
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x", "W": "\u 123"}})",
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x", "W": "\u+123"}})",
        "{\"HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Refused\": {\"V\": \"x\", \"W\": \"\xff\"}}",
        R"({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused": {"V": "x", "W": tru}})",
        R"(["HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused"])",
    };
    for (const char* text : texts)
        EXPECT_FALSE(LoadsAsSettingsFile(text)) << text;
    const QByteArray deep(100000, '[');
    EXPECT_FALSE(LoadsAsSettingsFile("{\"HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Refused\": {\"V\": \"x\", \"W\": " + deep));
    std::uint32_t type = 0;
    QByteArray data;
    EXPECT_EQ(win::queryRegistryValue({win::RegistryRoot::LocalMachine, "SOFTWARE\\Refused"}, "V", type, data),
        win::errorFileNotFound);
}
