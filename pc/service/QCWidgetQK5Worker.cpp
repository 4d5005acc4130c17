/*
 * Puts single requests to a module and turns each answer or failure into a text for display. Each
 * slot looks up the device's specifics, makes its blocking call and emits its own signal, also
 * when the device offers no such specifics. The id and value lists of the software information are
 * laid out by qcSoftwareInfoText(), which needs no device.
 */
#include "service/QCWidgetQK5Worker.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteVersions.h"
#include "service/GovernorSpecifics.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

enum ValueFormat { HexValue, VersionValue };

struct IdName
{
    const char* name;
    ValueFormat format;
};

// Each name is padded to 13 characters so that the values line up.
const IdName qcApplicationIds[] = {
    {"APPID_UNDEF  ", HexValue},   {"APPID_WHITE  ", VersionValue}, {"APPID_GOV    ", VersionValue},
    {"APPID_DIVED  ", VersionValue}, {"APPID_DSPBT  ", HexValue},   {"APPID_DSPOS  ", HexValue},
    {"APPID_DSPTS  ", HexValue}};

// The id is the index into this table, so the order of the entries matters: id 4 is FIRM_OS, and
// from id 8 on qcUnknownFirmware is used.
const IdName qcFirmwareIds[] = {
    {"FIRM_UNDEF   ", HexValue},     {"FIRM_MINI_OS ", VersionValue}, {"FIRM_MINI_APP", VersionValue},
    {"FIRM_MINI_INT", VersionValue}, {"FIRM_OS      ", VersionValue}, {"FIRM_APP     ", VersionValue},
    {"FIRM_DIVED   ", VersionValue}, {"FIRM_DSP     ", HexValue}};
const IdName qcUnknownFirmware = {"FIRM_UNKNOWN ", VersionValue};

// The governor's own node in the software-information request.
constexpr int qcGovernorNodes = zok::DanteDeviceSpecificsYub::GovernorBit;

// The values of facingPosition that get a label; a neighbour with another value is listed by its
// name alone.
enum NeighbourSide { NeighbourBelow = 1, NeighbourAbove = 2 };

QString qcHex(quint32 value)
{
    // Eight lower-case digits padded with zeros, so 0x1A2B becomes "00001a2b".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString qcValueText(const IdName& id, quint32 value)
{
    return id.format == HexValue ? qcHex(value) : zok::danteVersionText(value);
}

} // namespace

// The position decides the meaning: entry 0 is the XML version, whose id is not looked at, entry 1
// the application, and the rest are firmware. Lists of unequal length are read up to the shorter
// one.
QString qcSoftwareInfoText(const std::vector<quint32>& ids, const std::vector<quint32>& values)
{
    const size_t count = std::min(ids.size(), values.size());
    if (count == 0)
        return QString();
    QString text = QStringLiteral(" XML Version  ") + qcHex(values[0]) + QLatin1Char('\n');
    if (count >= 2) {
        // An application id beyond the table leaves the line blank, but its line end is still
        // written, so the firmware starts on the same line as ever.
        if (ids[1] < std::size(qcApplicationIds)) {
            const IdName& application = qcApplicationIds[ids[1]];
            text += QLatin1Char(' ') + QLatin1String(application.name) + qcValueText(application, values[1]);
        }
        text += QLatin1Char('\n');
    }
    QStringList firmware;
    for (size_t i = 2; i < count; ++i) {
        const IdName& id = ids[i] < std::size(qcFirmwareIds) ? qcFirmwareIds[ids[i]] : qcUnknownFirmware;
        firmware << QLatin1Char(' ') + QLatin1String(id.name) + qcValueText(id, values[i]);
    }
    return text + firmware.join(QLatin1Char('\n'));
}

QCWidgetQK5Worker::QCWidgetQK5Worker(zok::DanteDevice* device)
    : device(device)
    , pause([](unsigned long milliseconds) { QThread::msleep(milliseconds); })
{
}

void QCWidgetQK5Worker::getSoftwareInfo()
{
    // Stands when there is no governor or the request gets no answer. An answer that carries an
    // error code replaces it with that code.
    QString text = QStringLiteral("ERROR: not responding.");
    if (zok::DanteDeviceSpecificsYub* yub = zok::governorSpecifics(device)) {
        std::vector<quint32> ids;
        std::vector<quint32> values;
        int error = 0;
        if (yub->softwareInfo(qcGovernorNodes, ids, values, error, this))
            text = error != 0 ? QStringLiteral("ERROR: Software Info Response ERROR: %1").arg(error)
                              : qcSoftwareInfoText(ids, values);
    }
    emit softwareInfoReady(text);
}

void QCWidgetQK5Worker::getIrdaNeighbors()
{
    zok::DanteDeviceSpecificsYub* yub = zok::governorSpecifics(device);
    if (yub)
        yub->requestNeighbours(true);
    // The search takes time on the module, so the reading must wait after the request. The wait
    // also takes place without a governor.
    pause(NeighbourDiscoveryMs);
    // Stays empty when there is no governor or the reading fails; a successful reading without
    // entries gets a text of its own below.
    QString text;
    QMap<int, zok::DanteNeighbor> neighbours;
    if (yub && yub->readNeighbours(neighbours, this)) {
        // QMap iterates by ascending key, which fixes the order of the lines.
        for (const zok::DanteNeighbor& neighbour : neighbours) {
            if (neighbour.facingPosition == NeighbourBelow)
                text += QStringLiteral("Bottom: ");
            else if (neighbour.facingPosition == NeighbourAbove)
                text += QStringLiteral("Top: ");
            text += neighbour.neighbor + QLatin1Char('\n');
        }
        if (neighbours.isEmpty())
            text = QStringLiteral("No neighbors detected.");
    }
    emit irdaInfoReady(text);
}

void QCWidgetQK5Worker::runGovUITest()
{
    QString text;
    auto* dornet = device ? dynamic_cast<zok::DanteDeviceSpecificsDornetHP*>(device->specifics()) : nullptr;
    // Replaces whatever a failed test may have put into the text.
    if (!dornet || !dornet->runUiTest(this, text))
        text = QCoreApplication::translate("QCWidgetQK5Worker", "Failed to run UI Test");
    emit govUITestComplete(text);
}

void QCWidgetQK5Worker::runStoreSnapshot(int id)
{
    zok::DanteDeviceSpecificsYub* yub = zok::governorSpecifics(device);
    // The condition is the whole "&&" expression, so a missing governor and a refused store give
    // the same failure text.
    const QString text = yub && yub->storeSnapshot(this, id)
        ? QStringLiteral("Preset %1 stored").arg(id)
        : QCoreApplication::translate("QCWidgetQK5Worker", "Failed to store Snapshot");
    emit storeSnapshotComplete(text);
}
