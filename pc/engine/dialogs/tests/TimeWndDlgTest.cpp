/*
 * Drives the time window dialog through its controls and checks the window curve behind it, the
 * titles and the exported tap file. Each test builds its own fixture, whose model holds a short
 * impulse and a window curve computed from it. The dialog is opened through the curve's own edit
 * call, so the same link is tested that a user takes. Messages, warnings and file requests land in
 * a recorder instead of on screen, and the tests compare its lists exactly.
 */
#include "RecordingDialogs.h"

#include "engine/FFT.h"
#include "engine/Model.h"
#include "engine/TimeWindow.h"
#include "engine/dialogs/TimeWndDlg.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr double rate = 48000.0;
constexpr int recordLength = 1024;

// Runs from 0 to 24000 Hz in steps of 48000 / 1024 = 46.875 Hz, which makes 512 steps and 513
// points, the half spectrum of a 1024-sample record.
SweepDef Spectrum()
{
    return SweepDef(0.0, rate / 2.0, 0.0, SweepDef::Linear, rate / recordLength);
}

// A document with a measured impulse under key 1 and a Hann window of it.
struct WindowFixture {
    WindowFixture()
        : scope(Spectrum())
        , model(20.0, 50.0, 101325.0, Spectrum())
    {
        // The last sample lies at 1023 / 48000 s, not 1024 / 48000, because the record counts from
        // zero.
        XferFxn impulse(SweepDef(0.0, (recordLength - 1) / rate, 0.0, SweepDef::Linear, 1.0 / rate));
        for (int i = 0; i < 8; ++i)
            impulse.At(i) = ecomplex(1.0 / (i + 1), 0.0);
        CFFT::Shared().ImpulseToFrequency(impulse);
        model.AddCurve(new XferFxnDisplay(impulse), nullptr, 1);
        window = new XF_TWnd;
        model.AddCurve(window, nullptr, 2);
        // "#1" refers to the curve by its key, so the impulse is added first and the recalculation
        // waits until formula, type and width are set.
        window->SetFormula("#1");
        window->m_nTWndType = XF_TWnd::windowHann;
        window->m_dTWidth = 8.0;
        model.RecalcAll(true);
    }
    // Opens the dialog on first use and hands back the same one afterwards. A test that needs
    // other starting settings changes the window before its first call.
    CTimeWndDlg& Dialog()
    {
        if (!window->m_pDialog)
            window->Edit(2);
        return *dynamic_cast<CTimeWndDlg*>(window->m_pDialog);
    }

    RecordingDialogs dialogs;
    // Members are built in this order and destroyed in reverse, so the recorder and the default
    // sweep are in place before the model and outlast it.
    ScopedDefaultSweep scope;
    XF_Model model;
    XF_TWnd* window;
};

}

TEST(TimeWndDlg, EditTitlesTheWindowAndShowsTheCurve)
{
    WindowFixture f;
    f.window->description.clear();
    ASSERT_EQ(f.window->Edit(2), 1);
    CTimeWndDlg& dialog = f.Dialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Time Window #2");
    EXPECT_EQ(dialog.Text(CTimeWndDlg::idFormula), "#1");
    EXPECT_EQ(dialog.Text(CTimeWndDlg::idWidth), "8");
    Shoot(dialog, QStringLiteral("time-window"));
    f.window->description = "Sub FIR";
    f.window->Edit(2);
    EXPECT_EQ(dialog.windowTitle(), "#2: Sub FIR");
    EXPECT_EQ(dialog.Text(CTimeWndDlg::idDescription), "Sub FIR");
    // Key 0 wins over the description: the curve is still called "Sub FIR" here, yet the title is
    // that of a new window.
    f.window->Edit(0);
    EXPECT_EQ(dialog.windowTitle(), "New Time Window");
    f.model.SetAccessLevel(98);
    EXPECT_EQ(f.window->Edit(2), -1);
}

TEST(TimeWndDlg, OnlyTukeyHasTapers)
{
    WindowFixture f;
    CTimeWndDlg& dialog = f.Dialog();
    auto* types = dialog.Item<QComboBox>(CTimeWndDlg::idType);
    ASSERT_EQ(types->count(), 8);
    for (int type = 0; type < types->count(); ++type) {
        types->setCurrentIndex(type);
        // The position in the list is itself the stored type number, so reordering the entries
        // would change the meaning of the setting.
        EXPECT_EQ(f.window->m_nTWndType, type);
        for (int control :
            {CTimeWndDlg::idHeadTaper, CTimeWndDlg::idHeadSpin, CTimeWndDlg::idTailTaper, CTimeWndDlg::idTailSpin})
            EXPECT_EQ(dialog.Item(control)->isEnabled(), types->itemText(type) == "Tukey") << type;
    }
}

