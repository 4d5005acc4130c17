#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

namespace zok {

// The OEM data blob of a Tovra amplifier: typed sections of bytes behind a CRC-32
// and the blob's total length, all big-endian.
class OemDataBlob
{
public:
    struct Section
    {
        quint8 type = 0;
        QByteArray data;
    };

    // False, changing nothing, when the blob would outgrow its 16-bit length.
    bool appendSection(quint8 type, const QByteArray& data);
    const QVector<Section>& sections() const { return sectionList; }

    // CRC-32 over everything after it, the total length, then each section's type,
    // data length and data.
    QByteArray toBytes() const;

private:
    // The CRC and the length field.
    static constexpr int headerSize = 6;

    QVector<Section> sectionList;
    int size = headerSize;
};

} // namespace zok
