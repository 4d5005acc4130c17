/*
 * Finds the amplifier's error fields in a parameter definition and decodes them from a raw
 * payload. quembraStatusRows() runs first: it pairs the code and flags parameters of a section
 * into one row and notes where their bytes lie. decodeQuembraStatus() then reads a payload at
 * those places, so it needs the same definition file the rows were made from.
 */
#include "service/QuembraStatusRows.h"

#include "definitions/QuembraParameterDefinitionFile.h"

#include <QMap>

const char* const quembraErrorsPath = "status/ampli/errors";

namespace {

const QString codeSuffix = QStringLiteral("_code");
const QString flagsSuffix = QStringLiteral("_flags");

// Bit 0 marks a fatal error, and bits 1 and 2 together hold the phase, where 0 means Init. Flags
// 0x05 are thus fatal at Shutdown.
enum : int {
    FatalFlag = 0x01,
    PhaseMask = 0x06,
    BootPhase = 0x02,
    ShutdownPhase = 0x04,
    RunTimePhase = 0x06
};

QString phaseSuffix(int flags)
{
    switch (flags & PhaseMask) {
    case BootPhase:
        return QStringLiteral(" (at Boot)");
    case ShutdownPhase:
        return QStringLiteral(" (at Shutdown)");
    case RunTimePhase:
        return QStringLiteral(" (at Run Time)");
    default:
        return QStringLiteral(" (at Init)");
    }
}

bool fits(const QByteArray& bytes, int offset, int size)
{
    // The sum is formed in 64 bits, so a large offset cannot overflow and pass the check.
    return offset >= 0 && size > 0 && qint64(offset) + size <= bytes.size();
}

} // namespace

std::vector<QuembraStatusRow> quembraStatusRows(const zok::QuembraParameterDefinitionFile& file, int& payloadId)
{
    std::vector<QuembraStatusRow> rows;
    payloadId = -1;
    const zok::QuembraPDFGroup* group = file.findParameterByPath(QString::fromLatin1(quembraErrorsPath));
    if (!group)
        return rows;
    payloadId = group->id;
    // Holds indexes, not pointers, because the vector may move its rows as it grows.
    QMap<QString, size_t> rowOfSection;
    int offset = 0;
    for (const zok::QuembraPDFParam& parameter : group->params) {
        const int size = parameter.valueSize();
        const bool code = parameter.name.endsWith(codeSuffix);
        const bool flags = !code && parameter.name.endsWith(flagsSuffix);
        if (code || flags) {
            // "dsp_code" and "dsp_flags" both give the section "dsp" and so share a row, whichever
            // comes first.
            const QString section = parameter.name.left(parameter.name.size() - (code ? codeSuffix : flagsSuffix).size());
            const QString label = parameter.hrname.isEmpty() ? section : parameter.hrname;
            auto found = rowOfSection.find(section);
            if (found == rowOfSection.end()) {
                QuembraStatusRow row;
                row.row = int(rows.size());
                row.label = label;
                found = rowOfSection.insert(section, rows.size());
                rows.push_back(row);
            }
            // Taken after the push_back(), which could leave an earlier reference dangling.
            QuembraStatusRow& row = rows[*found];
            if (row.label.isEmpty())
                row.label = label;
            (code ? row.codeKey : row.flagsKey) = parameter.id;
            (code ? row.codeEnumId : row.flagsEnumId) = parameter.enumType;
            (code ? row.codeOffset : row.flagsOffset) = offset;
            (code ? row.codeSize : row.flagsSize) = size;
        }
        // Parameters of other names advance the offset too, since the values are taken to lie back
        // to back in the order of the definition. Sizes 2, 1 and 2 give the offsets 0, 2 and 3.
        offset += size;
    }
    return rows;
}

qint64 readLittleEndian(const QByteArray& bytes, int offset, int size)
{
    // At most seven bytes are read, so the sign bit is never reached and the result is never
    // negative. As 0 also stands for unreadable bytes, a caller that must tell them apart checks
    // the range first.
    if (!fits(bytes, offset, size) || size > int(sizeof(qint64)) - 1)
        return 0;
    qint64 value = 0;
    // Starts at the highest byte: 0x34 0x12 gives 0x12 and then 0x1234.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

bool decodeQuembraStatus(const zok::QuembraParameterDefinitionFile& file, const QuembraStatusRow& row,
                         const QByteArray& payload, QuembraStatusText& out)
{
    if (row.codeKey < 0 || row.codeEnumId < 0 || !fits(payload, row.codeOffset, row.codeSize))
        return false;
    const qint64 code = readLittleEndian(payload, row.codeOffset, row.codeSize);
    const auto table = file.enumTypes().constFind(row.codeEnumId);
    // The code is a position in the table, so 3 selects the fourth entry. On each false return the
    // output is left untouched.
    if (table == file.enumTypes().constEnd() || code < 0 || code >= qint64(table->values.size()))
        return false;
    const zok::QuembraPDFEnumValue& entry = table->values[size_t(code)];
    QString prefix;
    QString suffix;
    QColor colour(Qt::darkGray);
    // The entry's own value decides whether this is an error. At 0 or below, the label appears
    // alone in dark grey.
    if (entry.value > 0) {
        // A flags byte cut off by a short payload reads as no flags.
        const bool inPayload = row.flagsSize >= 1 && fits(payload, row.flagsOffset, 1);
        const int flags = inPayload ? quint8(payload[row.flagsOffset]) : 0;
        const bool fatal = flags & FatalFlag;
        prefix = fatal ? QStringLiteral("FATAL: ") : QStringLiteral("Anomaly: ");
        colour = fatal ? QColor(Qt::red) : QColor(Qt::blue);
        suffix = phaseSuffix(flags);
    }
    // The three-argument arg() fills all places in one pass, so a "%1" inside a label stays as
    // text. Flags 0x03 and the label "X" give "FATAL: X (at Boot)".
    out.text = QStringLiteral("%1%2%3").arg(prefix, entry.label, suffix);
    out.colour = colour;
    return true;
}
