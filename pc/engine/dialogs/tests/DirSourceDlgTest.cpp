/*
 * Operates the directional-source and balloon dialogs through their widgets and checks what they
 * show, enable and hand back. Some tests run a dialog modally: a zero-delay timer, queued before
 * the blocking call, finds the active modal window, works its controls and closes it, and captured
 * locals carry what it saw to the checks after the call. Others call Load and then OnInitDialog on
 * a dialog that is never shown and read its members directly. A RecordingDialogs lives through
 * each test, and one test compares the messages it kept.
 */
#include "RecordingDialogs.h"

#include "engine/AcouSource.h"
#include "engine/DirSource.h"
#include "engine/Model.h"
#include "engine/dialogs/BalloonDlg.h"
#include "engine/dialogs/DirSourceDlg.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Null when no modal window is up or it is of another class, so callers assert the result before
// using it.
template <class Dialog> Dialog* ModalShown()
{
    return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
}

bool IsChecked(EngineDialog& dialog, int control)
{
    return dialog.Item<QAbstractButton>(control)->isChecked();
}

// Whether each length field and the unit label beside it are shown or hidden alike.
bool UnitsFollowTheirFields(CDirSourceDlg& dialog)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    for (int field : {CDirSourceDlg::idX, CDirSourceDlg::idY, CDirSourceDlg::idZ, CDirSourceDlg::idDiameter,
             CDirSourceDlg::idWidth, CDirSourceDlg::idHeight}) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(grid->indexOf(dialog.Item(field)), &row, &column, &rows, &columns);
        // The label is looked for one column right of the field's first column. The spans are
        // received but not used, so a field is taken to fill a single column.
        QLayoutItem* item = grid->itemAtPosition(row, column + 1);
        const QWidget* beside = item ? item->widget() : nullptr;
        // isHidden tells whether the widget itself was hidden, whatever its parent's state, and a
        // field with nothing beside it counts as a mismatch.
        if (!beside || beside->isHidden() != dialog.Item(field)->isHidden())
            return false;
    }
    return true;
}

}

TEST(DirSourceDlg, EditsADirectionalSourceOfItsModel)
{
    RecordingDialogs dialogs;
    auto model = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
    auto* source = new XF_DirSource;
    model->AddCurve(source);
    source->SetPosition(XFGL::vector(1, 2, 3));
    const int revision = source->revision;

    QString shownDiameter;
    QString shownAzimuth;
    bool pistonChecked = false;
    // Runs only once Edit has started the dialog's event loop. Capturing by reference works
    // because Edit does not return before the dialog is closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = ModalShown<CDirSourceDlg>();
        ASSERT_TRUE(dialog);
        Shoot(*dialog, QStringLiteral("directional-source"));
        shownDiameter = dialog->Text(CDirSourceDlg::idDiameter);
        shownAzimuth = dialog->Text(CDirSourceDlg::idAzimuth);
        pistonChecked = IsChecked(*dialog, CDirSourceDlg::idPiston);
        dialog->Item<QAbstractButton>(CDirSourceDlg::idRectangle)->click();
        // setText raises no editingFinished, so elevation and description have to reach the source
        // without that signal.
        dialog->Item<QLineEdit>(CDirSourceDlg::idElevation)->setText("90");
        Type(*dialog, CDirSourceDlg::idWidth, "0.5");
        dialog->Item<QLineEdit>(CDirSourceDlg::idDescription)->setText("2");
        dialog->OnOK();
    });
    EXPECT_EQ(source->Edit(1), 1);
    EXPECT_EQ(shownDiameter, "4");
    EXPECT_EQ(shownAzimuth, "0");
    EXPECT_TRUE(pistonChecked);
    EXPECT_EQ(source->loc, XFGL::vector(1, 2, 3));
    EXPECT_NEAR(source->aim.z, 1.0, 1e-12);
    EXPECT_EQ(source->SourceType, 2);
    EXPECT_EQ(source->width, 0.5);
    // The circle of radius r0 has twice the rectangle's area: pi * r0 * r0 = 2 * width * height.
    EXPECT_NEAR(source->r0, std::sqrt(2.0 * 0.5 * source->height / M_PI), 1e-12);
    EXPECT_EQ(source->Formula, "2");
    EXPECT_GT(source->revision, revision);

    // Closing the window without OK has to count as a cancel, for which Edit returns 0.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(source->Edit(1), 0);
}

