#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace zok {

// A governor's record log: 16-byte big-endian headers, each followed by its
// payload. The viewer and the ".zoklog" files read and write this form.
struct LogRecordHeader
{
    enum : int { Bytes = 16, MaximumPayload = 8191 };
    enum : quint8 { Magic0 = 0xA5, Magic1 = 0xC3 };

    quint16 magic = 0xA5C3;
    quint16 length = 0;
    quint8 type = 0;
    quint8 sub = 0;
    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    quint16 check = 0;

    // The header's date and time, read as UTC; invalid for an impossible date.
    QDateTime time() const;
    // The header's bytes with the check computed.
    QByteArray encode() const;
    // A header for the time given (taken as UTC).
    static LogRecordHeader at(const QDateTime& time, quint8 type, quint16 length);
};

// The record types the viewer knows.
enum LogRecordType : quint8 {
    GovernorStartRecord = 1,
    TemperatureRecord = 2,
    ImpedanceRecord = 3,
    FaultRecord = 4,
    DanteStartRecord = 6,
    Dsp1StartRecord = 7,
    Dsp2StartRecord = 8,
    Dsp3StartRecord = 9,
    IdentityRecord = 255
};

// The complement of the 16-bit sum of the header's first 14 bytes.
quint16 logHeaderCheck(const char* header);

// What readLogRecord found.
enum LogRecordRead { NoRecord = 0, HeaderOnly = 16, HeaderAndPayload = 32 };

// Reads the next record at the position, passing over bytes that do not start
// a header whose check holds. A length of 0 or above 8191 gives a header
// without payload; a payload cut short by the end of the data holds what
// there is. The position moves past what was read; NoRecord at the end.
LogRecordRead readLogRecord(const QByteArray& data, int& position, LogRecordHeader& header, QByteArray& payload);

// The device a ".zoklog" file was exported from.
struct LogIdentity
{
    enum : int { FixedBytes = 17, MaximumNameBytes = 255 };

    quint64 manufacturerId = 0;
    quint64 modelId = 0;
    QString name;

    // The identity record (header and payload) for an export at the time. The
    // name is stored as UTF-8, cut at a character boundary to 255 bytes.
    QByteArray record(const QDateTime& time) const;
    // False for a payload shorter than 17 bytes or than its name length says.
    static bool read(const QByteArray& payload, LogIdentity& identity);
};

} // namespace zok
