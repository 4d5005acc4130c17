#pragma once

#include "devices/dante/DanteVersions.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

namespace zok {

class DanteDeviceSpecifics;

// The text operations of the debug device list reader, which replaces the
// live Dante network by simulated devices in internal mode.

// One version definition of the list. Both records are filled: the one not
// given takes the base part (model, ids, versions, capabilities) of the other.
struct DebugVersionDefinition
{
    DanteManfVersions manfVersions;
    DanteVersions versions;
    // True when the definition gave manufacturer versions, false for versions.
    bool manufacturerGiven = false;
};

// By key, in key order. The records are nodes and cannot be assigned, so an
// entry is filled where it lives.
using DebugVersionDefinitions = std::map<QString, DebugVersionDefinition>;

// Reads the settings value as a list of texts: nine items led by "DanteVers"
// or ten led by "DanteManf" add a definition under the key, unless the key
// has one already; anything else is ignored. Version items are dotted texts
// "major.minor.patch.build"; the ids of "DanteManf" are hexadecimal.
void parseVersionDefinition(const QString& key, const QVariant& value, DebugVersionDefinitions& definitions);

// "A[1,2],B[3]" gives A -> 1, 2 and B -> 3. Empty items are dropped, an
// unreadable item reads as 0, and a later list replaces an earlier one of the
// same name.
QMap<QString, QList<int>> parseIntLists(const QString& text);

// "A[x,y]B[z]" gives A -> x, y and B -> z. Empty items are dropped, and the
// first list of a name is kept.
QMap<QString, QStringList> parseTextLists(const QString& text);

struct OrientedName
{
    QString name;
    int angle = 0;
};

// "Top-R90" gives "Top" and 90; names without one of the suffixes "-R0",
// "-R90", "-R180" or "-R270" (case-sensitive) stay as they are, with 0.
OrientedName stripOrientation(const QString& name);

// A neighbour's nominal position (1 top ... 8 bottom2, as DanteNeighbor has
// them) seen from a cell rotated by thisRotation degrees next to one rotated
// by neighbourRotation; 0 for combinations that have no position.
int rotatePosition(int thisRotation, int neighbourRotation, int position);

// Owns the prototype that a simulated device is built from, until the device
// has taken its clone.
class SpecificsPrototypeHolder
{
public:
    explicit SpecificsPrototypeHolder(DanteDeviceSpecifics* prototype) : prototype(prototype) {}
    ~SpecificsPrototypeHolder();
    SpecificsPrototypeHolder(const SpecificsPrototypeHolder&) = delete;
    SpecificsPrototypeHolder& operator=(const SpecificsPrototypeHolder&) = delete;

    DanteDeviceSpecifics* get() const { return prototype; }

private:
    DanteDeviceSpecifics* prototype;
};

} // namespace zok
