/*
 * Builds small zip archives in memory, damages or encrypts some of them, and checks what
 * ZipArchive gives back. The parameterised tests run twice, with the archive opened from a
 * temporary file and from bytes, and both runs must give the same results. The common rule is that
 * a failed read yields an empty result, never part of an entry, and leaves the archive usable for
 * its other entries. A last test covers sources that cannot be opened at all, where the object
 * still exists and answers each call with an empty or negative result.
 */
#include "core/ZipArchive.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zipkit::testing;
using zok::ZipArchive;

// The length is passed along, so a zero byte in the text does not end the copy.
QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), int(text.size()));
}

std::vector<std::uint8_t> vectorOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

enum class Origin { File, Memory };

// GoogleTest finds this overload by argument type, which is why it has to stand in the same
// namespace as Origin.
void PrintTo(Origin origin, std::ostream* out)
{
    *out << (origin == Origin::File ? "from a file" : "from memory");
}

// Every behaviour holds for both ways of opening an archive.
class ZipArchiveTest : public ::testing::TestWithParam<Origin> {
protected:
    // Callers mostly pass a temporary string. In the memory case those bytes are gone once the
    // calling statement ends, yet the tests go on reading, so the archive must not rely on the
    // caller's buffer after construction.
    std::unique_ptr<ZipArchive> open(const std::string& zip)
    {
        if (GetParam() == Origin::Memory)
            return std::make_unique<ZipArchive>("package.zip", zip.data(), zip.size());
        // A test may open a second archive while the first is still in use; the running number
        // keeps it from overwriting that file.
        const std::string path = directory.filePath(QString("archive%1.zip").arg(++files)).toStdString();
        writeFile(path, zip);
        return std::make_unique<ZipArchive>(path);
    }

    QTemporaryDir directory;
    int files = 0;
};

TEST_P(ZipArchiveTest, FindsTheFirstEntryWhoseNameEndsInADotAndTheSuffix)
{
    const auto archive = open(buildZip({{"xml", "bare"},
                                        {"file_xml", "no dot"},
                                        {"readme.txt", "text"},
                                        {"Definition.XML", "<definition/>"},
                                        {"other.xml", "<other/>"},
                                        {"a.b.json", "{}"},
                                        {".ini", "hidden"}}));
    ASSERT_EQ(archive->failed(), 0);
    // Passing true ignores case. Entries 0 and 1 have no dot before the suffix, so "xml" finds
    // entry 3 when case is ignored and entry 4 when it counts. The dot is added to the given
    // suffix, so ".ini" would need a name ending in "..ini".
    EXPECT_EQ(archive->findEntryBySuffix("xml", true), 3);
    EXPECT_EQ(archive->findEntryBySuffix("xml", false), 4);
    EXPECT_EQ(archive->findEntryBySuffix("XML", false), 3);
    EXPECT_EQ(archive->findEntryBySuffix("b.json", false), 5);
    EXPECT_EQ(archive->findEntryBySuffix("json", false), 5);
    EXPECT_EQ(archive->findEntryBySuffix("zip", true), -1);
    EXPECT_EQ(archive->findEntryBySuffix("ini", false), 6);
    EXPECT_EQ(archive->findEntryBySuffix(".ini", false), -1);
    EXPECT_EQ(archive->readEntryBySuffix("xml", true), "<definition/>");
    EXPECT_TRUE(archive->readEntryBySuffix("zip", true).isEmpty());
    EXPECT_EQ(open(buildZip({}))->findEntryBySuffix("xml", true), -1);
}

