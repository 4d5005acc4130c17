#include "devices/dante/SimulatedDeviceList.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteNeighbor.h"
#include "devices/dante/DebugDeviceListParsing.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/SimulatedDeviceFamily.h"

#include <QSet>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace zok {

namespace {

const QString organisation = QStringLiteral("ZOK Sonoplexis");
const QString listName = QStringLiteral("DebugDeviceList");
const QString defineGroup = QStringLiteral("DEFINE");

struct Cell
{
    QString name;
    int rotation = 0;
};

using Column = std::vector<Cell>;
using Layer = std::vector<Column>;

struct ArrayCells
{
    std::vector<Layer> layers;
    QMap<QString, QList<int>> impedanceFaults;
    QMap<QString, QList<int>> temperatureFaults;
    QMap<QString, QStringList> properties;
};

// Cells still to be placed, and columns still to be read, before the
// list's bounds are reached. Columns count even when they hold no cell: a
// list naming many large arrays would otherwise read for minutes.
struct CellBudget
{
    int left = SimulatedDeviceList::MaxCells;
    int columnsLeft = SimulatedDeviceList::MaxColumnsRead;

    bool take()
    {
        if (left <= 0)
            return false;
        --left;
        return true;
    }
    bool takeColumn()
    {
        if (columnsLeft <= 0)
            return false;
        --columnsLeft;
        return true;
    }
    bool spent() const { return left <= 0 || columnsLeft <= 0; }
};

QString joined(const QSettings& list, const QString& key)
{
    return list.value(key).toStringList().join(QLatin1Char(','));
}

int boundedSize(const QSettings& list, const QString& key, int bound)
{
    return std::clamp(list.value(key).toInt(), 0, bound);
}

Column listedColumn(const QStringList& cells, CellBudget& budget)
{
    Column column;
    for (const QString& text : cells) {
        if (column.size() >= size_t(SimulatedDeviceList::MaxRows) || !budget.take())
            break;
        const OrientedName oriented = stripOrientation(text.trimmed());
        column.push_back(Cell{oriented.name, oriented.angle});
    }
    return column;
}

ArrayCells readArray(const QSettings& list, const QString& array, CellBudget& budget)
{
    const QString group = array + QLatin1Char('/');
    ArrayCells cells;
    cells.impedanceFaults = parseIntLists(joined(list, group + QStringLiteral("AmpImpFaults")));
    cells.temperatureFaults = parseIntLists(joined(list, group + QStringLiteral("AmpTempFaults")));
    cells.properties = parseTextLists(joined(list, group + QStringLiteral("Properties")));

    const int layers = boundedSize(list, group + QStringLiteral("SizeX"), SimulatedDeviceList::MaxLayers);
    const int columns = boundedSize(list, group + QStringLiteral("SizeY"), SimulatedDeviceList::MaxColumns);
    const QStringList autoColumns = list.value(group + QStringLiteral("ColumnAuto")).toStringList();
    const QString prefix = autoColumns.value(0);
    const int rows = std::min(autoColumns.value(1).toInt(), int(SimulatedDeviceList::MaxRows));
    const bool generated = autoColumns.size() >= 2 && rows > 0 && !prefix.isEmpty();
    int listed = 0;
    for (int x = 0; x < layers && !budget.spent(); ++x) {
        Layer layer;
        for (int c = 1; c <= columns && budget.takeColumn(); ++c) {
            if (generated) {
                Column column;
                for (int r = 1; r <= rows && budget.take(); ++r)
                    column.push_back(Cell{QStringLiteral("%1-%2-%3").arg(prefix).arg(c + x).arg(r), 0});
                layer.push_back(column);
            } else {
                ++listed;
                const QStringList texts = list.value(group + QStringLiteral("Column%1").arg(listed)).toStringList();
                layer.push_back(listedColumn(texts, budget));
            }
        }
        cells.layers.push_back(layer);
    }
    return cells;
}

const Cell* cellAt(const ArrayCells& cells, int x, int c, int r)
{
    if (x < 0 || x >= int(cells.layers.size()))
        return nullptr;
    const Layer& layer = cells.layers[size_t(x)];
    if (c < 0 || c >= int(layer.size()))
        return nullptr;
    const Column& column = layer[size_t(c)];
    if (r < 0 || r >= int(column.size()) || column[size_t(r)].name.isEmpty())
        return nullptr;
    return &column[size_t(r)];
}

QMap<int, DanteNeighbor> neighbourMap(const ArrayCells& cells, int x, int c, int r)
{
    const Cell& self = *cellAt(cells, x, c, r);
    const struct
    {
        int x, c, r, position;
    } around[] = {
        {x, c, r - 1, DantePositionTop},   {x, c, r + 1, DantePositionBottom}, {x, c - 1, r, DantePositionLeft},
        {x, c + 1, r, DantePositionRight}, {x - 1, c, r, DantePositionFront},  {x + 1, c, r, DantePositionBack},
    };
    QMap<int, DanteNeighbor> map;
    for (const auto& place : around) {
        const Cell* neighbour = cellAt(cells, place.x, place.c, place.r);
        if (!neighbour)
            continue;
        const int position = rotatePosition(self.rotation, neighbour->rotation, place.position);
        if (position != DantePositionUnknown)
            map.insert(position, DanteNeighbor{neighbour->name, 0, 0, 0});
    }
    return map;
}

struct ChosenSpecifics
{
    DanteDeviceSpecifics* prototype = nullptr;
    SimulatedDeviceFamily* family = nullptr;
};

// The first text the name contains wins; the families outside this layer
// come last.
ChosenSpecifics chooseSpecifics(const QString& name)
{
    if (name.contains(QLatin1String("LOSK")))
        return {new DanteDeviceSpecificsLosk, nullptr};
    if (name.contains(QLatin1String("MIRT2")))
        return {new DanteDeviceSpecificsMIRT2, nullptr};
    if (name.contains(QLatin1String("MIRT")))
        return {new DanteDeviceSpecificsMIRT, nullptr};
    if (name.contains(QLatin1String("QK5")))
        return {new DanteDeviceSpecificsDornetHP, nullptr};
    if (name.contains(QLatin1String("DRUP")))
        return {new DanteDeviceSpecificsDrup, nullptr};
    for (DeviceSpecificsCreator* creator : registeredCreators()) {
        auto* family = dynamic_cast<SimulatedDeviceFamily*>(creator);
        if (!family)
            continue;
        if (DanteDeviceSpecifics* made = family->createSimulated(name))
            return {made, family};
    }
    return {};
}

QList<int> faultChannels(const QList<int>& listed)
{
    QList<int> channels;
    for (int channel : listed)
        if (channel >= 1 && channel <= SimulatedDeviceList::MaxFaultChannel)
            channels.append(channel);
    return channels;
}

std::unique_ptr<DanteDevice> buildDevice(const ArrayCells& cells, int x, int c, int r,
                                         const DebugVersionDefinitions& definitions)
{
    const QString& name = cellAt(cells, x, c, r)->name;
    auto device = std::make_unique<DanteDevice>(name, name, name);
    const ChosenSpecifics chosen = chooseSpecifics(name);
    const SpecificsPrototypeHolder holder(chosen.prototype);
    if (DanteDeviceSpecifics* prototype = holder.get()) {
        if (chosen.family)
            chosen.family->markAmplifierFaults(*prototype, faultChannels(cells.impedanceFaults.value(name)),
                                               faultChannels(cells.temperatureFaults.value(name)));
        prototype->loadParameterDefinitions();
        device->setSpecifics(prototype);
    }
    for (const QString& key : cells.properties.value(name)) {
        const auto definition = definitions.find(key);
        if (definition == definitions.end())
            continue;
        if (definition->second.manufacturerGiven)
            device->setManfVersions(definition->second.manfVersions);
        else
            device->setVersions(definition->second.versions);
    }
    device->mergeNeighbors(neighbourMap(cells, x, c, r));
    return device;
}

} // namespace

