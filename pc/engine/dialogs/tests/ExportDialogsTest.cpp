/*
 * Runs the curve, polar and balloon dialogs from the engine calls that open them, and checks the
 * files, fields and messages that result. Each test queues a zero timer before the blocking call,
 * and the timer's lambda operates the dialog from inside its modal loop. The curve test installs
 * RecordingDialogs, so file prompts are answered from a string while the export dialog itself
 * still opens; the other two use the real message boxes, which MessageSeen reads and closes.
 * Documents and polars come from the shared fixtures.
 */
#include "../../tests/ModelFixtures.h"
#include "../../tests/PolarFixtures.h"

#include "RecordingDialogs.h"

#include "engine/dialogs/BalloonDlg.h"
#include "engine/dialogs/CurveEtxExportDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"
#include "engine/dialogs/PolarEtxExportDlg.h"

#include "engine/Balloon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives null both when no modal widget is open and when the open one is of another type, so
// callers test the result before using it.
template <class Dialog>
Dialog* Shown()
{
    return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
}

// The text and icon of the next message box, which is then closed.
struct MessageSeen {
    // Call this just before the step that opens the box: the timer fires once, in the next event
    // loop to run, and gives up if no message box is on top. The object must live until then,
    // since the lambda holds its address.
    void Watch()
    {
        QTimer::singleShot(0, [this] {
            auto* box = Shown<QMessageBox>();
            if (!box)
                return;
            text = box->text();
            icon = box->icon();
            box->accept();
        });
    }

    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Adds a balloon to the model and fills the balloon's own inner model with one polar per plane.
// The pointer returned is for use while the model lives; nothing here deletes it.
XF_Balloon* BalloonOf(XF_Model& model, const std::vector<double>& planes)
{
    auto* balloon = new XF_Balloon;
    model.AddCurve(balloon);
    for (double plane : planes)
        PolarOf(*balloon->m_pThisModel, plane, EveryTenDegrees(), 1.0);
    return balloon;
}

}

TEST(CurveEtxExportDlg, WritesTheFileWithTheTickedOptions)
{
    RecordingDialogs dialogs;
    const auto model = RoomDocument();
    auto* curve = new XferFxnDisplay(XferFxn(XferFxn(0.5, 0.0), model->StdSweep));
    model->AddCurve(curve);
    QTemporaryDir folder;
    const QString path = folder.filePath("curve.etx");

    bool allUnticked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = Shown<CCurveEtxExportDlg>();
        ASSERT_TRUE(dialog);
        Shoot(*dialog, QStringLiteral("curve-etx-export"));
        // Starts true and is and-ed with each box, so a single ticked box turns it false.
        allUnticked = true;
        for (QCheckBox* box : {dialog->m_pDistanceGain, dialog->m_pAirCorrection, dialog->m_pBandLimit,
                 dialog->m_pLinearGrid, dialog->m_pDelayFreePhase})
            allUnticked = allUnticked && !box->isChecked();
        dialog->m_pLinearGrid->setChecked(true);
        // The file prompt cancelled: the dialog stays.
        dialog->OnOK();
        EXPECT_TRUE(dialog->isVisible());
        dialogs.fileName = path;
        dialog->OnOK();
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(curve->ExportEtx(), 0);
    EXPECT_TRUE(allUnticked);
    // Both OnOK calls asked for a name, the cancelled one included, hence two requests.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].extension, "etx");
    EXPECT_EQ(dialogs.asked[0].fileName, "Curve");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("* SDA\tetx"));
    // The linear grid ticked above shows in the file as LogX "no".
    EXPECT_TRUE(text.contains("* LogX\tno"));
    EXPECT_TRUE(text.contains("* Data\t1201\tLines"));
    file.close();

    // Cancelled: the file stays as it was.
    ASSERT_TRUE(QFile::remove(path));
    QTimer::singleShot(0, [] { Shown<CCurveEtxExportDlg>()->reject(); });
    // Cancelling returns 0 just as a finished export does, so only the missing file tells the two
    // apart.
    EXPECT_EQ(curve->ExportEtx(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PolarEtxExportDlg, StartsAtHomeUntickedAndWritesIntoTheFolder)
{
    ModalEngineDialogs::Install();
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0});
    QTemporaryDir folder;

    QString shownFolder;
    bool allUnticked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = Shown<CPolarEtxExportDlg>();
        ASSERT_TRUE(dialog);
        Shoot(*dialog, QStringLiteral("polar-etx-export"));
        shownFolder = dialog->Folder();
        allUnticked = !dialog->m_pScaleToOneMetre->isChecked() && !dialog->m_pRemoveAirAbsorption->isChecked()
            && !dialog->m_pUsableBand->isChecked();
        // The folder replaces the home directory before accepting, so the test writes only into
        // its temporary folder.
        dialog->SetFolder(folder.path());
        dialog->m_pScaleToOneMetre->setChecked(true);
        dialog->accept();
    });
    EXPECT_EQ(balloon->ExportEtx(), 0);
    EXPECT_EQ(shownFolder, QDir::homePath());
    EXPECT_TRUE(allUnticked);
    EXPECT_TRUE(QFile::exists(folder.filePath("IR090180.etx")));
    EXPECT_TRUE(QFile::exists(folder.filePath("IR180010.etx")));

    // A balloon without its two planes says so in a plain message.
    XF_Balloon* flat = BalloonOf(*model, {0.0});
    MessageSeen message;
    message.Watch();
    EXPECT_EQ(flat->ExportEtx(), 0);
    EXPECT_EQ(message.text, "Two polars were not found\n in this balloon.");
    EXPECT_EQ(message.icon, QMessageBox::NoIcon);
}

TEST(BalloonDlg, EditsTheInterpolationWithTheSourceFields)
{
    ModalEngineDialogs::Install();
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0});

    int shownMethod = -1;
    MessageSeen warning;
    QTimer::singleShot(0, [&] {
        auto* dialog = Shown<CBalloonDlg>();
        ASSERT_TRUE(dialog);
        shownMethod = dialog->balloonMode;
        dialog->Item<QAbstractButton>(CBalloonDlg::idModeSineSquared)->click();
        dialog->Item<QLineEdit>(CDirSourceDlg::idDescription)->setText("#9");
        // Queued from inside the dialog's lambda because the warning opens within OnOK, in a
        // further nested loop that runs this timer.
        warning.Watch();
        dialog->OnOK();
    });
    // The warning does not refuse the edit: Edit returns 1 and the balloon keeps both the new
    // method and the formula "#9".
    EXPECT_EQ(balloon->Edit(0), 1);
    EXPECT_EQ(shownMethod, XF_Balloon::interpolateLinear);
    EXPECT_EQ(balloon->m_nInterpMethod, XF_Balloon::interpolateSineSquared);
    EXPECT_EQ(balloon->Formula, "#9");
    EXPECT_EQ(warning.text, "Invalid curve reference");
    EXPECT_EQ(warning.icon, QMessageBox::Warning);

    QTimer::singleShot(0, [] { Shown<CBalloonDlg>()->reject(); });
    // Here the return value does differ: 0 for a cancel against 1 for an accepted edit, and the
    // method set before stays.
    EXPECT_EQ(balloon->Edit(0), 0);
    EXPECT_EQ(balloon->m_nInterpMethod, XF_Balloon::interpolateSineSquared);
}