// Entries are read in chunks of 16384 bytes; the sizes sit on and around the chunk
// boundaries, and the bytes never repeat, so a lost, doubled or cut chunk shows.
TEST_P(ZipArchiveTest, ReadsWholeEntriesByIndexAndByName)
{
    // 40000 bytes are two full chunks and 7232 more, 16384 ends exactly on a boundary, and 32769
    // leaves a last chunk of a single byte.
    const std::vector<TestEntry> entries = {
        {"stored.bin", patternBytes(40000), ZIP_CM_STORE},
        {"deflated.bin", patternBytes(40000)},
        {"one chunk.bin", patternBytes(16384)},
        {"two chunks and a byte.bin", patternBytes(32769)},
        {"empty.txt", ""},
        {"../../outside.txt", "only a name: nothing is written anywhere"},
        {"Über/naïve.txt", "non-ASCII name"},
    };
    const auto archive = open(buildZip(entries));
    for (int i = 0; i < int(entries.size()); ++i) {
        const TestEntry& entry = entries[std::size_t(i)];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(archive->entryName(i), entry.name);
        EXPECT_EQ(archive->readEntry(i), bytesOf(entry.data));
        EXPECT_EQ(archive->readEntry(QString::fromStdString(entry.name)), bytesOf(entry.data));
        EXPECT_EQ(archive->readEntryBytes(i), vectorOf(entry.data));
        QByteArray read("stale");
        // The returned flag is what tells an empty entry from a failed read: "empty.txt" gives
        // true and no bytes. The old content "stale" must be replaced, not appended to.
        EXPECT_TRUE(archive->readEntry(QString::fromStdString(entry.name), read));
        EXPECT_EQ(read, bytesOf(entry.data));
    }
    QByteArray missing("stale");
    // Names are compared whole, so the entry "../../outside.txt" does not answer to its last part.
    // A failed read also clears the caller's array.
    EXPECT_FALSE(archive->readEntry(QStringLiteral("outside.txt"), missing));
    EXPECT_TRUE(missing.isEmpty());
    const int count = int(entries.size());
    EXPECT_TRUE(archive->readEntry(-1).isEmpty());
    EXPECT_TRUE(archive->readEntry(count).isEmpty());
    EXPECT_TRUE(archive->readEntryBytes(count).empty());
    EXPECT_TRUE(archive->readEntry(QStringLiteral("STORED.BIN")).isEmpty());
    EXPECT_TRUE(archive->readEntry(QStringLiteral("outside.txt")).isEmpty());
    EXPECT_EQ(archive->entryName(-1), "");
    EXPECT_EQ(archive->entryName(count), "");
}

TEST_P(ZipArchiveTest, OpensArchivesStoredInEntries)
{
    const std::string inner = buildZip({{"deep.txt", "deep"}});
    auto outer = open(buildZip({{"empty.zip", ""}, {"inner.zip", inner}, {"plain.txt", "not an archive"}}));

    const std::shared_ptr<ZipArchive> byIndex = outer->openNestedArchive(1);
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(byIndex->failed(), 0);
    EXPECT_EQ(byIndex->name(), "inner.zip");
    const std::shared_ptr<ZipArchive> byName = outer->openNestedArchive("inner.zip");
    ASSERT_TRUE(byName);
    // The nested archives outlive the one they came from, so they must not need the outer object
    // for reading.
    outer.reset();
    EXPECT_EQ(byIndex->readEntry(QStringLiteral("deep.txt")), "deep");
    EXPECT_EQ(byName->readEntry(0), "deep");

    outer = open(buildZip({{"empty.zip", ""}, {"plain.txt", "not an archive"}}));
    // An entry that is empty or does not exist gives a null pointer. One with content that is no
    // archive gives an object whose failed() is 1, so callers have to check both.
    EXPECT_FALSE(outer->openNestedArchive(0));
    EXPECT_FALSE(outer->openNestedArchive("empty.zip"));
    EXPECT_FALSE(outer->openNestedArchive(-1));
    EXPECT_FALSE(outer->openNestedArchive(2));
    EXPECT_FALSE(outer->openNestedArchive("missing.zip"));
    const std::shared_ptr<ZipArchive> notAnArchive = outer->openNestedArchive("plain.txt");
    ASSERT_TRUE(notAnArchive);
    EXPECT_EQ(notAnArchive->failed(), 1);
}

TEST_P(ZipArchiveTest, EncryptedEntriesReadOnlyWithTheRightPassword)
{
    for (const zip_uint16_t method : {zip_uint16_t(ZIP_EM_AES_256), zip_uint16_t(ZIP_EM_TRAD_PKWARE)}) {
        SCOPED_TRACE(method);
        const auto archive = open(buildZip({{"secret.txt", patternBytes(20000), ZIP_CM_DEFLATE, method, "right"},
                                            {"open.txt", "plain"}}));
        EXPECT_TRUE(archive->readEntry(0).isEmpty());
        EXPECT_EQ(archive->readEntry(1), "plain");
        EXPECT_FALSE(archive->setPassword(""));
        EXPECT_TRUE(archive->readEntry(0).isEmpty());

        // A wrong password is accepted here, since setPassword does not test it against an entry;
        // it shows only when an encrypted entry is read.
        ASSERT_TRUE(archive->setPassword("wrong"));
        EXPECT_TRUE(archive->readEntry(0).isEmpty());
        EXPECT_TRUE(archive->readEntryBytes(0).empty());

        ASSERT_TRUE(archive->setPassword("right"));
        EXPECT_EQ(archive->readEntry(0), bytesOf(patternBytes(20000)));
        EXPECT_EQ(archive->readEntry(1), "plain");
    }
}

// Each case names the compression it needs, because the big entry is built with it before apply
// changes bytes at the offsets in the layout.
struct Damage {
    const char* what;
    zip_int32_t compression;
    std::function<void(std::string& zip, const EntryLayout& entry)> apply;
};

