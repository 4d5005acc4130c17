/*
 * Checks that gunzipBytes() inflates complete gzip data whatever the chunk size, and refuses other
 * wrappers, damaged data and output beyond a given bound. Inputs are made by deflating one sample
 * text and then cutting or altering the result. The output array matters on failure too, as it may
 * hold the part inflated so far.
 */
#include "core/Gunzip.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// About 127,000 bytes, so inflating takes many rounds with the smaller chunk sizes.
QByteArray sampleText()
{
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += "line " + QByteArray::number(i) + " of the firmware notes\n";
    return text;
}

using zok::testing::deflated;

TEST(Gunzip, InflatesGzipThroughAnyChunkSize)
{
    const QByteArray text = sampleText();
    // In zlib's window bits, 15 + 16 asks for a gzip wrapper, 15 for a zlib wrapper and -15 for
    // raw deflate data.
    const QByteArray gzip = deflated(text, 15 + 16);
    for (const int chunkSize : {1, 1000, 16384, text.size(), text.size() * 2}) {
        SCOPED_TRACE(chunkSize);
        // Earlier content must be replaced, not appended to.
        QByteArray output = "left over from before";
        EXPECT_TRUE(gunzipBytes(gzip, output, chunkSize));
        EXPECT_EQ(output, text);
    }
    QByteArray output = "left over";
    EXPECT_TRUE(gunzipBytes(deflated(QByteArray(), 15 + 16), output, 64));
    EXPECT_TRUE(output.isEmpty());
}

TEST(Gunzip, RefusesWhatIsNotWholeGzipData)
{
    const QByteArray text = sampleText();
    const QByteArray gzip = deflated(text, 15 + 16);
    QByteArray flipped = gzip;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    QByteArray wrongCrc = gzip;
    // A gzip trailer is four bytes of CRC followed by four bytes of length, so the sixth byte from
    // the end belongs to the CRC.
    wrongCrc[wrongCrc.size() - 6] = char(wrongCrc[wrongCrc.size() - 6] ^ 1);
    const struct {
        const char* what;
        QByteArray input;
        int chunkSize;
    } cases[] = {
        {"zlib wrapper", deflated(text, 15), 16384},
        {"raw deflate", deflated(text, -15), 16384},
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
    const QByteArray gzip = deflated(text, 15 + 16);
    QByteArray output;
    EXPECT_FALSE(gunzipBytes(gzip.left(gzip.size() / 2), output, 1000));
    // The result is false although output is filled with a correct beginning, so a caller has to
    // look at the result and not at the size.
    EXPECT_GT(output.size(), 0);
    EXPECT_LT(output.size(), text.size());
    EXPECT_TRUE(text.startsWith(output));
}

} // namespace

namespace {

TEST(Gunzip, OutputBeyondTheBoundIsRefused)
{
    const QByteArray text = sampleText();
    const QByteArray gzip = deflated(text, 15 + 16);
    QByteArray output;
    EXPECT_TRUE(gunzipBytes(gzip, output, 1000, text.size()));
    EXPECT_EQ(output, text);
    // The bound is inclusive: the exact size passes above, and one byte less refuses the data
    // without delivering the full text.
    EXPECT_FALSE(gunzipBytes(gzip, output, 1000, text.size() - 1));
    EXPECT_LT(output.size(), text.size());
}

} // namespace
