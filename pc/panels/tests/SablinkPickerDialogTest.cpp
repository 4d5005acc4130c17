/*
 * Checks the Sablink picker from the file name up to the finished choice. The first tests work on
 * SablinkFileNameDetails alone: how a path splits into fields, how the record travels in a list
 * item and how records sort. The fixture's tests then put files into the library folder, construct
 * the dialog over them and go from series to model to Sablink. The files have to be in place
 * before the dialog is constructed. The folder is deleted around each of the fixture's tests, so
 * they start from an empty library.
 */
#include "panels/SablinkPickerDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"
#include "resources/Resources.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using Details = SablinkPickerDialog::SablinkFileNameDetails;

// SetUp() and TearDown() delete this folder with all it holds, so it has to stay inside the
// settings folder of the tests.
QString libraryPath()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()) + QStringLiteral("/sablinks");
}

// The row texts from top to bottom, so that one comparison covers content, count and order.
QStringList texts(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

TEST(SablinkFileNameTest, TheNameGivesEachField)
{
    // One file name and what is expected of it: the separate fields, then the text that
    // displayText() joins from them. An empty string means that the name does not give the field.
    struct Case
    {
        const char* file;
        const char* model;
        const char* enclosures;
        const char* focus;
        const char* amplification;
        const char* addOn;
        const char* revision;
        const char* description;
        const char* text;
    };
    // The first blank ends the model part, so "ZQ3x2" without a blank gives no fields at all. In
    // "ZQ3x2 BI NGF rev A" the x splits model ZQ3 from the count 2; with two counted models the
    // whole part "ZQ3x1+MD9x2" becomes the enclosures text. A model in brackets is an add-on,
    // shown as "+(MD9)" on whichever side it stood. "BIG" is read as BI and leaves "G" as the
    // description, and "revB" without a blank gives no revision.
    const Case cases[] = {
        {"ZQ3x2 BI NGF rev A.sbk2", "ZQ3", "2 enclosures", "legacy focused", "bi-amplified", "", "rev A", "",
         "bi-amplified, 2 enclosures, legacy focused, rev A"},
        {"ZQ3x1+MD9x2 TRI.sbk2", "ZQ3+MD9", "ZQ3x1+MD9x2", "", "tri-amplified", "", "", "",
         "tri-amplified, ZQ3x1+MD9x2"},
        {"ZQ3+(MD9) GF.sbk2", "ZQ3", "", "focused", "", "+(MD9)", "", "", "+(MD9), focused"},
        {"(MD9)+ZQ3x3 QUAD.sbk2", "ZQ3", "3 enclosures", "", "quad-amplified", "+(MD9)", "", "",
         "quad-amplified, 3 enclosures, +(MD9)"},
        {"ZQ3x1 SNGL.sbk2", "ZQ3", "1 enclosure", "", "single-amplified", "", "", "", "single-amplified, 1 enclosure"},
        {"ZQ3 Wide REV c.sbk2", "ZQ3", "", "", "", "", "REV c", "Wide", "Wide, REV c"},
        {"ZQ3 SNGL revB.sbk2", "ZQ3", "", "", "single-amplified", "", "", "", "single-amplified"},
        {"ZQ3 BIG NF.sbk2", "ZQ3", "", "legacy focused", "bi-amplified", "", "", "G", "bi-amplified, G, legacy focused"},
        {"ZQ3x2.sbk2", "", "", "", "", "", "", "", ""},
        // Beyond the table: a lone ")+" keeps its text, a count runs to the end of
        // the model, and a name of one blank gives empty fields.
        {"MD9)+ ZOKF.sbk2", "MD9)+", "MD9)+", "zok focused", "", "", "", "", "MD9)+, zok focused"},
        {"ZQ3x2b  rev_ NFG rev 9.sbk2", "ZQ3", "2b enclosures", "legacy focused", "", "", "rev 9", "", "2b enclosures, legacy focused, rev 9"},
        {" .sbk2", "", "", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // No test writes this file: the fields come from the text of the path alone. The last
        // folder is the series, and the identifier is the series and the file name with its
        // extension.
        const Details details(QStringLiteral("/data/sablinks/S1/") + QLatin1String(c.file));
        EXPECT_EQ(details.absolutePath, QStringLiteral("/data/sablinks/S1/") + QLatin1String(c.file));
        EXPECT_EQ(details.series, "S1");
        EXPECT_EQ(details.identifier, QStringLiteral("S1/") + QLatin1String(c.file));
        EXPECT_EQ(details.model, QLatin1String(c.model)) << c.file;
        EXPECT_EQ(details.enclosures, QLatin1String(c.enclosures)) << c.file;
        EXPECT_EQ(details.focus, QLatin1String(c.focus)) << c.file;
        EXPECT_EQ(details.amplification, QLatin1String(c.amplification)) << c.file;
        EXPECT_EQ(details.addOn, QLatin1String(c.addOn)) << c.file;
        EXPECT_EQ(details.revision, QLatin1String(c.revision)) << c.file;
        EXPECT_EQ(details.description, QLatin1String(c.description)) << c.file;
        // Empty fields are left out together with their comma. Amplification comes first and the
        // revision last, with the focus just before it.
        EXPECT_EQ(details.displayText(), QLatin1String(c.text)) << c.file;
    }
    EXPECT_EQ(Details().displayText(), "");
}

TEST(SablinkFileNameTest, TheRecordTravelsInAListItemUnderItsName)
{
    SablinkPickerDialog dialog;
    // The lookup is by the exact registered name, which here carries the class but no namespace.
    // An unregistered name gives UnknownType.
    EXPECT_NE(QMetaType::type("SablinkPickerDialog::SablinkFileNameDetails"), int(QMetaType::UnknownType));
    QListWidgetItem item;
    item.setData(Qt::UserRole, QVariant::fromValue(Details(QStringLiteral("/x/S2/ZQ3 BI.sbk2"))));
    // value() returns a default record when the stored type does not match, and its empty
    // identifier would fail the next check.
    const auto read = item.data(Qt::UserRole).value<Details>();
    EXPECT_EQ(read.identifier, "S2/ZQ3 BI.sbk2");
    EXPECT_EQ(read.amplification, "bi-amplified");
}

TEST(SablinkFileNameTest, SablinksOfAModelAreOrderedByTheirFields)
{
    // Mixed on purpose, so that neither the input order nor plain text order gives the expected
    // result; plain text would put "x10" before "x2".
    const QStringList names = {"ZQ3x2 TRI.sbk2", "ZQ3x2 BI rev B.sbk2", "ZQ3x2 QUAD.sbk2", "ZQ3x10 BI.sbk2",
                               "ZQ3x2 Wide.sbk2", "ZQ3x2 BI rev A.sbk2", "ZQ3x2 SNGL.sbk2", "ZQ3x2 BI NGF.sbk2"};
    std::vector<Details> records;
    for (const QString& name : names)
        records.emplace_back(QStringLiteral("/l/S1/") + name);
    std::sort(records.begin(), records.end());
    QStringList order;
    for (const Details& record : records)
        order << QFileInfo(record.absolutePath).completeBaseName();
    // Single, none, bi, quad, tri; then 2 enclosures before 10, no focus before one,
    // and rev A before rev B.
    EXPECT_EQ(order, QStringList({"ZQ3x2 SNGL", "ZQ3x2 Wide", "ZQ3x2 BI rev A", "ZQ3x2 BI rev B", "ZQ3x2 BI NGF",
                                  "ZQ3x10 BI", "ZQ3x2 QUAD", "ZQ3x2 TRI"}));

    // Texts that natural order holds equal pass the decision on: the order stays one.
    const Details upper(QStringLiteral("/l/S1/ZQ3 BI.sbk2"));
    // The names differ in the case of the model and in the amplification. Case must not decide: if
    // "ZQ3" sorted before "zq3", the record without amplification could not come before the
    // bi-amplified one below.
    const Details lower(QStringLiteral("/l/S1/zq3 TRI.sbk2"));
    const Details none(QStringLiteral("/l/S1/zq3 Wide.sbk2"));
    EXPECT_TRUE(upper < lower);
    EXPECT_FALSE(lower < upper);
    EXPECT_TRUE(none < upper);
    // std::sort needs a strict order, in which no record is less than itself.
    EXPECT_FALSE(upper < upper);
}

class SablinkPickerDialogTest : public ::testing::Test
{
protected:
    // Runs once, before the first dialog of this suite is constructed.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    // Also removes what an interrupted run left behind. A test that puts no files therefore has no
    // library folder at all.
    void SetUp() override { QDir(libraryPath()).removeRecursively(); }
    void TearDown() override { QDir(libraryPath()).removeRecursively(); }

    // A copy of a fixture, or of the bytes given, at the path below the library.
    static void put(const QString& relative, const char* fixture = "little.sbk2")
    {
        const QString path = libraryPath() + QLatin1Char('/') + relative;
        // QFile::copy() does not create folders, so the series folder has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QFile::copy() does not overwrite, so a test can put a path once. A failed ASSERT leaves
        // this helper but not the test that called it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(SABLINK_TEST_DATA "/") + QLatin1String(fixture), path)) << path.toStdString();
    }
    // Like put(), but with content made from the sample, for tests that care about the texts
    // inside the file.
    static void write(const QString& relative, const zok::testing::SampleSablink& sample)
    {
        const QString path = libraryPath() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(zok::testing::writeSablinkFile(path, zok::testing::sablinkBytes(sample)));
    }

    template <class Widget>
    static Widget* control(const QWidget* dialog, const char* name)
    {
        // Reports a missing control by its object name. EXPECT is used because ASSERT cannot stand
        // in a function that returns a value.
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Picks a row with a real mouse click, so the list's own selection handling runs. The text
    // must match exactly one row. The click goes to the viewport because visualItemRect() is given
    // in viewport coordinates.
    static void choose(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
};

TEST_F(SablinkPickerDialogTest, OnlyTheSeriesFoldersAreRead)
{
    // The copies all have the same content; what counts here is where a file lies and what it is
    // called. Expected to be skipped are the name with a leading dot, the one ending in ".txt",
    // the file in a deeper folder, the one beside the series folders, and the series without a
    // Sablink. The extension counts in any case.
    put(QStringLiteral("M2/ZQ3 BI.sbk2"));
    put(QStringLiteral("M10/ZQ3 BI.sbk2"));
    put(QStringLiteral("M10/ZQ3 TRI.SBK2"));
    put(QStringLiteral("M10/MD9 BI.Sbk2"));
    put(QStringLiteral("M10/.ZQ3 QUAD.sbk2"));
    put(QStringLiteral("M10/ZQ3 SNGL.sbk2.txt"));
    put(QStringLiteral("M10/deeper/MD9 TRI.sbk2"));
    put(QStringLiteral("root ZQ3.sbk2"));
    put(QStringLiteral("Empty/notes.txt"));
    put(QStringLiteral("lower/M2 BI.sbk2"));
    put(QStringLiteral("lower/M10 BI.sbk2"));
    put(QStringLiteral("lower/m3 BI.sbk2"));

    SablinkPickerDialog dialog;
    // Plain order compares character by character: "M10" comes before "M2" because 1 is less than
    // 2, and capitals come before small letters. The models below use natural order, where 2, 3
    // and 10 compare as numbers and case does not matter.
    EXPECT_EQ(dialog.seriesNames(), QStringList({"M10", "M2", "lower"})) << "plain text order";
    EXPECT_EQ(dialog.modelNames(QStringLiteral("M10")), QStringList({"MD9", "ZQ3"}));
    EXPECT_EQ(dialog.modelNames(QStringLiteral("lower")), QStringList({"M2", "m3", "M10"})) << "natural order";
    const std::vector<Details> zq3 = dialog.sablinksOf(QStringLiteral("M10"), QStringLiteral("ZQ3"));
    ASSERT_EQ(zq3.size(), 2u);
    EXPECT_EQ(zq3[0].identifier, "M10/ZQ3 BI.sbk2");
    EXPECT_EQ(zq3[1].identifier, "M10/ZQ3 TRI.SBK2");
    // An unknown model or series gives an empty result.
    EXPECT_TRUE(dialog.sablinksOf(QStringLiteral("M10"), QStringLiteral("XX")).empty());
    EXPECT_TRUE(dialog.sablinksOf(QStringLiteral("Nope"), QStringLiteral("ZQ3")).empty());
    EXPECT_EQ(texts(control<QListWidget>(&dialog, "seriesList")), dialog.seriesNames());
}

TEST_F(SablinkPickerDialogTest, ANameWithoutABlankIsListedUnderAnEmptyModel)
{
    put(QStringLiteral("S1/ZQ3x2.sbk2"));
    SablinkPickerDialog dialog;
    // One entry with empty text, which is not the same as an empty list: the file stays reachable
    // although its name gives no model.
    EXPECT_EQ(dialog.modelNames(QStringLiteral("S1")), QStringList{""});
    choose(control<QListWidget>(&dialog, "seriesList"), QStringLiteral("S1"));
    auto* models = control<QListWidget>(&dialog, "modelList");
    ASSERT_EQ(models->count(), 1);
    models->setCurrentRow(0);
    auto* sablinks = control<QListWidget>(&dialog, "sablinkList");
    ASSERT_EQ(sablinks->count(), 1);
    // The row is there without a text, since none of the fields could be read from the name.
    EXPECT_EQ(sablinks->item(0)->text(), "");
}

TEST_F(SablinkPickerDialogTest, ASeriesThenAModelThenASablinkIsPicked)
{
    // The fixtures matter here: this one has two legs, and "cut.sbk2" below cannot be read.
    put(QStringLiteral("S1/ZQ3x2 BI rev A.sbk2"), "two-legs.sbk2");
    put(QStringLiteral("S1/ZQ3 SNGL.sbk2"), "little.sbk2");
    put(QStringLiteral("S1/ZQ3 QUAD.sbk2"), "cut.sbk2");
    put(QStringLiteral("S1/MD9 BI.sbk2"));
    put(QStringLiteral("S2/MD9 TRI.sbk2"));

    SablinkPickerDialog dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Qt's item views may make their first row current when they get the focus, so the check for
    // no current row needs a window that really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Sablink Picker");
    auto* series = control<QListWidget>(&dialog, "seriesList");
    auto* models = control<QListWidget>(&dialog, "modelList");
    auto* sablinks = control<QListWidget>(&dialog, "sablinkList");
    auto* name = control<QLabel>(&dialog, "nameLabel");
    auto* legs = control<QLabel>(&dialog, "legsLabel");
    auto* ok = control<QPushButton>(&dialog, "okButton");
    EXPECT_EQ(series->currentRow(), -1) << "not even once the list has the focus";
    EXPECT_EQ(models->currentRow(), -1);
    EXPECT_EQ(sablinks->currentRow(), -1);
    EXPECT_EQ(texts(series), QStringList({"S1", "S2"}));
    EXPECT_TRUE(models->count() == 0 && sablinks->count() == 0);
    EXPECT_FALSE(ok->isEnabled());

    choose(series, QStringLiteral("S1"));
    EXPECT_EQ(texts(models), QStringList({"MD9", "ZQ3"}));
    EXPECT_EQ(sablinks->count(), 0);
    choose(models, QStringLiteral("ZQ3"));
    // The order of the records and not of the texts: single, then bi, then quad.
    EXPECT_EQ(texts(sablinks), QStringList({"single-amplified", "bi-amplified, 2 enclosures, rev A", "quad-amplified"}));
    EXPECT_FALSE(ok->isEnabled());

    choose(sablinks, QStringLiteral("bi-amplified, 2 enclosures, rev A"));
    EXPECT_TRUE(ok->isEnabled());
    // Revision B comes from inside the file, while the "rev A" of the list row comes from the file
    // name. The two are independent.
    EXPECT_EQ(name->text(), "<b>Name:</b> Demo cabinet, factory  <b>Revision:</b> B");
    EXPECT_EQ(legs->text(), "<b>2 Legs:</b> LF, HF");
    const auto picked = sablinks->currentItem()->data(Qt::UserRole).value<Details>();
    EXPECT_EQ(picked.identifier, "S1/ZQ3x2 BI rev A.sbk2");
    EXPECT_EQ(picked.absolutePath, libraryPath() + "/S1/ZQ3x2 BI rev A.sbk2");
    saveShot(&dialog, QStringLiteral("sablink-picker"));

    choose(sablinks, QStringLiteral("single-amplified"));
    EXPECT_EQ(legs->text(), "<b>1 Leg:</b> LF");

    // A file that cannot be read shows nothing of itself; the caller's own load reports it.
    choose(sablinks, QStringLiteral("quad-amplified"));
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(legs->text(), "");
    // OK follows the selection and not whether the file could be read.
    EXPECT_TRUE(ok->isEnabled());

    // A new model refills the Sablink list without a selection, so OK goes off and the labels are
    // emptied.
    choose(models, QStringLiteral("MD9"));
    EXPECT_EQ(texts(sablinks), QStringList{"bi-amplified"});
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(name->text(), "");

    // Selects again, so that the change of series has an enabled OK and a filled label to reset.
    sablinks->setCurrentRow(0);
    EXPECT_TRUE(ok->isEnabled());
    choose(series, QStringLiteral("S2"));
    EXPECT_EQ(texts(models), QStringList{"MD9"});
    EXPECT_EQ(sablinks->count(), 0);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(legs->text(), "");

    // Activating a Sablink takes it at once.
    choose(models, QStringLiteral("MD9"));
    int activated = 0;
    QObject::connect(sablinks, &QListWidget::itemActivated, [&] { ++activated; });
    // A double click: the first click, then the second as the window system reports it.
    const QPoint first = sablinks->visualItemRect(sablinks->item(0)).center();
    QTest::mouseClick(sablinks->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(sablinks->viewport(), Qt::LeftButton, {}, first);
    // One activation for the whole sequence: the plain click selects, and the double click
    // activates.
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The choice can still be read from the list after the dialog has closed, which is how a
    // caller gets the picked record.
    EXPECT_EQ(dialog.sablinkList()->currentItem()->data(Qt::UserRole).value<Details>().identifier, "S2/MD9 TRI.sbk2");
}

TEST_F(SablinkPickerDialogTest, TheFilesOwnTextsShowAsTheyAre)
{
    // Name, revision and leg name all carry markup characters. The labels use markup of their own
    // for the bold captions, so the file's texts have to be escaped before they are inserted.
    zok::testing::SampleSablink marked;
    marked.name = "<i>Cab</i> & co";
    marked.notes = "";
    marked.revision = "<";
    marked.legs = {zok::testing::SampleLeg{}, zok::testing::SampleLeg{}};
    marked.legs[0].name = "<b>LF</b>";
    marked.legs[1].name = "HF";
    write(QStringLiteral("S1/ZQ3 BI.sbk2"), marked);

    // The revision stays at the sample's default here; it is the missing name and notes that keep
    // the line empty.
    zok::testing::SampleSablink anonymous;
    anonymous.name = "";
    anonymous.notes = "";
    anonymous.legs.clear();
    write(QStringLiteral("S1/ZQ3 TRI.sbk2"), anonymous);

    // The reverse case: notes stand in for the missing name, and the revision is the empty part.
    zok::testing::SampleSablink notesOnly;
    notesOnly.name = "";
    notesOnly.notes = "only notes";
    notesOnly.revision = "";
    write(QStringLiteral("S1/ZQ3 QUAD.sbk2"), notesOnly);

    SablinkPickerDialog dialog;
    dialog.show();
    choose(control<QListWidget>(&dialog, "seriesList"), QStringLiteral("S1"));
    choose(control<QListWidget>(&dialog, "modelList"), QStringLiteral("ZQ3"));
    auto* sablinks = control<QListWidget>(&dialog, "sablinkList");
    auto* name = control<QLabel>(&dialog, "nameLabel");
    auto* legs = control<QLabel>(&dialog, "legsLabel");

    choose(sablinks, QStringLiteral("bi-amplified"));
    // The bold tags of the captions stay markup, while "<i>" and "&" from the file become entities
    // and show as typed.
    EXPECT_EQ(name->text(), "<b>Name:</b> &lt;i&gt;Cab&lt;/i&gt; &amp; co  <b>Revision:</b> &lt;");
    EXPECT_EQ(legs->text(), "<b>2 Legs:</b> &lt;b&gt;LF&lt;/b&gt;, HF");

    // Without name and notes neither name nor revision shows; without legs no legs.
    choose(sablinks, QStringLiteral("tri-amplified"));
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(legs->text(), "");

    // A file without a revision shows no revision mark.
    choose(sablinks, QStringLiteral("quad-amplified"));
    EXPECT_EQ(name->text(), "<b>Name:</b> only notes");
}

// SetUp() has removed the library folder, so the dialog has to cope with a folder that does not
// exist: the series list is empty and OK stays off.
TEST_F(SablinkPickerDialogTest, WithoutALibraryOnlyCancelWorks)
{
    SablinkPickerDialog dialog;
    EXPECT_TRUE(dialog.seriesNames().isEmpty());
    EXPECT_EQ(control<QListWidget>(&dialog, "seriesList")->count(), 0);
    EXPECT_FALSE(control<QPushButton>(&dialog, "okButton")->isEnabled());
    QTest::mouseClick(control<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