// Both headers get the same false size, so comparing them with each other reveals nothing; the
// data has to be measured.
void stateSize(std::string& zip, const EntryLayout& entry, std::uint32_t size)
{
    putU32(zip, entry.centralSize(), size);
    putU32(zip, entry.localSize(), size);
}

void stateCompressedSize(std::string& zip, const EntryLayout& entry, std::uint32_t size)
{
    putU32(zip, entry.centralCompressedSize(), size);
    putU32(zip, entry.localCompressedSize(), size);
}

// All of these are found only after two full chunks have been read; the entry must
// still read as nothing rather than as the bytes that came before the fault.
TEST_P(ZipArchiveTest, DamagedEntryReadsAsEmptyAndLeavesTheOthersReadable)
{
    // The first two chunks end at byte 32768, so offsets such as 39000 in stored data fall into
    // the third. The size 0xfffffff0 stays below 0xffffffff, which in the zip format refers to a
    // 64-bit size. Offset 42 of a central record holds the position of the local header.
    const std::vector<Damage> damages = {
        {"flipped data byte", ZIP_CM_STORE, [](std::string& z, const EntryLayout& e) { z[e.data + 39000] ^= 1; }},
        {"flipped compressed byte", ZIP_CM_DEFLATE, [](std::string& z, const EntryLayout& e) { z[e.data + 35000] ^= 8; }},
        {"wrong CRC in both headers", ZIP_CM_DEFLATE,
         [](std::string& z, const EntryLayout& e) {
             putU32(z, e.centralCrc(), 0x12345678);
             putU32(z, e.localCrc(), 0x12345678);
         }},
        {"stored size too small", ZIP_CM_STORE, [](std::string& z, const EntryLayout& e) { stateSize(z, e, 39999); }},
        {"deflated size too small", ZIP_CM_DEFLATE, [](std::string& z, const EntryLayout& e) { stateSize(z, e, 39999); }},
        {"deflated size too large", ZIP_CM_DEFLATE, [](std::string& z, const EntryLayout& e) { stateSize(z, e, 40001); }},
        {"size of nearly 4 GiB", ZIP_CM_DEFLATE, [](std::string& z, const EntryLayout& e) { stateSize(z, e, 0xfffffff0u); }},
        {"only the central size lies", ZIP_CM_DEFLATE,
         [](std::string& z, const EntryLayout& e) { putU32(z, e.centralSize(), 35000); }},
        {"stored data reaching past the archive", ZIP_CM_STORE,
         [](std::string& z, const EntryLayout& e) { stateCompressedSize(z, e, e.compressedSize + 100000); }},
        {"stored data cut short", ZIP_CM_STORE,
         [](std::string& z, const EntryLayout& e) { stateCompressedSize(z, e, e.compressedSize - 1); }},
        {"local header past the archive", ZIP_CM_DEFLATE,
         [](std::string& z, const EntryLayout& e) { putU32(z, e.central + 42, 0xffffff00u); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string zip = buildZip({{"big.xml", patternBytes(40000), damage.compression}, {"small.txt", "intact"}});
        // The layout is looked up in the finished archive, since the offsets depend on how far the
        // data was compressed.
        damage.apply(zip, locateEntry(zip, "big.xml"));
        const auto archive = open(zip);
        // Opening succeeds despite the damage, so failed() and isOpen() say nothing about the
        // state of single entries.
        ASSERT_TRUE(archive->isOpen());

        EXPECT_TRUE(archive->readEntry(0).isEmpty());
        EXPECT_TRUE(archive->readEntry(QStringLiteral("big.xml")).isEmpty());
        QByteArray damaged;
        EXPECT_FALSE(archive->readEntry(QStringLiteral("big.xml"), damaged));
        EXPECT_TRUE(damaged.isEmpty());
        EXPECT_TRUE(archive->readEntryBytes(0).empty());
        EXPECT_TRUE(archive->readEntryBySuffix("xml", false).isEmpty());
        EXPECT_EQ(archive->readEntry(1), "intact");

        // Checked beforehand, or found by the stream at the latest when it ends.
        EXPECT_FALSE(archive->checkEntry(QStringLiteral("big.xml")));
        // A null stream is accepted as well. A stream may already have handed out bytes before the
        // fault shows, so its reader has to look at both the final result and the total: a
        // negative read or a length other than 40000 reveals the damage.
        if (const std::unique_ptr<QIODevice> stream = archive->openEntryStream(QStringLiteral("big.xml"))) {
            char chunk[4096];
            qint64 got = 0;
            qint64 read = 0;
            while ((read = stream->read(chunk, sizeof chunk)) > 0)
                got += read;
            EXPECT_TRUE(read < 0 || got != 40000) << got;
        }
    }
}

TEST_P(ZipArchiveTest, EntriesStreamChunkByChunkAsTheyReadWhole)
{
    const std::string big = patternBytes(100000);
    const auto archive = open(buildZip({{"image.bin", big}, {"stored.bin", "plain", ZIP_CM_STORE}}));
    qint64 size = 0;
    ASSERT_TRUE(archive->checkEntry(QStringLiteral("image.bin"), &size));
    EXPECT_EQ(size, 100000);
    EXPECT_FALSE(archive->checkEntry(QStringLiteral("missing.bin")));
    EXPECT_EQ(archive->openEntryStream(QStringLiteral("missing.bin")), nullptr);

    const std::unique_ptr<QIODevice> stream = archive->openEntryStream(QStringLiteral("image.bin"));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isSequential());
    // QIODevice reports just the bytes available as the size of a sequential device, so the stream
    // has to supply the full entry size itself.
    EXPECT_EQ(stream->size(), 100000);
    QByteArray streamed;
    char chunk[3000];
    qint64 read = 0;
    while ((read = stream->read(chunk, sizeof chunk)) > 0)
        streamed.append(chunk, int(read));
    // Zero is the regular end; a fault in the data would end the loop with a negative value.
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(stream->atEnd());
    EXPECT_EQ(streamed, bytesOf(big));
    EXPECT_EQ(archive->openEntryStream(QStringLiteral("stored.bin"))->readAll(), "plain");
}

// The generator is needed for valid test names: GoogleTest allows no spaces in them, so the
// PrintTo texts would not do.
INSTANTIATE_TEST_SUITE_P(FromFileAndMemory, ZipArchiveTest, ::testing::Values(Origin::File, Origin::Memory),
                         [](const ::testing::TestParamInfo<Origin>& info) {
                             return info.param == Origin::File ? "File" : "Memory";
                         });

struct Unreadable {
    const char* what;
    std::function<std::unique_ptr<ZipArchive>(const QTemporaryDir& directory)> open;
};

// The same path is overwritten for each case, which works because the loop below destroys one
// archive before it opens the next.
std::unique_ptr<ZipArchive> openFileWith(const QTemporaryDir& directory, const std::string& bytes)
{
    const std::string path = directory.filePath("unreadable.zip").toStdString();
    writeFile(path, bytes);
    return std::make_unique<ZipArchive>(path);
}

TEST(ZipArchive, SourcesThatAreNoArchivesAreRefusedAndReadAsNothing)
{
    const std::string good = buildZip({{"a.txt", "text"}, {"b.zip", buildZip({{"c.txt", "c"}})}});
    // One missing byte is enough, because it cuts the end record through which a zip reader finds
    // the directory.
    const std::string truncated = good.substr(0, good.size() - 1);
    const std::vector<Unreadable> sources = {
        {"empty file", [](const QTemporaryDir& d) { return openFileWith(d, ""); }},
        {"truncated file", [&](const QTemporaryDir& d) { return openFileWith(d, truncated); }},
        {"text file", [](const QTemporaryDir& d) { return openFileWith(d, "PK and then some text"); }},
        {"missing file", [](const QTemporaryDir& d) { return std::make_unique<ZipArchive>(d.filePath("none").toStdString()); }},
        {"zero bytes", [](const QTemporaryDir&) { return std::make_unique<ZipArchive>("zero", "", 0); }},
        {"truncated bytes",
         [&](const QTemporaryDir&) { return std::make_unique<ZipArchive>("cut", truncated.data(), truncated.size()); }},
    };
    QTemporaryDir directory;
    for (const Unreadable& source : sources) {
        SCOPED_TRACE(source.what);
        const auto archive = source.open(directory);
        EXPECT_EQ(archive->failed(), 1);
        EXPECT_FALSE(archive->isOpen());
        EXPECT_TRUE(archive->hasError());
        EXPECT_EQ(archive->entryName(0), "");
        EXPECT_EQ(archive->findEntryBySuffix("txt", true), -1);
        EXPECT_TRUE(archive->readEntry(0).isEmpty());
        EXPECT_TRUE(archive->readEntry(QStringLiteral("a.txt")).isEmpty());
        EXPECT_TRUE(archive->readEntryBytes(0).empty());
        EXPECT_TRUE(archive->readEntryBySuffix("txt", true).isEmpty());
        // Index 1 and "b.zip" name a real nested archive in the intact data, so the refusal comes
        // from the source and not from a wrong name.
        EXPECT_FALSE(archive->openNestedArchive(1));
        EXPECT_FALSE(archive->openNestedArchive("b.zip"));
        EXPECT_FALSE(archive->setPassword("password"));
    }

    // The counterpart: the same bytes uncut are accepted, and here the buffer outlives the
    // archive.
    const ZipArchive archive("good", good.data(), good.size());
    EXPECT_EQ(archive.failed(), 0);
    EXPECT_TRUE(archive.isOpen());
    EXPECT_FALSE(archive.hasError());
}

} // namespace
