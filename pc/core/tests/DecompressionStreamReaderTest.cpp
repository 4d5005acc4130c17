/*
 * Reads entries of a zip archive through a QIODevice and checks the content, the end of the data
 * and failures. The fixture builds one archive with good, empty, malformed, damaged and encrypted
 * entries, and the tests fetch entries from it by name. Some drive a reader through open(), read()
 * and close(); others use the static helpers that read a whole entry at once. The reader and its
 * entry share a decompression stream, so several cases ask the entry whether that stream is still
 * open.
 */
#include "core/DecompressionStreamReader.h"
#include "zipkit/Archive.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace zipkit::testing;

const std::string xmlText = "<?xml version=\"1.0\"?>\n<package version=\"2\">\n  <file name=\"a\"/>\n</package>\n";
// The long run of one letter gives room to change a byte without touching a tag.
const std::string longXmlText = "<notes>" + std::string(40000, 'a') + "</notes>";

class DecompressionStreamReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // damaged.xml is stored without compression, so a byte changed in the file is the same
        // byte of the content. In a deflated entry the change could break the compressed stream
        // before the CRC is compared.
        std::string zip = buildZip({{"data.bin", patternBytes(40000)},
                                    {"empty.txt", ""},
                                    {"package.xml", xmlText},
                                    {"broken.xml", "<package>\n  <file>\n</package>\n"},
                                    {"damaged.xml", longXmlText, ZIP_CM_STORE},
                                    {"secret.xml", xmlText, ZIP_CM_DEFLATE, ZIP_EM_AES_256, "pw"}});
        // Still well-formed XML, but no longer what the CRC says.
        zip[locateEntry(zip, "damaged.xml").data + 30000] = 'b';
        const std::string path = directory.filePath("package.zip").toStdString();
        writeFile(path, zip);
        archive = zipkit::Archive::open(path);
        ASSERT_TRUE(archive);
    }

    std::shared_ptr<zipkit::Entry> entry(const std::string& name) const { return archive->entry(name); }

    // Declared before the archive so that it is destroyed after it: the directory with the zip
    // file goes away once the archive is gone.
    QTemporaryDir directory;
    std::unique_ptr<zipkit::Archive> archive;
};

TEST_F(DecompressionStreamReaderTest, OpensOnlyForReading)
{
    DecompressionStreamReader reader(entry("data.bin"));
    // Text is refused even for reading, since QIODevice would then translate line ends and change
    // the bytes of the entry.
    const QIODevice::OpenMode refused[] = {QIODevice::WriteOnly, QIODevice::ReadWrite, QIODevice::Append,
                                           QIODevice::ReadOnly | QIODevice::Text};
    for (const QIODevice::OpenMode mode : refused) {
        EXPECT_FALSE(reader.open(mode));
        EXPECT_FALSE(reader.isOpen());
    }
    EXPECT_TRUE(reader.open(QIODevice::ReadOnly));
    // Opening again while already open for reading counts as success.
    EXPECT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_TRUE(reader.isSequential());
    EXPECT_FALSE(reader.isWritable());
}

TEST_F(DecompressionStreamReaderTest, EntriesWithoutAStreamDoNotOpen)
{
    // A null entry is accepted by the constructor and makes open() fail. An encrypted entry, for
    // which no password is given here, fails in the same place.
    DecompressionStreamReader missing(nullptr);
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    DecompressionStreamReader encrypted(entry("secret.xml"));
    EXPECT_FALSE(encrypted.open(QIODevice::ReadOnly));
}

TEST_F(DecompressionStreamReaderTest, ReadsTheEntryThenZeroOnEveryFurtherRead)
{
    const auto data = entry("data.bin");
    DecompressionStreamReader reader(data);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    QByteArray content;
    char buffer[7000];
    // 40000 is not a multiple of 7000, so a read comes back with less than a full buffer. Just the
    // returned count may be appended.
    for (qint64 count; (count = reader.read(buffer, sizeof buffer)) > 0;)
        content.append(buffer, int(count));
    EXPECT_EQ(content.toStdString(), patternBytes(40000));
    // The end is reported as 0, however often it is asked for; -1 is kept for errors.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.read(buffer, sizeof buffer), 0);
    // Reaching the end closes the entry's stream although the reader itself is still open.
    EXPECT_FALSE(data->isDecompressionStreamOpen());
}

