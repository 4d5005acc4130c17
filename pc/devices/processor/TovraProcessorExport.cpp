/*
 * Writes the processor's settings as plain text. exportSettings goes straight to exportText or,
 * with a connected device, first starts a capture and leaves the path in the device state as a
 * pending export, to be finished by exportText once the values are in. exportText writes the
 * project's map to one file and, for a pending export that did not time out, a second file from a
 * temporary map filled with the captured values. Both files go through settingsText and so share
 * one layout.
 */
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraMapBuilders.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDevice.h"

#include "assistant/services/EQData.h"

#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace zok {

namespace {

const QString firDataName = QStringLiteral("FIRData");

// Returns one line without its newline, text in quotes and bytes in brackets. Prefix, name and
// value go into a single arg call, which fills the places in one pass; chained calls would also
// replace a "%2" that happens to stand in a value.
QString paramLine(const QString& prefix, const PParam& parameter, bool asFloats)
{
    switch (parameter.kind()) {
    case PParam::ParamValue::String:
        return QStringLiteral("%1%2 \"%3\"").arg(prefix, parameter.name(), parameter.valueText());
    case PParam::ParamValue::Bytes:
        return QStringLiteral("%1%2 [%3]")
            .arg(prefix, parameter.name(),
                 asFloats ? TovraProcessor::blobFloatsText(parameter.bytes()) : parameter.valueText());
    default:
        return QStringLiteral("%1%2 %3").arg(prefix, parameter.name(), parameter.valueText());
    }
}

// The map is ordered by id, so the lines come in ascending id order. The float form is chosen by
// the parameter's name and takes effect for byte values only.
QString paramLines(const QString& prefix, const std::map<int, PParam>& params, bool firAsFloats)
{
    QString text;
    for (const auto& entry : params) {
        const bool asFloats = firAsFloats && entry.second.name() == firDataName;
        text += paramLine(prefix, entry.second, asFloats) + QLatin1Char('\n');
    }
    return text;
}

QString channelLines(const QString& prefix, TovraChanMap& channel, bool firAsFloats)
{
    QString text = paramLines(prefix, channel.params(), firAsFloats);
    if (EQData* eq = channel.eqData())
        text += eq->writeSettingsText(prefix);
    return text;
}

// Both separators count on every platform, and the colon too, which Windows uses for drives. The
// last two tests catch the ASCII control characters.
bool isUnsafeInFileName(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
           || c.unicode() == 0x7F;
}

// An entry without a valid value is skipped, so the target keeps what it already holds. A null
// manager is accepted, because the caller passes on whatever the map returns for a captured
// channel's index.
void takeValues(ParamManagerI* manager, const OnDevState::ParmVec& values)
{
    if (!manager)
        return;
    for (const OnDevState::ParmVec::Entry& entry : values.entries)
        if (entry.value.isValid())
            manager->setParam(entry.id, entry.value, ParamManagerI::FromDevice, false);
}

// Only into the map: an export never writes to the device.
void takeCapturedValues(const OnlineDeviceState& state, TovraParamMap& map)
{
    map.setSyncedAll(true);
    takeValues(&map, state.deviceValues());
    for (size_t i = 0; i < state.inputValues().size(); ++i)
        takeValues(map.input(int(i)), state.inputValues()[i]);
    for (size_t i = 0; i < state.outputValues().size(); ++i)
        takeValues(map.output(int(i)), state.outputValues()[i]);
    map.setSyncedAll(false);
}

void writeTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(text.toUtf8());
}

} // namespace

