#include "core/Gunzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray sampleText()
{
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += "line " + QByteArray::number(i) + " of the firmware notes\n";
    return text;
}

// windowBits 15 + 16 writes the gzip wrapper, 15 the zlib one, -15 none.
QByteArray deflateWith(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(Gunzip, InflatesGzipThroughAnyChunkSize)
{
    const QByteArray text = sampleText();
    const QByteArray gzip = deflateWith(text, 15 + 16);
    for (const int chunkSize : {1, 1000, 16384, text.size(), text.size() * 2}) {
        SCOPED_TRACE(chunkSize);
        QByteArray output = "left over from before";
        EXPECT_TRUE(gunzipBytes(gzip, output, chunkSize));
        EXPECT_EQ(output, text);
    }
    QByteArray output = "left over";
    EXPECT_TRUE(gunzipBytes(deflateWith(QByteArray(), 15 + 16), output, 64));
    EXPECT_TRUE(output.isEmpty());
}

TEST(Gunzip, RefusesWhatIsNotWholeGzipData)
{
    const QByteArray text = sampleText();
    const QByteArray gzip = deflateWith(text, 15 + 16);
    QByteArray flipped = gzip;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    QByteArray wrongCrc = gzip;
    wrongCrc[wrongCrc.size() - 6] = char(wrongCrc[wrongCrc.size() - 6] ^ 1);
    const struct {
        const char* what;
        QByteArray input;
        int chunkSize;
    } cases[] = {
        {"zlib wrapper", deflateWith(text, 15), 16384},
        {"raw deflate", deflateWith(text, -15), 16384},
        {"plain text", text, 16384},
        {"nothing", QByteArray(), 16384},
        {"flipped byte", flipped, 16384},
        {"wrong CRC", wrongCrc, 16384},
        {"missing trailer", gzip.left(gzip.size() - 8), 16384},
        {"no room to inflate into", gzip, 0},
        {"negative chunk size", gzip, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray output;
        EXPECT_FALSE(gunzipBytes(c.input, output, c.chunkSize));
    }
}

TEST(Gunzip, TruncatedGzipKeepsWhatWasInflated)
{
    const QByteArray text = sampleText();
    const QByteArray gzip = deflateWith(text, 15 + 16);
    QByteArray output;
    EXPECT_FALSE(gunzipBytes(gzip.left(gzip.size() / 2), output, 1000));
    EXPECT_GT(output.size(), 0);
    EXPECT_LT(output.size(), text.size());
    EXPECT_TRUE(text.startsWith(output));
}

} // namespace
