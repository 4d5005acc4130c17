/*
 * Covers what a processor exchanges with files and with the binary blobs of a device: the text
 * export, the rendering of float data, and the blob that carries Sablinks and a version. The
 * helpers build blobs from sections and place them in the captured device state, from which
 * readDeviceOEMBlob gets them. Reading needs the blob parameter, a captured blob and an attached
 * device, so the tests set these up in turn and check the refusals as well.
 */
#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/OEMBlob.h"
#include "devices/processor/services/OEMBlobBytes.h"
#include "devices/processor/tests/TovraBlobDevice.h"
#include "devices/processor/tests/TovraProcessorFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;

QByteArray toBytes(const OEMBytes& bytes)
{
    // The length is passed along, so zero bytes inside the blob do not end it, and QByteArray
    // makes its own copy of the data.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

OEMSection versionSection(std::uint16_t major, std::uint16_t minor, std::uint16_t patch)
{
    OEMSection section;
    section.type = OEMSection::versionType;
    // The three numbers follow a leading 1, high byte first: version 2.6.1 gives 1, 0, 2, 0, 6, 0,
    // 1 and then 0, 0, 0, 7.
    section.data = {1, std::uint8_t(major >> 8), std::uint8_t(major), std::uint8_t(minor >> 8), std::uint8_t(minor),
                    std::uint8_t(patch >> 8), std::uint8_t(patch), 0, 0, 0, 7};
    return section;
}

QByteArray blobWith(std::vector<OEMSection> sections)
{
    OEMBlob blob;
    blob.valid = true;
    blob.sections = std::move(sections);
    return toBytes(blob.serialize());
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives an empty list, so a caller has to check the size before it
    // indexes.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Text that ends in a newline yields an empty last entry.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

class TovraProcessorFiles : public TovraProcessors
{
protected:
    // The blob parameters the demo amplifier lacks, at the device level.
    static void addBlobParams(TovraProcessor& processor)
    {
        processor.paramMap()->insertParam(PParam(QStringLiteral("OEMDataBlob"), oemBlobId, QByteArray(), 0, 512));
        processor.paramMap()->insertParam(
            PParam(QStringLiteral("DeviceSettingsOEMDataBlob"), settingsBlobId, QByteArray(), 0, 512));
    }

    // The device's blob as the capture holds it.
    static void captureBlob(TovraProcessor& processor, const QByteArray& blob)
    {
        // Needs a processor whose deviceState() is not null.
        OnlineDeviceState& state = *processor.deviceState();
        state.addEntry(state.deviceValues(), oemBlobId, OnDevState::ParmVec::Ordinary);
        // Fills the entry added just above, so no other entry may be added in between.
        state.deviceValues().entries.back().value = blob;
    }
};

TEST(TovraBlobFloatsText, ShowsBigEndianFloatsThenTheBytesLeftOverInAnyLocale)
{
    // Whole groups of four bytes are floats: 3f800000 is 1 and 40000000 is 2, while the ninth
    // byte, 07, is shown as a decimal number after EXTRABYTES. Two bytes make no float, so their
    // text begins with the space before EXTRABYTES.
    const struct
    {
        const char* hex;
        const char* text;
    } cases[] = {
        {"3f8000004000000007", "1.000000, 2.000000 EXTRABYTES 7"},
        {"01ff", " EXTRABYTES 1 255"},
        {"", ""},
        {"bf800000", "-1.000000"},
    };
    const char* before = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the string that this one returned.
    const std::string saved = before ? before : "C";
    // German writes a decimal comma, so formatting that followed the locale would show 1,000000.
    // Where the system lacks that locale, setlocale changes nothing and just the QLocale default
    // varies.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        // Drops the encoding: de_DE.UTF-8 becomes de_DE, and C stays C.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(QLatin1Char('.'), 0, 0)));
        for (const auto& c : cases)
            EXPECT_EQ(TovraProcessor::blobFloatsText(QByteArray::fromHex(c.hex)), QString::fromLatin1(c.text))
                << locale << " " << c.hex;
    }
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST_F(TovraProcessorFiles, AnUnboundExportWritesTheHeaderAndEveryLevelUnderTheTrimmedName)
{
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    ASSERT_NE(processor.paramMap(), nullptr);
    // The spaces at both ends are trimmed for the file name but stay in the exported lines.
    ASSERT_TRUE(processor.paramMap()->setParam(amp::deviceName, QStringLiteral(" Stage L "), ParamManagerI::FromProgram,
                                               false));
    processor.paramMap()->output(0)->insertParam(
        PParam(QStringLiteral("FIRData"), 950, QByteArray::fromHex("3f8000004000000007"), 0, 64));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The argument is a prefix that the file name is appended to, hence the closing slash.
    processor.exportSettings(folder.path() + QLatin1Char('/'));

    const QStringList lines = fileLines(folder.filePath(QStringLiteral("KV72-Stage L.txt")));
    // Fatal, since the lines are indexed next and the list is empty when the file is missing.
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("PRODUCT KV72"));
    EXPECT_EQ(lines[1], QStringLiteral("NAME  Stage L "));
    EXPECT_EQ(lines[2], QStringLiteral("DANTE *Offline Processor*"));
    EXPECT_TRUE(lines.contains(QStringLiteral("DEVICE_DeviceDeviceName \" Stage L \"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("OUTPUT1_FIRData [1.000000, 2.000000 EXTRABYTES 7]")));
    const int firstInput = lines.indexOf(QRegularExpression(QStringLiteral("^INPUT1_.*")));
    const int firstOutput = lines.indexOf(QRegularExpression(QStringLiteral("^OUTPUT1_.*")));
    // The header takes indices 0 to 2, so the device parameters start at 3. The last of them must
    // sit directly before the first input, which shows that no device line comes later.
    EXPECT_EQ(lines.indexOf(QRegularExpression(QStringLiteral("^DEVICE_.*"))), 3);
    EXPECT_GT(firstInput, 3);
    EXPECT_GT(firstOutput, firstInput);
    EXPECT_EQ(lines.lastIndexOf(QRegularExpression(QStringLiteral("^DEVICE_.*"))), firstInput - 1);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("KV72-Stage L-online.txt"))));
}

TEST_F(TovraProcessorFiles, ADeviceNameCannotWriteOutsideTheFolder)
{
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    ASSERT_NE(processor.paramMap(), nullptr);
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    ASSERT_TRUE(QDir(parent.path()).mkdir(QStringLiteral("out")));
    // The export goes to a folder inside the temporary one, so a name that climbs with ../ would
    // leave its file in parent, where the count at the end finds it.
    const QString prefix = parent.filePath(QStringLiteral("out")) + QLatin1Char('/');
    // Slash, backslash, colon and tab each turn into an underscore. Dots stay, so ../x becomes
    // .._x.
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"../x", "KV72-.._x.txt"},
        {"a\\b:c", "KV72-a_b_c.txt"},
        {"tab\there", "KV72-tab_here.txt"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(processor.paramMap()->setParam(amp::deviceName, QString::fromLatin1(c.name),
                                                   ParamManagerI::FromProgram, false));
        processor.exportSettings(prefix);
        EXPECT_TRUE(QFile::exists(prefix + QString::fromLatin1(c.file))) << c.name;
    }
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(prefix).entryList(QDir::Files).size(), 3);
}