TEST(DirSourceDlg, LengthsFollowTheUnit)
{
    RecordingDialogs dialogs;
    CDirSourceDlg dialog;
    dialog.Load(XFGL::vector(1, 0, 0), XFGL::vector(1, 0, 0), 0.0, 1, 0.0, 0.0, 0.0, "1", XF_AcouSource::unitFeet);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Text(CDirSourceDlg::idX), "3.28084");
    EXPECT_EQ(dialog.Text(1152), "ft");
    EXPECT_TRUE(IsChecked(dialog, CDirSourceDlg::idFeet));
    dialog.Item<QAbstractButton>(CDirSourceDlg::idInches)->click();
    EXPECT_EQ(dialog.Text(CDirSourceDlg::idX), "39.37008");
    EXPECT_EQ(dialog.Text(1155), "in.");
    EXPECT_FALSE(IsChecked(dialog, CDirSourceDlg::idFeet));
    Type(dialog, CDirSourceDlg::idY, "12");
    // 12 inches divided by 39.37008 inches per metre is about 0.3048; position stays in metres
    // whatever unit is shown.
    EXPECT_NEAR(dialog.position[1], 12.0 / 39.37008, 1e-15);
    Type(dialog, CDirSourceDlg::idY, "20000");
    // The limit applies to the number as typed: 20000 inches is only about 508 metres, yet it is
    // refused and the previous position stays.
    EXPECT_NEAR(dialog.position[1], 12.0 / 39.37008, 1e-15);
    EXPECT_EQ(dialogs.messages, QStringList{"Please enter a number between -10000 and 10000."});
}

TEST(DirSourceDlg, ARectangleGetsTheDiameterOfItsArea)
{
    RecordingDialogs dialogs;
    CDirSourceDlg dialog;
    dialog.Load(XFGL::vector(), XFGL::vector(1, 0, 0), 0.0, 2, 0.1, 0.5, 0.5, "1", 0);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.Item(CDirSourceDlg::idDiameter)->isEnabled());
    EXPECT_TRUE(dialog.Item(CDirSourceDlg::idWidth)->isEnabled());
    Type(dialog, CDirSourceDlg::idHeight, "0.5");
    // Both sides are 0.5, so twice the area is 0.5, the radius sqrt(0.5 / pi) is about 0.399 and
    // the diameter about 0.798.
    EXPECT_NEAR(dialog.diameter, 2.0 * std::sqrt(0.5 / M_PI), 1e-15);
}

TEST(DirSourceDlg, TheTypeDecidesWhatCanBeEdited)
{
    RecordingDialogs dialogs;
    struct Case {
        int type;
        bool piston;
        bool rectangle;
        bool diameter;
        bool sides;
        bool angles;
        bool buttons;
    };
    // Types 2 and 6 both check the rectangle button and open the sides, but 6 locks the buttons.
    // Type 8 leaves the buttons usable with neither checked, 3 leaves just the angles, and 4 locks
    // everything tested here.
    const Case cases[] = {{1, true, false, true, false, true, true}, {2, false, true, false, true, true, true},
        {6, false, true, false, true, true, false}, {3, false, false, false, false, true, false},
        {8, false, false, false, false, true, true}, {4, false, false, false, false, false, false}};
    for (const Case& c : cases) {
        CDirSourceDlg dialog;
        dialog.Load(XFGL::vector(), XFGL::vector(1, 0, 0), 0.0, c.type, 0.1, 0.2, 0.3, "1", 0);
        dialog.OnInitDialog();
        EXPECT_EQ(IsChecked(dialog, CDirSourceDlg::idPiston), c.piston) << c.type;
        EXPECT_EQ(IsChecked(dialog, CDirSourceDlg::idRectangle), c.rectangle) << c.type;
        EXPECT_EQ(dialog.Item(CDirSourceDlg::idDiameter)->isEnabled(), c.diameter) << c.type;
        EXPECT_EQ(dialog.Item(CDirSourceDlg::idWidth)->isEnabled(), c.sides) << c.type;
        EXPECT_EQ(dialog.Item(CDirSourceDlg::idHeight)->isEnabled(), c.sides) << c.type;
        for (int angle : {CDirSourceDlg::idAzimuth, CDirSourceDlg::idRotation, CDirSourceDlg::idElevation})
            EXPECT_EQ(dialog.Item(angle)->isEnabled(), c.angles) << c.type;
        EXPECT_EQ(dialog.Item(CDirSourceDlg::idPiston)->isEnabled(), c.buttons) << c.type;
    }
}

