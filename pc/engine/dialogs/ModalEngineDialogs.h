/*
 * Implements the EngineDialogs interface with Qt, so that engine code can ask, warn or open
 * windows through the base class once Install has registered the shared instance.
 */
#pragma once

#include "engine/EngineDialogs.h"

// The engine's questions as modal Qt dialogs without a parent window.
class ModalEngineDialogs : public EngineDialogs
{
public:
    // The text goes in as the proposal and is changed only when the answer is Ok.
    int AskString(const QString& title, QString& text) override;
    int ShowWarning(const QString& text) override;
    int ShowMessage(const QString& text) override;
    void ShowBusy(bool busy) override;
    int AskCurveExport(CurveExport& request) override;
    int AskPolarExport(PolarExport& request) override;
    int AskBalloon(BalloonEdit& edit) override;
    int AskArray(ArrayEdit& edit) override;
    int AskFormula(const QString& title, FormulaEdit& edit) override;
    int AskSource(SourceEdit& edit) override;
    // Returns an empty string when the user cancels.
    QString AskFileName(const FileRequest& request) override;
    FilterControlDialog* MakeFilterDialog(CFilterCtrl& control, QWidget* parent) override;
    EngineWindow* MakeFilterEditor(XF_Filter& chain) override;
    OptimizerDialog* MakeOptimizerDialog(XF_Optimizer& optimizer) override;
    EngineWindow* MakeTimeWindowDialog(XF_TWnd& curve) override;
    void RunEaseExport(CEaseFile& file) override;

    // Makes one process-wide instance the engine's dialogs.
    static void Install();
};
