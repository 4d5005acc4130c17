#include "results/FreqRespWindow.h"

FreqRespWindow::FreqRespWindow(zok::SplCalcThread* splModel, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), splModel_(splModel)
{
    setObjectName(QStringLiteral("FreqRespWindow"));
    setWindowTitle(tr("Frequency Response"));
}

void FreqRespWindow::setModel(zok::Model* model)
{
    model_ = model;
}