TEST(DirSourceDlg, TheAimComesBackAsAUnitVector)
{
    RecordingDialogs dialogs;
    struct Case {
        XFGL::vector aim;
        const char* azimuth;
        const char* elevation;
        XFGL::vector back;
    };
    // The aims have lengths 1, 2 and 3 and come back with length 1. Straight up has no azimuth of
    // its own, and 0 is expected for it.
    const Case cases[] = {{XFGL::vector(0, 1, 0), "90", "0", XFGL::vector(0, 1, 0)},
        {XFGL::vector(0, 0, 2), "0", "90", XFGL::vector(0, 0, 1)},
        {XFGL::vector(-3, 0, 0), "180", "0", XFGL::vector(-1, 0, 0)}};
    for (const Case& c : cases) {
        XFGL::vector position(1, 2, 3);
        XFGL::vector aim = c.aim;
        double rotation = 0.5;
        int type = 1;
        double r0 = 0.1;
        double width = 0.2;
        double height = 0.3;
        QString description = "1";
        int units = 0;
        QString azimuth;
        QString elevation;
        QTimer::singleShot(0, [&] {
            auto* dialog = ModalShown<CDirSourceDlg>();
            ASSERT_TRUE(dialog);
            azimuth = dialog->Text(CDirSourceDlg::idAzimuth);
            elevation = dialog->Text(CDirSourceDlg::idElevation);
            dialog->OnOK();
        });
        // Nothing is edited, so a plain OK is enough to normalise the aim, while position must
        // return exactly and rotation and r0 within rounding.
        ASSERT_EQ(RunDirSourceDialog(position, aim, rotation, type, r0, width, height, description, units), 1);
        EXPECT_EQ(azimuth, c.azimuth);
        EXPECT_EQ(elevation, c.elevation);
        EXPECT_NEAR(aim.x, c.back.x, 1e-12);
        EXPECT_NEAR(aim.y, c.back.y, 1e-12);
        EXPECT_NEAR(aim.z, c.back.z, 1e-12);
        EXPECT_NEAR(rotation, 0.5, 1e-15);
        EXPECT_NEAR(r0, 0.1, 1e-15);
        EXPECT_EQ(position, XFGL::vector(1, 2, 3));
    }
}

TEST(BalloonDlg, IsTitledAndItsButtonsSetTheMode)
{
    RecordingDialogs dialogs;
    XFGL::vector position;
    XFGL::vector aim(1, 0, 0);
    double rotation = 0.0;
    int mode = 1;
    QString description = "#3";
    int units = 0;
    QString title;
    bool sineSquaredChecked = false;
    bool sizesHidden = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = ModalShown<CBalloonDlg>();
        ASSERT_TRUE(dialog);
        Shoot(*dialog, QStringLiteral("balloon"));
        title = dialog->windowTitle();
        sineSquaredChecked = IsChecked(*dialog, CBalloonDlg::idModeSineSquared);
        // The balloon hides the diameter but keeps control 6008. A unit label left standing beside
        // a hidden length field would fail the last condition.
        sizesHidden = dialog->Item(CDirSourceDlg::idDiameter)->isHidden() && !dialog->Item(6008)->isHidden()
            && UnitsFollowTheirFields(*dialog);
        dialog->Item<QAbstractButton>(CBalloonDlg::idModeLinear)->click();
        EXPECT_FALSE(IsChecked(*dialog, CBalloonDlg::idModeSineSquared));
        EXPECT_EQ(dialog->sourceType, 8);
        dialog->OnOK();
    });
    ASSERT_EQ(RunBalloonDialog(position, aim, rotation, mode, description, units), 1);
    EXPECT_EQ(title, "Polar Response Balloon");
    EXPECT_TRUE(sineSquaredChecked);
    EXPECT_TRUE(sizesHidden);
    EXPECT_EQ(mode, 0);

    // mode is still 0 from the first run, so this one checks the way back to 1.
    QTimer::singleShot(0, [] {
        auto* dialog = ModalShown<CBalloonDlg>();
        ASSERT_TRUE(dialog);
        dialog->Item<QAbstractButton>(CBalloonDlg::idModeSineSquared)->click();
        dialog->OnOK();
    });
    RunBalloonDialog(position, aim, rotation, mode, description, units);
    EXPECT_EQ(mode, 1);
}
