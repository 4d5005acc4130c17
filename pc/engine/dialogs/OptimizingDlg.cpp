/*
 * Shows an optimiser run's score and passes a stop request on as a flag on the optimiser; nothing
 * here ends the run directly.
 */
#include "engine/dialogs/OptimizingDlg.h"

#include "engine/Optimizer.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

COptimizingDlg::COptimizingDlg()
    : EngineDialog(templateId, nullptr)
{
    setWindowTitle(tr("Optimizing"));
    Label(tr("Score"), 0, 0);
    Make<QLineEdit>(idScore, 0, 1)->setReadOnly(true);
    Button(idStop, tr("Stop"), 1, 1);
    OnClicked(idStop, [this] { OnStop(); });
}

void COptimizingDlg::DoDataExchange(DataExchange& dx)
{
    dx.Text(idScore, scoreText);
}

void COptimizingDlg::ShowScore(const QString& score)
{
    UpdateData(true);
    scoreText = score;
    UpdateData(false);
    QCoreApplication::processEvents();
}

void COptimizingDlg::OnStop()
{
    if (optimizer)
        optimizer->stopRequested = true;
    hide();
}

void COptimizingDlg::BeginRun()
{
    // Qt ignores a change of modality on a visible window, so it is hidden first and shown again
    // after.
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
}

void COptimizingDlg::EndRun()
{
    // Read before the hide, so a window already dismissed with the stop button stays hidden.
    const bool shown = isVisible();
    hide();
    setWindowModality(Qt::NonModal);
    setVisible(shown);
}
