/*
 * Works the editor for one amplifier and the list dialog that opens it with simulated clicks and
 * keys, then checks their widgets, the rename map and the stored amplifiers. Amplifiers come from
 * two places, the saved settings and the project's list in memory; both outlive a test, so the
 * fixture empties them before and after. The list dialog runs the editor modally, so a test hands
 * its steps to whenModal before the click that opens it. Message boxes are met in the same way, by
 * an AnsweredBoxes object made before the click that raises them.
 */
#include "panels/AddEditAmpDialog.h"
#include "panels/EditAmpsDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/AmplifierSpec.h"
#include "resources/Resources.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "testing/QtTextPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::testing::AnsweredBoxes;
using zok::testing::whenModal;

// The defaults agree with each other: 80 V into 4 ohm is 80 * 80 / 4 = 1600 W.
AmplifierSpec amp(const QString& name, double gain = 30.0, double voltage = 80.0, double power = 1600.0,
                  double impedance = 4.0)
{
    AmplifierSpec spec;
    spec.name = name;
    spec.gain = gain;
    spec.voltage = voltage;
    spec.power = power;
    spec.impedance = impedance;
    return spec;
}

QSettings& settings()
{
    return *WorkspaceSettings::instance()->settings;
}

// The saved amplifiers as the settings file holds them.
QStringList savedNames()
{
    QStringList names;
    // beginReadArray returns the stored size and moves the settings into the array; endArray must
    // follow, or later keys would be looked up inside it.
    const int count = settings().beginReadArray(QStringLiteral("Amplifiers"));
    for (int i = 0; i < count; ++i) {
        settings().setArrayIndex(i);
        names << settings().value(QStringLiteral("name")).toString();
    }
    settings().endArray();
    return names;
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Select-all makes the typed text replace the old value instead of joining it, and Return ends the
// edit as a user would.
void typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class AmplifierDialogs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static void clear()
    {
        removeSavedAmplifiers();
        projectAmplifiers().clear();
    }

    template <class Widget>
    static Widget* control(const QWidget* dialog, const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        // EXPECT stands here because ASSERT can't be used in a function that returns a value; a
        // wrong object name is reported before the caller uses the null.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

class AddEditAmpDialogTest : public AmplifierDialogs
{
};

TEST_F(AddEditAmpDialogTest, ANewAmplifierComputesPowerOrVoltageForTheLoad)
{
    // An empty spec opens the dialog for adding, with 80 V into 4 ohm, which is 1600 W.
    AddEditAmpDialog dialog(nullptr, AmplifierSpec());
    dialog.show();
    auto* gain = control<QDoubleSpinBox>(&dialog, "gainSpin");
    auto* voltage = control<QDoubleSpinBox>(&dialog, "voltageSpin");
    auto* power = control<QDoubleSpinBox>(&dialog, "powerSpin");
    auto* load = control<QComboBox>(&dialog, "impedanceCombo");
    auto* name = control<QLineEdit>(&dialog, "nameEdit");
    auto* ok = control<QPushButton>(&dialog, "okButton");

    EXPECT_EQ(dialog.windowTitle(), "Add an Amplifier");
    EXPECT_EQ(gain->value(), 30.0);
    EXPECT_EQ(voltage->value(), 80.0);
    EXPECT_EQ(load->currentText(), "4 ohm");
    EXPECT_EQ(power->value(), 1600.0);
    EXPECT_TRUE(voltage->isVisible());
    EXPECT_FALSE(power->isVisible());
    EXPECT_FALSE(ok->isEnabled()) << "no name yet";
    saveShot(&dialog, QStringLiteral("add-amplifier"));

    QTest::keyClicks(name, QStringLiteral("Rack"));
    EXPECT_TRUE(ok->isEnabled());
    load->setCurrentIndex(load->findText(QStringLiteral("8 ohm")));
    // In voltage mode the voltage stays and the power follows the load: 80 * 80 / 8 = 800.
    EXPECT_EQ(power->value(), 800.0);

    QTest::mouseClick(control<QRadioButton>(&dialog, "powerRadio"), Qt::LeftButton);
    EXPECT_FALSE(voltage->isVisible());
    EXPECT_TRUE(power->isVisible());
    EXPECT_TRUE(control<QLabel>(&dialog, "powerLabel")->isVisible());
    // In power mode it is the other way round: 1000 W into 16 ohm needs the root of 16000, 126.491
    // V, shown as 126.49.
    load->setCurrentIndex(load->findText(QStringLiteral("16 ohm")));
    typeInto(power, QStringLiteral("1000"));
    EXPECT_EQ(voltage->value(), 126.49);
    saveShot(&dialog, QStringLiteral("add-amplifier-power"));

    const AmplifierSpec spec = dialog.spec();
    EXPECT_EQ(spec.name, "Rack");
    EXPECT_EQ(spec.power, 1000.0);
    EXPECT_EQ(spec.voltage, 126.49);
    EXPECT_EQ(spec.impedance, 16.0);
    EXPECT_EQ(dialog.impedance(), 16.0);

    // An amplifier of no voltage would give the gain check no level to work from.
    typeInto(power, QStringLiteral("0"));
    // The name is still there, so it is the zero voltage computed from 0 W that disables OK. The
    // button needs both a voltage and a name.
    EXPECT_EQ(voltage->value(), 0.0);
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(control<QRadioButton>(&dialog, "voltageRadio"), Qt::LeftButton);
    typeInto(voltage, QStringLiteral("50"));
    EXPECT_TRUE(ok->isEnabled());
    name->clear();
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(AddEditAmpDialogTest, ThePowerShownIsTheVoltageIntoTheChosenLoad)
{
    struct Case
    {
        double impedance;
        double power;
        const char* load;
        double shownPower;
    };
    // A load the list does not offer keeps 4 ohm; the record's own power never shows.
    for (const Case& c : {Case{3.0, 5.0, "4 ohm", 2500.0}, Case{8.0, 5.0, "8 ohm", 1250.0},
                          Case{16.0, 625.0, "16 ohm", 625.0}}) {
        AddEditAmpDialog dialog(nullptr, amp(QStringLiteral("Rack"), 20.0, 100.0, c.power, c.impedance));
        EXPECT_EQ(dialog.windowTitle(), "Edit Amplifier");
        EXPECT_EQ(control<QComboBox>(&dialog, "impedanceCombo")->currentText(), c.load);
        // 100 * 100 / 4 = 2500, by 8 it is 1250 and by 16 it is 625: the figure is computed from
        // voltage and load, so a stored 5 W is replaced.
        EXPECT_EQ(control<QDoubleSpinBox>(&dialog, "powerSpin")->value(), c.shownPower) << c.impedance;
        EXPECT_EQ(control<QDoubleSpinBox>(&dialog, "voltageSpin")->value(), 100.0);
        EXPECT_EQ(control<QDoubleSpinBox>(&dialog, "gainSpin")->value(), 20.0);
    }
}

TEST_F(AddEditAmpDialogTest, ATakenNameIsRefusedAndSelectedForRetyping)
{
    AddEditAmpDialog dialog(nullptr, amp(QStringLiteral("Rack")));
    dialog.setExistingNames({QStringLiteral("Other"), QStringLiteral("rack two")});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* name = control<QLineEdit>(&dialog, "nameEdit");
    auto* ok = control<QPushButton>(&dialog, "okButton");

    name->setText(QStringLiteral("Other"));
    {
        AnsweredBoxes boxes;
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(boxes.titles, QStringList{"Amplifier Name Already Exists"});
        EXPECT_EQ(boxes.texts,
                  QStringList{"The amplifier name you chose already exists. Please choose a different name."});
        EXPECT_EQ(boxes.icons.value(0), QMessageBox::Warning);
    }
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result a dialog starts with, so this shows that the dialog was not
    // accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.focusWidget(), name);
    // The whole name is selected, so the next key typed replaces it.
    EXPECT_EQ(name->selectedText(), "Other");

    // Its own name, and names that differ in case, are free.
    for (const char* free : {"Rack", "other"}) {
        name->setText(QLatin1String(free));
        AnsweredBoxes boxes;
        // An accepted dialog hides itself, so the second round has to show it again. Its result is
        // put back below, or Accepted could be left over from the first round.
        dialog.show();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(boxes.titles.isEmpty()) << free;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << free;
        EXPECT_FALSE(dialog.isVisible());
        dialog.setResult(QDialog::Rejected);
    }
}

class EditAmpsDialogTest : public AmplifierDialogs
{
};

TEST_F(EditAmpsDialogTest, ListsEveryAmplifierAndEnablesEditAndRemoveWithASelection)
{
    saveAmplifier(amp(QStringLiteral("Rack 10"), 32.5, 100.0, 2500.0, 4.0));
    saveAmplifier(amp(QStringLiteral("Rack 2"), 26.0, 56.5685, 400.0, 8.0));
    projectAmplifiers().push_back(amp(QStringLiteral("From project"), 30.0, 40.0, 800.0, 2.0));

    EditAmpsDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Amplifiers");
    auto* list = control<QListWidget>(&dialog, "list");
    // The list is sorted by name with numbers taken as numbers: Rack 2 stands before Rack 10,
    // though it was saved later and plain text order would reverse them.
    EXPECT_EQ(itemTexts(list), QStringList({"From project (30dB, 800W, 2ohm)", "Rack 2 (26dB, 400W, 8ohm)",
                                            "Rack 10 (32.5dB, 2500W, 4ohm)"}));
    // The display text carries the figures, so the bare name is kept as item data.
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).toString(), "Rack 10");
    // Each name maps to itself at first, the project's amplifier included.
    const QMap<QString, QString> unchanged{
        {"From project", "From project"}, {"Rack 2", "Rack 2"}, {"Rack 10", "Rack 10"}};
    EXPECT_EQ(dialog.renames(), unchanged);
    saveShot(&dialog, QStringLiteral("edit-amplifiers"));

    auto* edit = control<QPushButton>(&dialog, "editButton");
    auto* remove = control<QPushButton>(&dialog, "removeButton");
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // An item view takes its mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(EditAmpsDialogTest, ARenameOverwritesItsEntryAndIsReported)
{
    saveAmplifier(amp(QStringLiteral("A")));
    saveAmplifier(amp(QStringLiteral("C")));
    saveAmplifier(amp(QStringLiteral("D")));

    EditAmpsDialog dialog;
    dialog.setGainMaximum(40.0f);
    dialog.show();
    auto* list = control<QListWidget>(&dialog, "list");
    list->setCurrentRow(0);

    double gainMaximum = 0.0;
    QStringList refusals;
    // Registered first because the click below doesn't return until the editor has closed. The
    // steps run inside it: a taken name is refused and the editor stays open, then B is accepted.
    whenModal<AddEditAmpDialog>([&](AddEditAmpDialog* editor) {
        gainMaximum = editor->findChild<QDoubleSpinBox*>("gainSpin")->maximum();
        auto* name = editor->findChild<QLineEdit*>("nameEdit");
        auto* ok = editor->findChild<QPushButton*>("okButton");
        {
            // Another amplifier's name is taken.
            AnsweredBoxes boxes;
            name->setText(QStringLiteral("C"));
            ok->click();
            refusals = boxes.titles;
        }
        name->setText(QStringLiteral("B"));
        typeInto(editor->findChild<QDoubleSpinBox*>("gainSpin"), QStringLiteral("20"));
        ok->click();
    });
    QTest::mouseClick(control<QPushButton>(&dialog, "editButton"), Qt::LeftButton);

    EXPECT_EQ(gainMaximum, 40.0);
    EXPECT_EQ(refusals, QStringList{"Amplifier Name Already Exists"});
    // The key is the name the amplifier had when the list dialog opened, the value its present
    // one.
    EXPECT_EQ(dialog.renames().value("A"), "B");
    EXPECT_EQ(dialog.renames().value("C"), "C");
    EXPECT_EQ(savedNames(), QStringList({"B", "C", "D"})) << "the entry is overwritten in place";
    EXPECT_EQ(amplifierAt(QStringLiteral("B")).gain, 20.0);
    EXPECT_EQ(itemTexts(list),
              QStringList({"B (20dB, 1600W, 4ohm)", "C (30dB, 1600W, 4ohm)", "D (30dB, 1600W, 4ohm)"}));
    EXPECT_FALSE(control<QPushButton>(&dialog, "editButton")->isEnabled()) << "the refilled list has no selection";
}

TEST_F(EditAmpsDialogTest, ARemoveRewritesTheListWithTheProjectAmplifiersAsSaved)
{
    saveAmplifier(amp(QStringLiteral("A")));
    saveAmplifier(amp(QStringLiteral("C"), 24.0));
    projectAmplifiers().push_back(amp(QStringLiteral("P"), 28.0));

    EditAmpsDialog dialog;
    dialog.show();
    auto* list = control<QListWidget>(&dialog, "list");
    list->setCurrentRow(1);
    QTest::mouseClick(control<QPushButton>(&dialog, "removeButton"), Qt::LeftButton);

    // An empty value records a removal; "missing" would mean that the map has no entry for C.
    EXPECT_EQ(dialog.renames().value("C", "missing"), "");
    EXPECT_EQ(dialog.renames().value("A"), "A");
    // The remove writes back everything that is left, so P, until now in the project list, becomes
    // a saved amplifier and leaves that list.
    EXPECT_EQ(savedNames(), QStringList({"A", "P"}));
    EXPECT_TRUE(projectAmplifiers().empty());
    EXPECT_EQ(amplifierAt(QStringLiteral("P")).gain, 28.0);
    EXPECT_EQ(itemTexts(list), QStringList({"A (30dB, 1600W, 4ohm)", "P (28dB, 1600W, 4ohm)"}));
    EXPECT_FALSE(control<QPushButton>(&dialog, "removeButton")->isEnabled());
}

TEST_F(EditAmpsDialogTest, ARemovedProjectAmplifierDoesNotComeBack)
{
    saveAmplifier(amp(QStringLiteral("A")));
    projectAmplifiers().push_back(amp(QStringLiteral("P")));

    EditAmpsDialog dialog;
    auto* list = control<QListWidget>(&dialog, "list");
    list->setCurrentRow(1);
    ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toString(), "P");
    QTest::mouseClick(control<QPushButton>(&dialog, "removeButton"), Qt::LeftButton);

    EXPECT_EQ(dialog.renames().value("P", "missing"), "");
    EXPECT_EQ(savedNames(), QStringList{"A"});
    // The combined list draws on both sources, so P would show up here if it had stayed in the
    // project's.
    EXPECT_EQ(loadAmplifierList().size(), 1u);
    EXPECT_EQ(amplifierAt(QStringLiteral("P")).name, "");
    EXPECT_EQ(EditAmpsDialog().findChild<QListWidget*>("list")->count(), 1) << "the next dialog lists it no more";
}

TEST_F(EditAmpsDialogTest, RemovingTheOnlyAmplifierLeavesAnEmptyList)
{
    saveAmplifier(amp(QStringLiteral("Only")));
    EditAmpsDialog dialog;
    auto* list = control<QListWidget>(&dialog, "list");
    list->setCurrentRow(0);
    QTest::mouseClick(control<QPushButton>(&dialog, "removeButton"), Qt::LeftButton);

    EXPECT_EQ(list->count(), 0);
    // An empty array is opened like any other, so endArray has to close it too.
    EXPECT_EQ(settings().beginReadArray(QStringLiteral("Amplifiers")), 0);
    settings().endArray();
    EXPECT_TRUE(loadAmplifierList().empty());
    EXPECT_EQ(dialog.renames().value("Only", "missing"), "");
}

TEST_F(EditAmpsDialogTest, NumbersAreStoredAndShownWithADecimalPoint)
{
    saveAmplifier(amp(QStringLiteral("Half"), 12.5, 70.75, 625.5, 8.0));
    EditAmpsDialog dialog;
    auto* list = control<QListWidget>(&dialog, "list");
    EXPECT_EQ(itemTexts(list), QStringList{"Half (12.5dB, 625.5W, 8ohm)"});

    // Through the editor, typed as the locale writes them.
    list->setCurrentRow(0);
    whenModal<AddEditAmpDialog>([](AddEditAmpDialog* editor) {
        // The spin box reads its text by the locale, so the number is typed with that locale's
        // decimal sign, be it a comma; the file and the list must still have a point.
        typeInto(editor->findChild<QDoubleSpinBox*>("gainSpin"), QLocale().toString(14.25, 'f', 2));
        editor->findChild<QPushButton*>("okButton")->click();
    });
    QTest::mouseClick(control<QPushButton>(&dialog, "editButton"), Qt::LeftButton);

    // Writes pending changes to disk, since the file is read directly and not through QSettings.
    settings().sync();
    QFile file(settings().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("gain=14.25")) << text.constData();
    EXPECT_TRUE(text.contains("voltage=70.75")) << text.constData();
    const AmplifierSpec read = amplifierAt(QStringLiteral("Half"));
    EXPECT_EQ(read.gain, 14.25);
    EXPECT_EQ(read.voltage, 70.75);
    // 70.75 * 70.75 / 8 = 625.695, shown as 625.7: saving from the editor replaces the stored
    // 625.5 even though the power was not touched.
    EXPECT_EQ(read.power, 625.7) << "the editor shows the voltage's power into 8 ohm";
    EXPECT_EQ(itemTexts(list), QStringList{"Half (14.25dB, 625.7W, 8ohm)"});
}

} // namespace
