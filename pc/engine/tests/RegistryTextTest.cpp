#include "engine/ModelFilesFolder.h"
#include "engine/RegistryText.h"
#include "win/Registry.h"

#include <gtest/gtest.h>

namespace {

const QString glimno = QStringLiteral("SOFTWARE\\ZOK\\Glimno");

// Takes the value off the store again when the test ends.
struct StoredValue {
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
    EXPECT_EQ(ModelFilesFolder(), "");
    const StoredValue folder(win::RegistryRoot::LocalMachine, glimno, "Model Files");
    win::writeRegistryString(folder.root, folder.subKey, folder.name, "C:\\Program Files\\Glimno\\Models");
    EXPECT_EQ(ModelFilesFolder(), "C:\\Program Files\\Glimno\\Models");
    // Sub-keys are matched in any case.
    win::writeRegistryString(folder.root, "SOFTWARE\\Zok\\Glimno", folder.name, "E:\\Models");
    EXPECT_EQ(ModelFilesFolder(), "E:\\Models");
    win::writeRegistryDword(folder.root, folder.subKey, folder.name, 1);
    EXPECT_EQ(ModelFilesFolder(), "");
}
