/*
 * Writes registry values of several types through the win functions and checks what the engine's
 * readers make of them. GetRegistryText answers with a default where there is no usable text,
 * while ReadRegistryValue and OpenKeyPath report result codes. The registry store is shared by the
 * tests, so a written value is paired with a StoredValue that removes it when the test ends.
 */
#include "engine/ModelFilesFolder.h"
#include "engine/RegistryText.h"
#include "win/Registry.h"
#include "win/Registry.h"

#include <gtest/gtest.h>

namespace {

const QString glimno = QStringLiteral("SOFTWARE\\ZOK\\Glimno");

// Takes the value off the store again when the test ends.
struct StoredValue {
    // Only notes which value to remove; the test writes it afterwards. Constructed before the
    // write, it also cleans up when an assertion ends the test early.
    StoredValue(win::RegistryRoot root, QString subKey, QString name)
        : root(root)
        , subKey(std::move(subKey))
        , name(std::move(name))
    {
    }
    ~StoredValue() { win::deleteRegistryValue(root, subKey, name); }

    win::RegistryRoot root;
    QString subKey;
    QString name;
};

}

TEST(RegistryText, TextsUnderARootNameAndTheDefaultOtherwise)
{
    const StoredValue folder(win::RegistryRoot::CurrentUser, "Software\\Test\\Paths", "Folder");
    win::writeRegistryString(folder.root, folder.subKey, folder.name, "D:\\Work");
    const StoredValue number(win::RegistryRoot::CurrentUser, "Software\\Test\\Paths", "Count");
    win::writeRegistryDword(number.root, number.subKey, number.name, 4);
    const StoredValue empty(win::RegistryRoot::CurrentUser, "Software\\Test\\Paths", "Empty");
    win::writeRegistryString(empty.root, empty.subKey, empty.name, "");

    // Sub-keys and value names match in any case, but the root name has to be in capitals. A
    // number and an empty text count as no text, just like a missing value, and give the default.
    const struct {
        const char* path;
        const char* value;
        const char* text;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Test\\Paths", "Folder", "D:\\Work"},
        {"HKEY_CURRENT_USER\\SOFTWARE\\test\\paths", "folder", "D:\\Work"},
        {"HKEY_LOCAL_MACHINE\\Software\\Test\\Paths", "Folder", "default"},
        {"hkey_current_user\\Software\\Test\\Paths", "Folder", "default"},
        {"HKEY_USERS\\Software\\Test\\Paths", "Folder", "default"},
        {"HKEY_CURRENT_USER", "Folder", "default"},
        {"HKEY_CURRENT_USER\\Software\\Test\\Paths", "Count", "default"},
        {"HKEY_CURRENT_USER\\Software\\Test\\Paths", "Empty", "default"},
        {"HKEY_CURRENT_USER\\Software\\Test\\Paths", "Missing", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRegistryText(c.path, c.value, "default"), c.text) << c.path << " " << c.value;
}

TEST(RegistryText, TheModelFilesFolderIsTheInstallationsTextValue)
{
    // Expects that nothing is stored under this name before the test.
    EXPECT_EQ(ModelFilesFolder(), "");
    const StoredValue folder(win::RegistryRoot::LocalMachine, glimno, "Model Files");
    win::writeRegistryString(folder.root, folder.subKey, folder.name, "C:\\Program Files\\Glimno\\Models");
    EXPECT_EQ(ModelFilesFolder(), "C:\\Program Files\\Glimno\\Models");
    // Sub-keys are matched in any case.
    win::writeRegistryString(folder.root, "SOFTWARE\\Zok\\Glimno", folder.name, "E:\\Models");
    // The write under the other spelling replaced the first text instead of adding a second value,
    // so the one StoredValue above removes it too.
    EXPECT_EQ(ModelFilesFolder(), "E:\\Models");
    // A number under the same name replaces the text, and the folder is empty again.
    win::writeRegistryDword(folder.root, folder.subKey, folder.name, 1);
    EXPECT_EQ(ModelFilesFolder(), "");
}

// The function changes its argument: it returns the first component and leaves the rest without
// the separator. A path of one component is used up and leaves an empty text.
TEST(RegistryValues, SplitKeyPathTakesOffTheFirstComponent)
{
    std::string path = "A\\B\\C";
    EXPECT_EQ(SplitKeyPath(path), "A");
    EXPECT_EQ(path, "B\\C");
    path = "A";
    EXPECT_EQ(SplitKeyPath(path), "A");
    EXPECT_EQ(path, "");
}

TEST(RegistryValues, ValuesReadByTypeAndFailuresByCode)
{
    const QString sub = QStringLiteral("Software\\Test\\Values");
    // The table below keeps pointers into this text, so it has to outlive the cases and stay
    // unchanged.
    const std::string path = "HKEY_CURRENT_USER\\Software\\Test\\Values";
    const StoredValue number(win::RegistryRoot::CurrentUser, sub, "Number");
    win::writeRegistryDword(number.root, sub, number.name, 0x12345678);
    const StoredValue list(win::RegistryRoot::CurrentUser, sub, "List");
    win::writeRegistryMultiString(list.root, sub, list.name, {"first", "second"});
    const StoredValue text(win::RegistryRoot::CurrentUser, sub, "Text");
    win::writeRegistryString(text.root, sub, text.name, "words");

    // A successful read sets both outputs: a number comes with an empty text, a text with the
    // number 0, and a list gives its first entry. A failed read leaves both as they were, here 99
    // and "untouched".
    const struct {
        const char* path;
        const char* value;
        int result;
        std::uint32_t number;
        const char* text;
    } cases[] = {
        {path.c_str(), "Number", 0, 0x12345678, ""},
        {path.c_str(), "List", 0, 0, "first"},
        {path.c_str(), "text", 0, 0, "words"},
        {path.c_str(), "Missing", 87, 99, "untouched"},
        {"hkey_current_user\\Software\\Test\\Values", "Text", registryErrorCannotOpen, 99, "untouched"},
        {"HKEY_CURRENT_USER\\Software\\Test\\NoSuchKey", "Text", registryErrorCannotOpen, 99, "untouched"},
        // A root name alone opens nothing; the read fails on the value.
        {"HKEY_CURRENT_USER", "Text", 87, 99, "untouched"},
    };
    for (const auto& c : cases) {
        // Set anew for every case, so that a result left over from the previous one cannot pass
        // for an untouched output.
        std::uint32_t n = 99;
        std::string t = "untouched";
        EXPECT_EQ(ReadRegistryValue(c.path, c.value, n, t), c.result) << c.path << " " << c.value;
        EXPECT_EQ(n, c.number) << c.value;
        EXPECT_EQ(t, c.text) << c.value;
    }
    // The number was read with an empty text, which GetRegistryText turns into the default.
    EXPECT_EQ(GetRegistryText(path, "Number", "default"), "default");
    EXPECT_EQ(GetRegistryText(path, "List", "default"), "first");
}

TEST(RegistryValues, ReadsCreateNoKeysWhileOpeningWithCreateRightsDoes)
{
    const std::string path = "HKEY_CURRENT_USER\\Software\\Test\\Created\\Deeper";
    std::uint32_t number = 0;
    std::string text;
    EXPECT_EQ(ReadRegistryValue(path, "Any", number, text), registryErrorCannotOpen);
    // The parent is checked too, since a read that created keys would have left it behind.
    EXPECT_FALSE(win::registryKeyExists(win::RegistryRoot::CurrentUser, "Software\\Test\\Created"));

    std::optional<win::RegistryKey> key;
    // A root name alone succeeds but opens no key, so a result of 0 does not mean that the
    // optional holds one.
    EXPECT_EQ(OpenKeyPath("HKEY_LOCAL_MACHINE", key, "", win::keyCreateSubKey), 0);
    EXPECT_FALSE(key);
    EXPECT_EQ(OpenKeyPath("NOT_A_ROOT\\Software", key, "", win::keyCreateSubKey), win::errorInvalidHandle);
    EXPECT_FALSE(key);
    // Creates the missing parent along with the key, as the check in lower case below shows.
    EXPECT_EQ(OpenKeyPath(path, key, "", win::keyCreateSubKey), 0);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->subKey.toStdString(), "Software\\Test\\Created\\Deeper");
    EXPECT_TRUE(win::registryKeyExists(win::RegistryRoot::CurrentUser, "software\\test\\created"));
    // The same read failed on the path before; now that the key exists it fails on the value, with
    // another code.
    EXPECT_EQ(ReadRegistryValue(path, "Any", number, text), registryErrorBadValue);
}