TEST_F(TovraProcessorFiles, TheSablinksGoIntoTheSettingsBlobWithTheProgramsVersion)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.paramMap(), nullptr);
    addBlobParams(processor);
    processor.storeSablinksInOEMBlob();
    // The processor has no Sablinks, so the expected blob is built from an empty list with the
    // version section after it. The stored bytes must match exactly, order included.
    OEMBlob expected = buildSablinkBlob({});
    expected.sections.push_back(OEMSection::makeVersion());
    QVariant stored;
    ASSERT_TRUE(processor.getParam(settingsBlobId, &stored, ParamManagerI::FromProgram));
    EXPECT_EQ(processor.paramMap()->param(settingsBlobId)->toPParam()->bytes(), toBytes(expected.serialize()));
    // Storing leaves the other blob parameter, the one read back from a device, empty.
    EXPECT_TRUE(processor.paramMap()->param(oemBlobId)->toPParam()->bytes().isEmpty());
}

TEST_F(TovraProcessorFiles, TheDevicesBlobNeedsItsFirmwareAndAVersionFrom261)
{
    const QByteArray v261 = blobWith({versionSection(2, 6, 1)});
    // Two conditions must both hold. The firmware build has to be at least 1462 for the KV72 and
    // 1442 for the KVQ7120. The version is compared by major, then minor, then patch: 2.7.0 passes
    // despite its patch of 0, and 1.9.9 fails on its major. A blob without a version section, one
    // that can't be parsed and an empty one are refused even at build 1500.
    const struct
    {
        const char* product;
        quint16 build;
        QByteArray blob;
        bool readable;
    } cases[] = {
        {"KV72", 1461, v261, false},
        {"KV72", 1462, v261, true},
        {"KVQ7120", 1441, v261, false},
        {"KVQ7120", 1442, v261, true},
        {"KVQ7120", 1500, blobWith({versionSection(2, 6, 0)}), false},
        {"KVQ7120", 1500, blobWith({versionSection(2, 7, 0)}), true},
        {"KVQ7120", 1500, blobWith({versionSection(3, 0, 0)}), true},
        {"KVQ7120", 1500, blobWith({versionSection(1, 9, 9)}), false},
        {"KVQ7120", 1500, blobWith({OEMSection::makeVersion()}), true},
        {"KVQ7120", 1500, blobWith({}), false},
        {"KVQ7120", 1500, QByteArray::fromHex("deadbeef0010"), false},
        {"KVQ7120", 1500, QByteArray(), false},
    };
    for (const auto& c : cases) {
        TovraProcessor processor(nullptr, QString::fromLatin1(c.product));
        ASSERT_NE(processor.paramMap(), nullptr);
        addBlobParams(processor);
        captureBlob(processor, c.blob);
        FirmwareDevice device(c.build);
        processor.attachOnlineDevice(&device);
        int id = -1;
        OEMBlob blob;
        EXPECT_EQ(processor.readDeviceOEMBlob(&id, &blob), c.readable) << c.product << " " << c.build << " "
                                                                        << c.blob.toHex().constData();
        if (c.readable) {
            EXPECT_EQ(id, oemBlobId);
        }
        // The device is declared after the processor and so is destroyed first; it has to be
        // detached while it still exists.
        processor.detachOnlineDevice();
    }
}

