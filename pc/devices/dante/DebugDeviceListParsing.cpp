#include "devices/dante/DebugDeviceListParsing.h"

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteNeighbor.h"

namespace zok {

namespace {

struct VersionItem
{
    quint32 word = 0;
    quint32 build = 0;
};

// "major.minor.patch.build"; each number is kept to its field of the word so
// that an oversized one cannot spill into its neighbour.
VersionItem versionItem(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    auto part = [&parts](int i) { return i < parts.size() ? parts.at(i).toUInt() : 0u; };
    VersionItem item;
    item.word = (part(0) & 0xFFu) << 24 | (part(1) & 0xFFu) << 16 | (part(2) & 0xFFFFu);
    item.build = part(3);
    return item;
}

void readSoftwareAndFirmware(DanteVersionsBase& to, const QString& software, const QString& firmware)
{
    const VersionItem softwareItem = versionItem(software);
    to.softwareVersion = softwareItem.word;
    to.softwareBuild = softwareItem.build;
    const VersionItem firmwareItem = versionItem(firmware);
    to.firmwareVersion = firmwareItem.word;
    to.firmwareBuild = firmwareItem.build;
}

void copyBase(DanteVersionsBase& to, const DanteVersionsBase& from)
{
    to.modelId = from.modelId;
    to.model = from.model;
    to.softwareVersion = from.softwareVersion;
    to.softwareBuild = from.softwareBuild;
    to.firmwareVersion = from.firmwareVersion;
    to.firmwareBuild = from.firmwareBuild;
    to.capabilities = from.capabilities;
}

// Items are counted from 1, as the list's format counts them.
void readVersions(const QStringList& items, DebugVersionDefinition& definition)
{
    auto item = [&items](int n) { return items.at(n - 1); };
    DanteVersions& versions = definition.versions;
    versions.model = item(2);
    versions.modelId = 0;
    readSoftwareAndFirmware(versions, item(3), item(4));
    versions.apiVersion = versionItem(item(5)).word;
    versions.bootLoaderVersion = versionItem(item(6)).word;
    versions.upgradeVersion = versionItem(item(7)).word;
    versions.preferredLinkSpeed = item(8).toUInt();
    versions.capabilities = item(9).toUInt();
    copyBase(definition.manfVersions, versions);
    definition.manufacturerGiven = false;
}

void readManfVersions(const QStringList& items, DebugVersionDefinition& definition)
{
    auto item = [&items](int n) { return items.at(n - 1); };
    DanteManfVersions& manf = definition.manfVersions;
    manf.manufacturer = item(2);
    manf.manufacturerId = item(3).toULongLong(nullptr, 16);
    manf.model = item(4);
    manf.modelId = item(5).toULongLong(nullptr, 16);
    manf.serialId = item(6);
    readSoftwareAndFirmware(manf, item(7), item(8));
    manf.upgradeVersion = versionItem(item(9)).word;
    manf.capabilities = item(10).toUInt();
    copyBase(definition.versions, manf);
    definition.manufacturerGiven = true;
}

QStringList withoutEmpty(const QString& text, const QString& separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

} // namespace

void parseVersionDefinition(const QString& key, const QVariant& value, DebugVersionDefinitions& definitions)
{
    const QStringList items = value.toStringList();
    const bool versions = items.size() == 9 && items.first() == QLatin1String("DanteVers");
    const bool manf = items.size() == 10 && items.first() == QLatin1String("DanteManf");
    if (!versions && !manf)
        return;
    const auto entry = definitions.try_emplace(key);
    if (!entry.second)
        return;
    if (versions)
        readVersions(items, entry.first->second);
    else
        readManfVersions(items, entry.first->second);
}

QMap<QString, QList<int>> parseIntLists(const QString& text)
{
    QMap<QString, QList<int>> lists;
    for (const QString& piece : withoutEmpty(text, QStringLiteral("],"))) {
        const QStringList parts = withoutEmpty(piece, QStringLiteral("["));
        if (parts.size() != 2)
            continue;
        QList<int> numbers;
        for (QString item : withoutEmpty(parts.at(1), QStringLiteral(",")))
            numbers.append(item.remove(QLatin1Char(']')).toInt());
        lists.insert(parts.at(0), numbers);
    }
    return lists;
}

QMap<QString, QStringList> parseTextLists(const QString& text)
{
    QMap<QString, QStringList> lists;
    bool inItems = false;
    QString name;
    QString item;
    QStringList items;
    auto endItem = [&item, &items] {
        if (!item.isEmpty())
            items.append(item);
        item.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char(']')) {
            if (inItems) {
                endItem();
                if (!lists.contains(name))
                    lists.insert(name, items);
            }
            inItems = false;
            name.clear();
            item.clear();
            items.clear();
        } else if (!inItems) {
            if (c == QLatin1Char('['))
                inItems = true;
            else if (c == QLatin1Char(','))
                name.clear();
            else
                name.append(c);
        } else if (c == QLatin1Char(',')) {
            endItem();
        } else {
            item.append(c);
        }
    }
    return lists;
}

OrientedName stripOrientation(const QString& name)
{
    static const struct
    {
        const char* suffix;
        int angle;
    } suffixes[] = {{"-R0", 0}, {"-R90", 90}, {"-R180", 180}, {"-R270", 270}};
    for (const auto& entry : suffixes) {
        const QLatin1String suffix(entry.suffix);
        if (name.endsWith(suffix, Qt::CaseSensitive))
            return OrientedName{name.left(name.size() - suffix.size()), entry.angle};
    }
    return OrientedName{name, 0};
}

int rotatePosition(int thisRotation, int neighbourRotation, int position)
{
    if (thisRotation == 0 && neighbourRotation == 0)
        return position;
    int difference = neighbourRotation - thisRotation;
    if (difference < 0)
        difference += 360;

    if (position == DantePositionTop) {
        if (difference == 0 || difference == 90)
            return DantePositionTop;
        if (difference == 180 || difference == 270)
            return DantePositionTop2;
        return DantePositionUnknown;
    }
    if (position == DantePositionBottom) {
        if (difference == 0 || difference == 180)
            return DantePositionBottom;
        if (difference == 90 || difference == 270)
            return DantePositionBottom2;
        return DantePositionUnknown;
    }

    // The sides turn with this cell alone: rows left, right, front, back;
    // columns this cell's rotation 0, 90, 180, 270.
    static const int sides[4][4] = {
        {DantePositionLeft, DantePositionBack, DantePositionRight, DantePositionFront},
        {DantePositionRight, DantePositionFront, DantePositionLeft, DantePositionBack},
        {DantePositionFront, DantePositionLeft, DantePositionBack, DantePositionRight},
        {DantePositionBack, DantePositionRight, DantePositionFront, DantePositionLeft},
    };
    if (position < DantePositionLeft || position > DantePositionBack)
        return DantePositionUnknown;
    if (thisRotation < 0 || thisRotation > 270 || thisRotation % 90 != 0)
        return DantePositionUnknown;
    return sides[position - DantePositionLeft][thisRotation / 90];
}

SpecificsPrototypeHolder::~SpecificsPrototypeHolder()
{
    if (prototype)
        prototype->destroy();
}

} // namespace zok
