#pragma once

#include "engine/dialogs/EngineDialog.h"

class XF_Optimizer;

// The progress window of an optimiser run: the score and a stop button. A run
// holds the program's thread; while it lasts this window is the only one that
// takes input (it is application-modal), and every score it shows lets the
// event loop deliver what came in, so a press of the stop button reaches the
// run and no edit of the document can happen in between.
class COptimizingDlg : public EngineDialog
{
public:
    static constexpr int templateId = 170;
    static constexpr int idScore = 1135;
    static constexpr int idStop = 1133;

    COptimizingDlg();

    // Shows the score and lets the stop button's press arrive.
    void ShowScore(const QString& score);
    // Shown for a run, alone in taking input, or back to a plain window after it.
    void BeginRun();
    void EndRun();
    void OnStop();
    // Closing the window or Escape stops the run as the button does.
    void OnCancel() override { OnStop(); }

    QString scoreText;
    // Not owned.
    XF_Optimizer* optimizer = nullptr;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