TEST_F(TovraProcessorFiles, WithoutTheBlobParameterOrADeviceNothingIsRead)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.paramMap(), nullptr);
    FirmwareDevice device(1500);
    processor.attachOnlineDevice(&device);
    // False because the parameter is missing, not because of the null pointers: the same call
    // succeeds below once the blob is in place.
    EXPECT_FALSE(processor.readDeviceOEMBlob(nullptr, nullptr));
    addBlobParams(processor);
    captureBlob(processor, blobWith({versionSection(2, 7, 0)}));
    EXPECT_TRUE(processor.readDeviceOEMBlob(nullptr, nullptr));
    processor.detachOnlineDevice();
    EXPECT_FALSE(processor.readDeviceOEMBlob(nullptr, nullptr));
}

TEST_F(TovraProcessorFiles, ABlobWithoutASablinkSectionClearsTheSablinks)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.paramMap(), nullptr);
    auto* sablink = new Sablink;
    sablink->id = QStringLiteral("Absent");
    processor.addSablink(sablink);
    ASSERT_EQ(processor.sablinkCount(), 1);

    OEMBlob foreign;
    OEMSection odd;
    odd.type = OEMSection::sablinkType;
    // The type matches but the contents are not in the Sablink format, so the link already present
    // has to survive.
    odd.data = {9, 9};
    foreign.sections = {odd};
    processor.applyDeviceSablinks(foreign);
    EXPECT_EQ(processor.sablinkCount(), 1) << "a section of another format changes nothing";

    OEMBlob versionOnly;
    // Having no Sablink section at all counts as an empty list, unlike a section that can't be
    // read.
    versionOnly.sections = {OEMSection::makeVersion()};
    processor.applyDeviceSablinks(versionOnly);
    EXPECT_EQ(processor.sablinkCount(), 0);
}

} // namespace
} // namespace zok::testing