std::unique_ptr<QSettings> SimulatedDeviceList::openUserList()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, listName);
}

std::vector<std::unique_ptr<DanteDevice>> SimulatedDeviceList::build(QSettings& list)
{
    DebugVersionDefinitions definitions;
    list.beginGroup(defineGroup);
    for (const QString& key : list.childKeys())
        parseVersionDefinition(key, list.value(key), definitions);
    list.endGroup();

    CellBudget budget;
    std::vector<ArrayCells> arrays;
    for (const QString& array : list.value(QStringLiteral("Arrays")).toStringList()) {
        if (budget.spent())
            break;
        if (!array.trimmed().isEmpty())
            arrays.push_back(readArray(list, array.trimmed(), budget));
    }

    // A name already built keeps its first device: a second record under
    // the same name would replace one that listeners hold.
    std::vector<std::unique_ptr<DanteDevice>> devices;
    QSet<QString> names;
    for (const ArrayCells& cells : arrays) {
        for (int x = 0; x < int(cells.layers.size()); ++x) {
            for (int c = 0; c < int(cells.layers[size_t(x)].size()); ++c) {
                for (int r = 0; r < int(cells.layers[size_t(x)][size_t(c)].size()); ++r) {
                    const Cell* cell = cellAt(cells, x, c, r);
                    if (!cell || names.contains(cell->name))
                        continue;
                    names.insert(cell->name);
                    devices.push_back(buildDevice(cells, x, c, r, definitions));
                }
            }
        }
    }
    return devices;
}

} // namespace zok
