#include "core/BoundedImage.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A binary PPM header stating the size, with as many pixel bytes as given.
QByteArray ppm(int width, int height, int pixelBytes)
{
    QByteArray bytes = QByteArray("P6\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    bytes.append(QByteArray(pixelBytes, '\x40'));
    return bytes;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                          crc.data());
    return chunk + crc;
}

// A whole black-and-white PNG of the size: one bit a pixel, so that a large picture
// stays a small file and a small decoded image.
QByteArray blankPng(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 1;
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(int(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.constData()),
              uLong(rows.size()), Z_BEST_COMPRESSION);
    packed.resize(int(packedSize));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed)
           + pngChunk("IEND", QByteArray());
}

// A GIF of one pixel whose logical screen, which the decoder fills, is the size:
// the size a reader states before decoding is that of the pixel.
QByteArray gifOnScreen(quint16 width, quint16 height)
{
    QByteArray screen(4, '\0');
    qToLittleEndian<quint16>(width, screen.data());
    qToLittleEndian<quint16>(height, screen.data() + 2);
    return QByteArray("GIF89a") + screen
           + QByteArray::fromHex("800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

// A 24-bit top-down bitmap: its header states the height negative.
QByteArray topDownBmp(qint32 width, qint32 height)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + rowBytes * 2), bytes.data() + 2);
    qToLittleEndian<quint32>(54, bytes.data() + 10);
    qToLittleEndian<quint32>(40, bytes.data() + 14);
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(-height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(24, bytes.data() + 28);
    return bytes + QByteArray(rowBytes * 2, '\x40');
}

QImage fromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return zok::readBoundedImage(&buffer);
}

TEST(BoundedImage, PicturesBeyondTheStatedBoundsAreNotDecoded)
{
    struct
    {
        QByteArray bytes;
        bool decoded;
    } cases[] = {
        {ppm(4, 3, 36), true},
        {blankPng(2000, 2000), true},
        {ppm(zok::maxImageSide + 1, 1, (zok::maxImageSide + 1) * 3), false},
        {blankPng(1, zok::maxImageSide + 1), false},
        // Each side within bounds, the pixel count beyond them.
        {blankPng(9000, 9000), false},
        {gifOnScreen(3, 2), true},
        {gifOnScreen(zok::maxImageSide + 1000, 2), false},
        {topDownBmp(3, 2), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!fromBytes(c.bytes).isNull(), c.decoded) << c.bytes.left(24).toHex().toStdString();
    EXPECT_TRUE(fromBytes("no picture").isNull());
    // A top-down bitmap states its height negative: it counts by its magnitude, so a
    // tall one is refused before its rows are made.
    EXPECT_TRUE(zok::exceedsImageBounds(QSize(3, -(zok::maxImageSide + 1))));
    EXPECT_FALSE(zok::exceedsImageBounds(QSize(-1, -1)));

    QTemporaryDir folder;
    const QString path = folder.filePath("small.ppm");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ppm(4, 3, 36));
    file.close();
    EXPECT_EQ(zok::readBoundedImage(path).size(), QSize(4, 3));
    EXPECT_TRUE(zok::readBoundedImage(folder.filePath("absent.ppm")).isNull());
}

} // namespace
