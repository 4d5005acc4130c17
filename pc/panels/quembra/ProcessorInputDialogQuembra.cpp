/*
 * Fills the dialog with two fixed lines of text.
 */
#include "panels/quembra/ProcessorInputDialogQuembra.h"

#include "devices/quembra/QuembraProcessor.h"

#include <QGridLayout>
#include <QLabel>

namespace zok::processor_ui {

ProcessorInputDialogQuembra::ProcessorInputDialogQuembra(QuembraProcessor* quembra, QWidget* parent)
    : ProcessorInputDialog(parent)
    , processor(quembra)
{
    auto* cells = new QGridLayout;
    cells->addWidget(new QLabel(tr("Nothing to see here."), this), 0, 1);
    cells->addWidget(new QLabel(tr("Move along."), this), 1, 1);
    setLayout(cells);
    // Comes last, so isBuilding() answers true until the constructor has set up the layout.
    building = false;
}

} // namespace zok::processor_ui
