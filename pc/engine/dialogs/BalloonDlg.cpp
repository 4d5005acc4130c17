/*
 * Turns the source dialog into one for a polar response balloon by reusing its two shape buttons
 * for the interpolation mode and hiding the size rows. RunBalloonDialog loads the values, sets the
 * mode, runs the dialog and copies everything back on OK. The base class still does the units,
 * angles and data exchange.
 */
#include "engine/dialogs/BalloonDlg.h"

#include <QAbstractButton>
#include <QLayout>

namespace {

constexpr int balloonSourceType = 8;
constexpr int hiddenForBalloons[] = {1157, 1162, 1151, 6003, 6004, 6005, 1155, 1160, 1165, 6007, 6006};
constexpr int shownForBalloons = 6008;

}

CBalloonDlg::CBalloonDlg(QWidget* parent)
    : CDirSourceDlg(parent)
{
    // The shape buttons choose the interpolation here.
    for (int button : {idModeLinear, idModeSineSquared})
        Item<QAbstractButton>(button)->disconnect(this);
    OnClicked(idModeLinear, [this] { SetBalloonMode(0); });
    OnClicked(idModeSineSquared, [this] { SetBalloonMode(1); });
    Item<QAbstractButton>(idModeLinear)->setText(tr("Linear"));
    Item<QAbstractButton>(idModeSineSquared)->setText(tr("Sine squared"));
}

bool CBalloonDlg::OnInitDialog()
{
    // The base comes first: its SetSourceType unchecks both buttons for type 8, so the mode has to
    // be set after it.
    CDirSourceDlg::OnInitDialog();
    setWindowTitle(tr("Polar Response Balloon"));
    SetBalloonMode(balloonMode);
    for (int control : hiddenForBalloons)
        Item(control)->hide();
    Item(shownForBalloons)->show();
    // Without the rows of the source's size the dialog closes up.
    layout()->activate();
    adjustSize();
    return true;
}

void CBalloonDlg::SetBalloonMode(int mode)
{
    // The buttons are not exclusive by themselves, so both are set here; a mode other than 0 or 1
    // leaves both unchecked.
    balloonMode = mode;
    Item<QAbstractButton>(idModeLinear)->setChecked(mode == 0);
    Item<QAbstractButton>(idModeSineSquared)->setChecked(mode == 1);
}

int RunBalloonDialog(XFGL::vector& position, XFGL::vector& aim, double& rotation, int& balloonMode,
    QString& description, int& units)
{
    CBalloonDlg dialog;
    dialog.Load(position, aim, rotation, balloonSourceType, 0.0, 0.0, 0.0, description, units);
    dialog.balloonMode = balloonMode;
    if (dialog.DoModal() != EngineDialogs::Ok)
        return EngineDialogs::Cancel;
    // Store needs somewhere to put the type and sizes; these locals are dropped.
    int sourceType = balloonSourceType;
    double r0 = 0.0;
    double width = 0.0;
    double height = 0.0;
    dialog.Store(position, aim, rotation, sourceType, r0, width, height, description, units);
    balloonMode = dialog.balloonMode;
    return EngineDialogs::Ok;
}
