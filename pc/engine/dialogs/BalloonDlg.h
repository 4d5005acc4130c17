#pragma once

#include "engine/dialogs/DirSourceDlg.h"

// The source dialog cut down for a polar response balloon: place and aim, and
// the interpolation between the balloon's planes on the two shape buttons.
class CBalloonDlg : public CDirSourceDlg
{
public:
    static constexpr int idModeLinear = 1167;
    static constexpr int idModeSineSquared = 1166;

    explicit CBalloonDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void SetBalloonMode(int mode);

    int balloonMode = 0;
};

// Runs the balloon dialog on the arguments, which OK changes: 1 on OK, 0 on Cancel.
int RunBalloonDialog(XFGL::vector& position, XFGL::vector& aim, double& rotation, int& balloonMode,
    QString& description, int& units);
