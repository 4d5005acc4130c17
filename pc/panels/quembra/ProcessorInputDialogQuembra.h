#pragma once

#include "panels/ProcessorInputDialog.h"

#include <QPointer>

namespace zok {

class QuembraProcessor;

namespace processor_ui {

// The "Input Selection" dialog of a Quembra amplifier, which chooses its inputs on
// the routing tab: two lines of text and no rows; nothing is ever written.
class ProcessorInputDialogQuembra : public ProcessorInputDialog
{
    Q_OBJECT

public:
    ProcessorInputDialogQuembra(QuembraProcessor* processor, QWidget* parent);

    DanteCxnWidget* danteConnectionWidget(int) override { return nullptr; }
    QComboBox* sourceCombo(int) override { return nullptr; }
    bool setChannelParam(int, int, const QVariant&) override { return false; }
    int inputSource(int) override { return 1; }
    bool isBuilding() const { return building; }

private:
    QPointer<QuembraProcessor> processor;
    bool building = true;
};

} // namespace processor_ui
} // namespace zok
