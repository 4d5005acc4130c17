/*
 * Checks holdsTypedSettingsValue on raw INI bytes. One test lets QSettings write plain texts and
 * expects no hit; the other feeds handwritten entries in which a single @ opens a typed value,
 * plain or escaped.
 */
#include "core/TypedSettingsValues.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What Qt's writer makes of texts and lists of texts holds no typed value.
TEST(TypedSettingsValues, TextsAndListsAsQtWritesThemHoldNone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("texts.ini");
    {
        // The inner scope destroys the QSettings, which writes its pending changes, before the
        // file is read back.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("empty", QStringList());
        settings.setValue("one", QStringList{"@"});
        settings.setValue("texts", QStringList{QString::fromUtf8("Ctrl+\xc3\x84"), "Ctrl+,", "@Variant(x)", " a ",
                                               "x\"y", "Ctrl+@", "@@"});
        settings.setValue("section/key", "@Rect(1 2 3 4)");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(zok::holdsTypedSettingsValue(text)) << text.toStdString();
}

TEST(TypedSettingsValues, ATypedValueIsSeenHoweverItIsWritten)
{
    // Escapes count as the character they yield: octal 100 and hex 40 are both @, and hex 10040
    // cut to 16 bits is 40 again.
    const char* const typed[] = {
        "[General]\nkey=@Variant(\\0\\0\\0\\x7f)\n",
        "key = @Rect(1 2 3 4)\n",
        "key=Ctrl+O, @Variant(x)\n",
        "key=\"@Variant(x)\"\n",
        "key=\\x40Variant(x)\n",
        "key=\\x0040Variant(x)\n",
        "key=\\x10040Variant(x)\n",
        "key=\\100Variant(x)\n",
        "key=\\@Variant(x)\n",
        "key=\\\n@Variant(x)\n",
        "@Variant(x)",
    };
    for (const char* text : typed)
        EXPECT_TRUE(zok::holdsTypedSettingsValue(text)) << text;
    EXPECT_FALSE(zok::holdsTypedSettingsValue("key=@Invalid()\nother=@@Variant(x), Ctrl+@\n"));
}

} // namespace
