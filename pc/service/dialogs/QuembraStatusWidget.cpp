#include "service/dialogs/QuembraStatusWidget.h"

#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraDevice.h"

#include <QHeaderView>

namespace zok {

namespace {

const QString notDecoded = QStringLiteral("--");

} // namespace

QuembraStatusWidget::QuembraStatusWidget(QWidget* parent, QuembraDevice* device)
    : QTableWidget(parent), device(device)
{
    setObjectName(QStringLiteral("quembraStatusWidget"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    buildRows();
    if (device) {
        device->subscribe(payloadId, this, QuembraDevice::Register);
        device->addListener(this);
    }
}

QuembraStatusWidget::~QuembraStatusWidget()
{
    if (device) {
        device->unsubscribe(payloadId, this);
        device->removeListener(this);
    }
}

void QuembraStatusWidget::buildRows()
{
    clear();
    rows.clear();
    definition = device ? device->definitionFile() : nullptr;
    if (!definition)
        return;
    rows = quembraStatusRows(*definition, payloadId);
    if (payloadId < 0)
        return;
    setRowCount(int(rows.size()));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Section"), QStringLiteral("Status Message")});
    for (const QuembraStatusRow& row : rows) {
        setItem(row.row, SectionColumn, new QTableWidgetItem(row.label));
        setItem(row.row, MessageColumn, new QTableWidgetItem(notDecoded));
    }
    horizontalHeader()->setStretchLastSection(true);
}

void QuembraStatusWidget::payloadReceived(int id, const QByteArray& payload)
{
    if (id != payloadId || payloadId < 0 || !definition)
        return;
    for (const QuembraStatusRow& row : rows) {
        QuembraStatusText status;
        if (!decodeQuembraStatus(*definition, row, payload, status))
            continue;
        if (QTableWidgetItem* cell = item(row.row, MessageColumn)) {
            cell->setForeground(QBrush(status.colour));
            cell->setText(status.text);
        }
    }
}

void QuembraStatusWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!device || notice.source != device.data() || notice.kind != node::BaseNode::Notice::Removed)
        return;
    // The device may outlive its announcement; it must not call this widget
    // once the widget is gone.
    device->unsubscribe(payloadId, this);
    device->removeListener(this);
    device = nullptr;
}

} // namespace zok