TEST(TimeWndDlg, SpinsAndEditsMoveTheSettings)
{
    WindowFixture f;
    f.window->m_nTWndType = XF_TWnd::windowTukey;
    f.window->m_dHeadTaper = 60.0;
    f.window->m_dTailTaper = 50.0;
    CTimeWndDlg& dialog = f.Dialog();
    // Pressing -1 raises the value. The head goes from 60 to 65, and the tail drops from 50 to 35
    // because the two may not exceed 100 together.
    dynamic_cast<SpinButton*>(dialog.Item(CTimeWndDlg::idHeadSpin))->Press(-1);
    EXPECT_EQ(f.window->m_dHeadTaper, 65.0);
    EXPECT_EQ(f.window->m_dTailTaper, 35.0);

    const int revision = f.window->revision;
    Type(dialog, CTimeWndDlg::idWidth, "12.3456789");
    // The field cuts the number rather than rounding it, which would end in 8, while the curve
    // keeps all the digits typed.
    EXPECT_EQ(dialog.Text(CTimeWndDlg::idWidth), "12.34567");
    EXPECT_EQ(f.window->m_dTWidth, 12.3456789);
    EXPECT_GT(f.window->revision, revision);

    // One press scales the width by the square root of two, here to about 17.459, and the opposite
    // press divides it back. The tolerance allows for rounding on the way.
    dynamic_cast<SpinButton*>(dialog.Item(CTimeWndDlg::idWidthSpin))->Press(-1);
    EXPECT_NEAR(f.window->m_dTWidth, 12.3456789 * std::sqrt(2.0), 1e-12);
    dynamic_cast<SpinButton*>(dialog.Item(CTimeWndDlg::idWidthSpin))->Press(1);
    EXPECT_NEAR(f.window->m_dTWidth, 12.3456789, 1e-12);

    // The expected shift is 1000 samples at 48000 Hz, about 20.8 ms. The assertion first pins the
    // curve's top frequency at half that rate.
    ASSERT_EQ(f.window->m_XferFxn.Sweep().m_StopF, 24000.0);
    dynamic_cast<SpinButton*>(dialog.Item(CTimeWndDlg::idT0Spin))->Press(-1);
    EXPECT_NEAR(f.window->m_dT0, 1000.0 / 48000.0, 1e-15);

    // Out of range or not a number: refused, nothing moves.
    Type(dialog, CTimeWndDlg::idSamplingFreq, "200000");
    Type(dialog, CTimeWndDlg::idTailTaper, "-1");
    Type(dialog, CTimeWndDlg::idT0, "soon");
    EXPECT_EQ(f.window->m_dSamplingFreq, 48000.0);
    EXPECT_EQ(f.window->m_dTailTaper, 35.0);
    // The comparison covers order and count, so it also proves that the accepted entries above
    // raised no message.
    EXPECT_EQ(f.dialogs.messages,
        (QStringList{"Please enter a number between 0 and 192000.", "Please enter a number between 0 and 100.",
            "Please enter a number."}));
}

TEST(TimeWndDlg, AnUnresolvedFormulaWarnsAndKeepsTheWindow)
{
    WindowFixture f;
    CTimeWndDlg& dialog = f.Dialog();
    // Only placed in the field, not yet applied. The failed formula must hold this pending width
    // back too, so the curve stays at 8.
    dialog.Item<QLineEdit>(CTimeWndDlg::idWidth)->setText("4");
    Type(dialog, CTimeWndDlg::idFormula, "#9");
    EXPECT_EQ(f.dialogs.warnings, QStringList{"Invalid curve reference"});
    EXPECT_EQ(f.window->m_dTWidth, 8.0);

    Type(dialog, CTimeWndDlg::idDescription, "FIR 1");
    EXPECT_EQ(f.window->description, "FIR 1");

    dialog.Item<QAbstractButton>(CTimeWndDlg::idOnline)->click();
    EXPECT_FALSE(f.window->m_bOnline);
    EXPECT_FALSE(dialog.Item<QAbstractButton>(CTimeWndDlg::idOnline)->isChecked());
    // The description edit and the click add just one warning between them.
    EXPECT_EQ(f.dialogs.warnings.size(), 2);
}

TEST(TimeWndDlg, TheTedExportWritesTheTapsOverTheDialogsWidth)
{
    WindowFixture f;
    CTimeWndDlg& dialog = f.Dialog();
    dialog.width = 2.0;
    QTemporaryDir folder;
    const QString path = folder.filePath("FIR.ted");

    // The recorder has no file name to give yet, so the request is logged and nothing is written.
    dialog.OnTedExport();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_FALSE(f.dialogs.asked[0].open);
    EXPECT_EQ(f.dialogs.asked[0].extension, "ted");
    EXPECT_EQ(f.dialogs.asked[0].fileName, "FIR.ted");

    f.dialogs.fileName = path;
    dialog.OnTedExport();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    std::string expected = f.window->WindowTapsText(2.0);
    ASSERT_FALSE(expected.empty());
    // Shows that the width of 2 matters; otherwise an export that ignored it would pass as well.
    EXPECT_NE(expected, f.window->WindowTapsText());
    // A copy, because replacing works in place and the original bytes are counted next. Together
    // the two checks demand that every line feed has its carriage return and that no carriage
    // return stands alone.
    QByteArray plain = written;
    EXPECT_EQ(plain.replace("\r\n", "\n").count('\r'), 0);
    EXPECT_EQ(written.count('\n'), written.count("\r\n"));
    EXPECT_EQ(QString::fromLatin1(written).remove('\r'), QString::fromStdString(expected).remove('\r'));
    EXPECT_TRUE(f.dialogs.warnings.isEmpty());

    // The folder "missing" does not exist, so the file cannot be created, and the warning has to
    // carry the path.
    f.dialogs.fileName = folder.filePath("missing/FIR.ted");
    dialog.OnTedExport();
    ASSERT_EQ(f.dialogs.warnings.size(), 1);
    EXPECT_TRUE(f.dialogs.warnings[0].contains("missing/FIR.ted"));
}
