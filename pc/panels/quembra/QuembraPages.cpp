/*
 * Builds two pages that show just their title: each passes it to TitledPage and adds a stretch to
 * the body to take up the free space.
 */
#include "panels/quembra/QuembraPages.h"

#include "devices/quembra/QuembraProcessor.h"

#include <QBoxLayout>

namespace zok::processor_ui {

InOutSetupWidget::InOutSetupWidget(QuembraProcessor* quembra, QWidget* parent)
    : TitledPage(tr("In/Out"), parent), processor(quembra)
{
    body->addStretch(1);
}

DanteRoutingWidget::DanteRoutingWidget(QuembraProcessor* quembra, QWidget* parent)
    : TitledPage(tr("Dante"), parent), processor(quembra)
{
    body->addStretch(1);
}

} // namespace zok::processor_ui