QString TovraProcessor::blobFloatsText(const QByteArray& bytes)
{
    QString text;
    // Integer division drops the remainder: 10 bytes give 8, so two floats are read and two bytes
    // are left for the tail.
    const int whole = bytes.size() / 4 * 4;
    for (int at = 0; at < whole; at += 4) {
        const quint32 bits = qFromBigEndian<quint32>(bytes.constData() + at);
        float value = 0.0f;
        // The bits are copied because reading them through a cast float pointer would break the
        // aliasing rules. The bytes 3F 80 00 00 become 1.000000.
        std::memcpy(&value, &bits, sizeof value);
        if (at > 0)
            text += QStringLiteral(", ");
        text += QString::number(double(value), 'f', 6);
    }
    if (whole < bytes.size()) {
        text += QStringLiteral(" EXTRABYTES");
        // The cast to quint8 keeps bytes from 80 upwards positive. The five bytes 3F 80 00 00 07
        // read "1.000000 EXTRABYTES 7".
        for (int at = whole; at < bytes.size(); ++at)
            text += QStringLiteral(" %1").arg(uint(quint8(bytes.at(at))));
    }
    return text;
}

QString TovraProcessor::settingsText(TovraParamMap* parameters)
{
    if (!parameters)
        return QString();
    // Channels count from 0 in the map and from 1 in the text, so input(0) is printed with
    // INPUT1_. Float text is requested for the outputs alone.
    QString text = paramLines(QStringLiteral("DEVICE_"), parameters->params(), false);
    for (int i = 0; i < parameters->inputCount(); ++i)
        text += channelLines(QStringLiteral("INPUT%1_").arg(i + 1), *parameters->input(i), false);
    for (int i = 0; i < parameters->outputCount(); ++i)
        text += channelLines(QStringLiteral("OUTPUT%1_").arg(i + 1), *parameters->output(i), true);
    return text + QLatin1Char('\n');
}

QString TovraProcessor::exportFileBase(const QString& prefix) const
{
    // The device's name comes from the amplifier: it must not reach outside the
    // user's folder.
    QString file = productName() + QLatin1Char('-') + deviceName().trimmed();
    // Only the file name is altered, before the prefix is joined, so the separators in the prefix
    // survive: prefix "/out/", product "P1" and name "A/B" give "/out/P1-A_B".
    for (QChar& c : file)
        if (isUnsafeInFileName(c))
            c = QLatin1Char('_');
    if (file == QLatin1String(".") || file == QLatin1String(".."))
        return QString();
    return prefix + file;
}

void TovraProcessor::exportSettings(const QString& path)
{
    if (!map)
        return;
    if (device && device->isConnected() && state) {
        // The processor's own listening is blocked while the capture runs, and exportText lifts
        // the block. The pending export and its path are set before the request starts, so that
        // the end of the capture finds them.
        device->blockListener(this);
        state->setExport(true, path);
        state->setDevice(device);
        state->startRequest();
        return;
    }
    exportText(path);
}

void TovraProcessor::exportText(const QString& path)
{
    if (!map || path.isEmpty())
        return;
    if (device && device->isListenerBlocked(this))
        device->unblockListener(this);
    const QString base = exportFileBase(path);
    // Both files get this header, so the online file also carries the name that the project holds.
    QString header = QStringLiteral("PRODUCT %1\nNAME %2\n").arg(productName(), deviceName());
    if (!device)
        header += QStringLiteral("DANTE *Offline Processor*\n");
    else if (device->danteId().isEmpty())
        header += QStringLiteral("DANTE *Device Not Unified*\n");
    else
        header += QStringLiteral("DANTE %1\n").arg(device->danteId());
    if (!base.isEmpty())
        writeTextFile(base + QStringLiteral(".txt"), header + settingsText(map.get()));
    if (state && state->isExportPending() && !state->isTimedOut()) {
        if (!base.isEmpty()) {
            // The device's values over the model's defaults, not over the project's.
            std::unique_ptr<TovraParamMap> captured(createParamMap(productName()));
            if (captured) {
                takeCapturedValues(*state, *captured);
                writeTextFile(base + QStringLiteral("-online.txt"), header + settingsText(captured.get()));
            }
        }
        // Left set, the flag would make the next exportText take itself for an export that waited
        // for a capture. It is cleared after the captured values have been read.
        state->setExport(false, QString());
        // The next binding captures afresh.
        if (state->device())
            state->setDevice(nullptr);
    }
}

} // namespace zok
