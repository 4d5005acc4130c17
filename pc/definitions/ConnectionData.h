#pragma once

#include <QDomElement>
#include <QString>
#include <map>
#include <tuple>
#include <vector>

namespace zok {

// One splay entry: another product that can be rigged below (or stacked on) this one
// at the given splay.
struct ConnectionItem
{
    QString item;
    double angle = 0.0;
    double rotation = 0.0;
    double phi = 0.0;
    double ro = 0.0;
    double y = 0.0;
    QString front_text;
    QString rear_text;
    bool top_down = true;
    bool ground_up = true;
    // The item's product connects below this product.
    bool connects_below = true;
    qint32 splay_index = -1;
    qint32 splay_restriction = 0;
};

// A neighbouring column: its own rotation (angle), the direction (theta) and distance
// (rho) to it and its height offset (z).
struct ColumnConnection
{
    QString item;
    bool top_down = true;
    bool ground_up = true;
    qint32 id = -1;
    double angle = 0.0;
    double theta = 0.0;
    double rho = 0.0;
    double z = 0.0;

    // Angles agree to 1e-5 rad and lengths to 0.1 mm; id is not compared.
    bool operator==(const ColumnConnection& other) const;
    // What equality compares, as one value.
    using Key = std::tuple<QString, qint64, qint64, qint64, qint64, bool, bool>;
    Key key() const;
};

using ConnectionItemMap = std::map<QString, std::vector<ConnectionItem>>;
using ColumnConnectionMap = std::map<QString, std::vector<ColumnConnection>>;

// The connection rules of one product: the lists read from its package and the lists
// the library's connection index derives from them, all keyed by the other product's
// ident.
class ConnectionData
{
public:
    ConnectionItemMap topDown;
    ConnectionItemMap topDownInverted;
    ConnectionItemMap groundUp;
    ConnectionItemMap groundUpInverted;
    ColumnConnectionMap columnsTopDown;
    ColumnConnectionMap columnsGroundUp;
    ConnectionItemMap splays;
    ColumnConnectionMap columns;

    // The derived splay list for an array that is flown or ground-stacked, with a hang
    // mode that inverts or not.
    const ConnectionItemMap& splayList(bool flown, bool inverted) const;
};

// Splay orders: by item, then angle (ascending or descending), then rotation taken in
// single precision with a negative one turned by a full circle.
bool splayLessAscending(const ConnectionItem& a, const ConnectionItem& b);
bool splayLessDescending(const ConnectionItem& a, const ConnectionItem& b);
// Column order: by item, then theta, then angle.
bool columnLess(const ColumnConnection& a, const ColumnConnection& b);

// Reads the "splay" and "column" children of a connection_data element into the
// source lists of data. A section with more entries than a product can plausibly
// state is refused: false, with the reason in message and data left as it was.
bool readConnectionData(const QDomElement& element, ConnectionData& data, QString& message);

} // namespace zok
