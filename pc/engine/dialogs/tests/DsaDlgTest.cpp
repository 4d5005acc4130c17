#include "engine/dialogs/DsaDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/Dsa.h"
#include "engine/Model.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

TEST(DsaDlg, OkWritesTheEnteredValuesBackAndCancelNothing)
{
    ModalEngineDialogs::Install();
    auto model = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
    auto* array = new XF_Dsa;
    model->AddCurve(array);

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CDsaDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        shown = dialog->m_pClusterFile->text() == "1A.glo" && dialog->m_pBeamwidth->value() == 60.0;
        dialog->m_pZ->setValue(4.5);
        dialog->m_pBeamMode->setValue(0);
        dialog->m_pFocalDistance->setValue(25.0);
        dialog->m_pFrequencyLimit->setValue(300.0);
        dialog->accept();
    });
    EXPECT_EQ(array->Edit(0), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(array->loc.z, 4.5);
    EXPECT_EQ(array->m_nBeamMode, 0);
    EXPECT_EQ(array->m_dFocalDist, 25.0);
    EXPECT_EQ(array->m_dFreqLimit, 300.0);
    EXPECT_EQ(array->m_sClusterFilename, "1A.glo");

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CDsaDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->m_pBeamwidth->setValue(10.0);
        dialog->reject();
    });
    EXPECT_EQ(array->Edit(0), 0);
    EXPECT_EQ(array->m_dBeamwidth, 60.0);
}

TEST(DsaDlg, AnotherClusterIsReported)
{
    XFGL::vector loc;
    XFGL::vector aim(1, 0, 0);
    double rotation = 0.0;
    int units = 0;
    int beamMode = 1;
    double beamwidth = 60.0;
    double steering = 0.0;
    double asymmetry = 0.0;
    double focal = 10.0;
    std::vector<XFGL::vector> venue;
    QString type = "1A";
    QString file = "1A.glo";
    QString formula = "1";
    double projection = 1.0;
    bool changed = false;
    double maxGain = 15.0;
    double limit = 200.0;
    CDsaDlg dialog;
    QTimer::singleShot(0, [&] {
        dialog.m_pClusterType->setText("2B");
        dialog.m_pClusterFile->setText("2B.glo");
        dialog.m_pFormula->setText("#3");
        dialog.accept();
    });
    EXPECT_EQ(dialog.EditArray(loc, aim, rotation, units, beamMode, beamwidth, steering, asymmetry, focal, venue,
                  type, file, formula, projection, changed, maxGain, limit),
        1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(type, "2B");
    EXPECT_EQ(file, "2B.glo");
    EXPECT_EQ(formula, "#3");
}
