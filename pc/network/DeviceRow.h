#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace zok {

class DanteDevice;
class HaverstrandDevice;
class OnlineDevice;
class QuembraDevice;

// One row of the online-devices tree as a rebuild wants it: what its item shows, the
// device it stands for, and its child rows. Rows are pooled by DeviceRowBuilder.
struct DeviceRow
{
    // The weight of bold rows.
    static constexpr int boldWeight = 75;

    enum InsertMode
    {
        Sorted,
        Append
    };

    QString text;
    bool dragEnabled = false;
    // A newly made item for the row is expanded in the view.
    bool expand = false;
    bool hasFont = false;
    QFont font;
    // Applied as a solid brush when valid.
    QColor foreground;
    // At most one of these; none for status, array, column and placeholder rows.
    DanteDevice* danteDevice = nullptr;
    QuembraDevice* quembraDevice = nullptr;
    HaverstrandDevice* haverstrandDevice = nullptr;
    OnlineDevice* tarixDevice = nullptr;
    // Written into the item in this order.
    std::vector<std::pair<QVariant, int>> data;
    QString toolTip;
    std::vector<DeviceRow*> children;

    bool hasDevice() const { return danteDevice || quembraDevice || haverstrandDevice || tarixDevice; }
    void setBold();

    // Sorted: before the first child from start on whose text is greater (case
    // sensitive), so after equal texts; at the end when none is, when start is past
    // the children, or when appending.
    static void insertChild(DeviceRow* parent, DeviceRow* child, InsertMode mode, int start);
};

// The rows of one rebuild, taken from a pool that outlives it.
class DeviceRowBuilder
{
public:
    DeviceRowBuilder();
    ~DeviceRowBuilder();
    DeviceRowBuilder(const DeviceRowBuilder&) = delete;
    DeviceRowBuilder& operator=(const DeviceRowBuilder&) = delete;

    // Every recycled row starts with this text colour.
    static void setStartColour(const QColor& colour);

    // Every row back to the pool; a fresh root row.
    void reset();
    DeviceRow* root() const { return rootRow; }
    // A cleared row, recorded as in use until the next reset.
    DeviceRow* makeRow();
    // The first top-level row of a Dante device whose id is the name, compared
    // without case, moves under the amplifier's row; rows inside arrays stay.
    void adoptDanteRow(const QString& danteName, DeviceRow* amplifier);

private:
    std::vector<std::unique_ptr<DeviceRow>> freeRows;
    std::vector<std::unique_ptr<DeviceRow>> rowsInUse;
    DeviceRow* rootRow = nullptr;
};

} // namespace zok
