#pragma once

#include <QWidget>

namespace zok {
class Model;
class SplCalcThread;
} // namespace zok

// The frequency-response window of the venue's response points, a window of its
// own beside the main window. This form of it is the window with its title: it
// follows the document and the SPL model it was made for, and draws no curves yet.
class FreqRespWindow : public QWidget
{
    Q_OBJECT

public:
    FreqRespWindow(zok::SplCalcThread* splModel, QWidget* mainWindow);

    zok::Model* model() const { return model_; }
    zok::SplCalcThread* splModel() const { return splModel_; }

public slots:
    void setModel(zok::Model* model);

private:
    zok::SplCalcThread* splModel_;
    zok::Model* model_ = nullptr;
};
