#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace zok {
class QuembraParameterDefinitionFile;
}

// Where one section's code and flags lie in the amplifier's error payload.
struct QuembraStatusRow
{
    int row = 0;
    QString label;
    int codeKey = -1;
    int codeEnumId = -1;
    int codeOffset = 0;
    int codeSize = 0;
    int flagsKey = -1;
    int flagsEnumId = -1;
    int flagsOffset = 0;
    int flagsSize = 0;
};

// What a row shows for one payload.
struct QuembraStatusText
{
    QString text;
    QColor colour;
};

// The resource the amplifier publishes its error state on.
extern const char* const quembraErrorsPath;

// The sections of the error payload in the order of their first parameter;
// payloadId is the payload's definition id, -1 when the file has none.
std::vector<QuembraStatusRow> quembraStatusRows(const zok::QuembraParameterDefinitionFile& file, int& payloadId);

// The unsigned little-endian number of size bytes at offset; 0 when they do
// not all lie in the bytes.
qint64 readLittleEndian(const QByteArray& bytes, int offset, int size);

// The row's text for the payload; false when the payload leaves it unchanged
// (no code, a code outside the payload or beyond its table).
bool decodeQuembraStatus(const zok::QuembraParameterDefinitionFile& file, const QuembraStatusRow& row,
                         const QByteArray& payload, QuembraStatusText& out);