TEST_F(DecompressionStreamReaderTest, ClosingOrDestroyingTheReaderClosesTheEntrysStream)
{
    const auto data = entry("data.bin");
    {
        DecompressionStreamReader reader(data);
        // The constructor already opens the entry's stream, before open() is called on the reader.
        EXPECT_TRUE(data->isDecompressionStreamOpen());
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        reader.read(100);
        reader.close();
        EXPECT_FALSE(data->isDecompressionStreamOpen());
    }
    {
        DecompressionStreamReader reader(data);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        // Stops far short of the end and leaves without close(), so the destructor has to close
        // the stream.
        reader.read(100);
    }
    EXPECT_FALSE(data->isDecompressionStreamOpen());
}

TEST_F(DecompressionStreamReaderTest, DamagedDataFailsTheReadInsteadOfEndingIt)
{
    DecompressionStreamReader reader(entry("damaged.xml"));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    char buffer[16384];
    qint64 count = 0;
    // Blocks before the damage is noticed may arrive normally. What matters is that the loop ends
    // with -1, since 0 would pass the damaged text off as complete.
    while ((count = reader.read(buffer, sizeof buffer)) > 0) {
    }
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(reader.errorString().isEmpty());
    // The failure sticks: a further read must not turn it into a normal end.
    EXPECT_EQ(reader.read(buffer, sizeof buffer), -1);
}

TEST_F(DecompressionStreamReaderTest, ReadAllGivesTheWholeEntryOrNothing)
{
    EXPECT_EQ(DecompressionStreamReader::readAllFromEntry(entry("data.bin")).toStdString(), patternBytes(40000));
    EXPECT_EQ(DecompressionStreamReader::readAllFromEntry(entry("package.xml")).toStdString(), xmlText);
    // An empty entry and a failed read look the same here. Callers that must tell them apart need
    // readEntryUpTo().
    for (const char* name : {"empty.txt", "secret.xml", "damaged.xml", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DecompressionStreamReader::readAllFromEntry(entry(name)).isEmpty());
    }
}

TEST_F(DecompressionStreamReaderTest, ReadUpToALimitRefusesLongerDamagedOrAbsentEntries)
{
    // The limit is inclusive: 40000 bytes fit into 40000 but not into 39999.
    EXPECT_EQ(DecompressionStreamReader::readEntryUpTo(entry("data.bin"), 40000)->toStdString(), patternBytes(40000));
    EXPECT_FALSE(DecompressionStreamReader::readEntryUpTo(entry("data.bin"), 39999));
    const std::optional<QByteArray> empty = DecompressionStreamReader::readEntryUpTo(entry("empty.txt"), 0);
    // An empty entry is a value with no bytes, not a missing value, even with a limit of 0.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    for (const char* name : {"secret.xml", "damaged.xml", "missing"}) {
        SCOPED_TRACE(name);
        // The limit of 1 MiB is far above these sizes, so it cannot be the reason for the refusal.
        EXPECT_FALSE(DecompressionStreamReader::readEntryUpTo(entry(name), 1 << 20));
    }
}

TEST_F(DecompressionStreamReaderTest, ReadXmlGivesTheDocumentOrTheReasonForNone)
{
    QString message = "untouched";
    int line = -1;
    int column = -1;
    const QDomDocument document =
        DecompressionStreamReader::readXmlFromEntry(entry("package.xml"), &message, &line, &column);
    EXPECT_EQ(document.documentElement().tagName(), "package");
    EXPECT_EQ(document.documentElement().attribute("version"), "2");
    EXPECT_EQ(document.documentElement().firstChildElement("file").attribute("name"), "a");

    EXPECT_TRUE(DecompressionStreamReader::readXmlFromEntry(entry("broken.xml"), &message, &line, &column).isNull());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(line, 3);
    EXPECT_GT(column, 0);

    for (const char* name : {"damaged.xml", "secret.xml", "missing"}) {
        SCOPED_TRACE(name);
        message.clear();
        // Reset to -1 so that the 0 expected below must have been written by the call. These
        // entries fail before there is a position in the XML to report.
        line = column = -1;
        EXPECT_TRUE(DecompressionStreamReader::readXmlFromEntry(entry(name), &message, &line, &column).isNull());
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(line, 0);
        EXPECT_EQ(column, 0);
    }
}

} // namespace
