#pragma once

#include "devices/tarix/OnlineDeviceListener.h"
#include "service/services/TarixStatusTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

namespace zok {

class OnlineDevice;
class TovraParameterXML;
struct ZokDefinitionFile;

// The status and log parameters of one Tarix device for the service export: built
// from the Tarix status table and the product's definitions, requested from the
// device, collected as they arrive, and written as comma-separated text. Lives on
// the GUI thread.
class TarixDevDebugList : public QObject, public OnlineDeviceListener
{
    Q_OBJECT

public:
    TarixDevDebugList(OnlineDevice* device, const ZokDefinitionFile* definition, QObject* parent = nullptr);
    ~TarixDevDebugList() override;

    const QVector<TarixDebugEntry>& items() const { return list; }
    // Requests every item, or only those not received yet.
    void run(bool all);
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;
    // A name for the device's export file that no folder separator or reserved
    // character gets into.
    QString fileName() const;
    QString exportText() const;

signals:
    // Every item has its value; again for every value delivered afterwards.
    void completed(zok::TarixDevDebugList* list);

private:
    void addItems(const TarixDebugEntry& row, const TovraParameterXML& parameters);
    void addItem(const TarixDebugEntry& row, int instance, const TovraParameterXML& parameters);

    QPointer<OnlineDevice> device;
    QVector<TarixDebugEntry> list;
};

// The text of one item: its title and the lines of its data type.
QString debugItemSection(const TarixDebugEntry& item);

} // namespace zok
