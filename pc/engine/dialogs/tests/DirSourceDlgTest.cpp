#include "engine/dialogs/DirSourceDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/AcouSource.h"
#include "engine/DirSource.h"
#include "engine/Model.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(DirSourceDlg, EditsADirectionalSourceOfItsModel)
{
    ModalEngineDialogs::Install();
    auto model = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
    auto* source = new XF_DirSource;
    model->AddCurve(source);
    source->SetPosition(XFGL::vector(1, 2, 3));
    const int revision = source->revision;

    double shownDiameter = 0.0;
    double shownAzimuth = 1.0;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CDirSourceDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        shownDiameter = dialog->m_pDiameter->value();
        shownAzimuth = dialog->m_pAzimuth->value();
        dialog->m_pElevation->setValue(90.0);
        dialog->m_pSourceType->setValue(2);
        dialog->m_pWidth->setValue(0.5);
        dialog->m_pFormula->setText("2");
        dialog->accept();
    });
    EXPECT_EQ(source->Edit(1), 1);
    EXPECT_EQ(shownDiameter, 4.0);
    EXPECT_EQ(shownAzimuth, 0.0);
    EXPECT_EQ(source->loc, XFGL::vector(1, 2, 3));
    EXPECT_NEAR(source->aim.z, 1.0, 1e-12);
    EXPECT_EQ(source->SourceType, 2);
    EXPECT_EQ(source->r0, 2.0);
    EXPECT_EQ(source->width, 0.5);
    EXPECT_EQ(source->height, XF_DirSource::DefaultFacetSide);
    EXPECT_EQ(source->Formula, "2");
    EXPECT_GT(source->revision, revision);

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(source->Edit(1), 0);
}

TEST(DirSourceDlg, LengthsFollowTheUnit)
{
    EngineDialogs::SourceEdit edit{XFGL::vector(1, 0, 0), XFGL::vector(1, 0, 0), 0.0, false, 0, 0.0, 0.0, 0.0, "1",
        XF_AcouSource::unitMetres};
    CDirSourceDlg dialog(edit);
    EXPECT_TRUE(dialog.m_pDiameter->isHidden());
    dialog.m_pUnits->setCurrentIndex(XF_AcouSource::unitInches);
    EXPECT_NEAR(dialog.m_pX->value(), 39.3701, 1e-4);
    dialog.m_pUnits->setCurrentIndex(XF_AcouSource::unitFeet);
    dialog.m_pY->setValue(1.0);
    const EngineDialogs::SourceEdit entered = dialog.Entered();
    EXPECT_EQ(entered.units, XF_AcouSource::unitFeet);
    EXPECT_NEAR(entered.position.y, 12.0 / 39.37008, 1e-12);
    EXPECT_NEAR(entered.position.x, 1.0, 1e-4);
    EXPECT_EQ(entered.aim, edit.aim);
}
