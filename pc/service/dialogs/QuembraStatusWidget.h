#pragma once

#include "core/BaseNode.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"
#include "service/QuembraStatusRows.h"

#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <vector>

namespace zok {

class QuembraDevice;
class QuembraParameterDefinitionFile;

// The error state of a Quembra amplifier: one row per section of its error
// resource, showing the message its code stands for, fatal or an anomaly, and
// the phase in which it arose. What the sections are comes from the
// amplifier's parameter definitions.
class QuembraStatusWidget : public QTableWidget, public node::BaseNode::Listener, public VospaPayloadListener
{
    Q_OBJECT

public:
    enum Column { SectionColumn = 0, MessageColumn = 1 };

    QuembraStatusWidget(QWidget* parent, QuembraDevice* device);
    ~QuembraStatusWidget() override;

    void payloadReceived(int payloadId, const QByteArray& payload) override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;

    const std::vector<QuembraStatusRow>& statusRows() const { return rows; }

private:
    void buildRows();

    QPointer<QuembraDevice> device;
    std::shared_ptr<const QuembraParameterDefinitionFile> definition;
    int payloadId = -1;
    std::vector<QuembraStatusRow> rows;
};

} // namespace zok
