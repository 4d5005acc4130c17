#include "devices/dante/DanteDevice.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/tests/DanteNoticeRecorder.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorInputListener.h"
#include "devices/kestor/tests/KestorTestSupport.h"
#include "network/services/NetworkLogWindow.h"

#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;
using recordtest::DanteNoticeRecorder;
using Notice = node::BaseNode::Notice;

const int globalGroup = 2;
const int deviceGroup = 3;
const int userGroup = 4;
const int xoverGroup = 5;
const int airlossGroup = 6;

// The first model's product with the demo definition, and, for the tests that
// need one, a product whose User segment lists a parameter twice, so that its
// sections do not add up.
class KestorParameterScheme : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        clearLibrary();
        writeProduct(modelText(firstModel()), definitionXml(), firstModelHeader() + "\nePID_USER_GAIN 2\n");
        writeProduct(QStringLiteral("KBAD"), definitionXml(param("gain", "unsigned", "5", "0", "10")));
        writeProduct(QStringLiteral("KNOPARAMS"), QStringLiteral("<LoudspeakerDefinitions/>"));
    }
    static void TearDownTestSuite() { clearLibrary(); }

    static QString modelText(quint64 id)
    {
        QByteArray text;
        for (int shift = 56; shift >= 0 && ((id >> shift) & 0xff) != 0; shift -= 8)
            text += char((id >> shift) & 0xff);
        return QString::fromLatin1(text);
    }

    void SetUp() override { kestor.loadParameterDefinitions(); }

    int userId(const char* name) const { return idOf(kestor, Kestor::UserSection, name); }

    Kestor kestor{maker(), firstModel(), 0};
};

TEST_F(KestorParameterScheme, LoadingMapsTheSectionsAndFillsBothMapsFromTheTrimmedDefaults)
{
    ASSERT_TRUE(kestor.definitionsLoaded);
    EXPECT_EQ(kestor.groupOfKind(Kestor::MetersSection), 1);
    EXPECT_EQ(kestor.groupOfKind(Kestor::DeviceSection), deviceGroup);
    EXPECT_EQ(kestor.groupOfKind(Kestor::UserSection), userGroup);
    EXPECT_EQ(kestor.groupOfKind(Kestor::XOverSection), xoverGroup);
    EXPECT_EQ(kestor.groupOfKind(Kestor::AirlossSection), airlossGroup);
    EXPECT_EQ(kestor.groupOfKind(Kestor::StatusSection), -1);
    EXPECT_EQ(kestor.groupOfKind(0), -1);
    EXPECT_EQ(kestor.groupOfKind(12), -1);
    // Status, Profile and the others share the missing group: the first kind answers.
    EXPECT_EQ(kestor.sectionKind(-1), Kestor::StatusSection);
    EXPECT_EQ(kestor.sectionKind(userGroup), Kestor::UserSection);
    EXPECT_EQ(kestor.sectionKind(globalGroup), -1);
    // A name is looked up in the section of the kind only.
    int id = 0;
    EXPECT_TRUE(kestor.lookupParameterId(Kestor::UserSection, QStringLiteral("ePID_USER_GAIN"), &id));
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(kestor.lookupParameterId(Kestor::DeviceSection, QStringLiteral("ePID_USER_GAIN"), &id));
    EXPECT_FALSE(kestor.lookupParameterId(Kestor::StatusSection, QStringLiteral("ePID_USER_GAIN"), &id));

    EXPECT_EQ(kestor.parameterCount, 18);
    EXPECT_EQ(kestor.sectionSizes[Kestor::DeviceSection], 7);
    EXPECT_EQ(kestor.sectionSizes[Kestor::UserSection], 7);
    EXPECT_EQ(kestor.sectionSizes[Kestor::XOverSection], 2);
    EXPECT_EQ(kestor.sectionSizes[Kestor::AirlossSection], 1);
    std::vector<int> listIds;
    for (int id = 1; id <= 18; ++id)
        listIds.push_back(id);
    EXPECT_EQ(kestor.parameterListIds, listIds);

    // Only the kept sections, the Global mute left out; the gain trimmed by 2.
    EXPECT_EQ(kestor.targetValues.keys(), (QList<int>{deviceGroup, userGroup, xoverGroup, airlossGroup}));
    EXPECT_EQ(entryCount(kestor.targetValues), 17);
    EXPECT_EQ(kestor.targetValues[userGroup][userId("ePID_USER_GAIN")].toInt(), 7);
    for (auto group = kestor.targetValues.cbegin(); group != kestor.targetValues.cend(); ++group)
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
            EXPECT_TRUE(sameParam(*entry, kestor.deviceValues[group.key()][entry.key()]))
                << group.key() << ":" << entry.key();
    const int routing = userId("ePID_USER_INPUT_ROUTING");
    EXPECT_EQ(kestor.syncExcluded.keys(), QList<int>{userGroup});
    EXPECT_EQ(kestor.syncExcluded[userGroup].keys(), QList<int>{routing});
    EXPECT_EQ(kestor.syncExcluded[userGroup][routing].toInt(), 1000);

    // Loaded once: a second load keeps what the first gave.
    kestor.targetValues.clear();
    kestor.loadParameterDefinitions();
    EXPECT_TRUE(kestor.targetValues.isEmpty());
}

TEST_F(KestorParameterScheme, SectionsThatDoNotAddUpOrNoDefinitionLeaveItUnloaded)
{
    for (const char* product : {"KBAD", "KNOPARAMS", "KNONE"}) {
        SCOPED_TRACE(product);
        Kestor other(maker(), firstModel(), 0);
        other.loadDefinitionsForProduct(QString::fromLatin1(product));
        EXPECT_FALSE(other.definitionsLoaded);
        EXPECT_EQ(other.parameterDictionary(), nullptr);
        for (int kind = 0; kind <= Kestor::SectionKindCount; ++kind) {
            EXPECT_EQ(other.sectionGroups[std::size_t(kind)], 0) << kind;
            EXPECT_EQ(other.sectionSizes[std::size_t(kind)], 0) << kind;
            EXPECT_EQ(other.groupOfKind(kind), -1) << kind;
        }
        EXPECT_EQ(other.parameterCount, 0);
        EXPECT_TRUE(other.parameterListIds.empty());
        EXPECT_TRUE(other.targetValues.isEmpty());
        EXPECT_TRUE(other.deviceValues.isEmpty());
        int id = 0;
        EXPECT_FALSE(other.lookupParameterId(Kestor::UserSection, QStringLiteral("ePID_USER_GAIN"), &id));
    }
}

TEST_F(KestorParameterScheme, NameBuildersResolveTheLinesNames)
{
    const LoudspeakerParameterFile& dictionary = *kestor.parameterDictionary();
    enum Builder { Channel, SpeakerChannel, Band, Crossover, Speaker };
    struct Case
    {
        Builder builder;
        int selector;
        int band;
        bool found;
        int group;
        int id;
    };
    const Case cases[] = {
        {Channel, 0, 0, true, globalGroup, 1},   {Channel, 1, 0, true, userGroup, 1},
        {SpeakerChannel, 4, 0, true, userGroup, 2}, {Channel, 2, 0, false, 0, 0},
        {Channel, 8, 0, false, 0, 0},            {Band, 4, 0, true, userGroup, 3},
        {Band, 4, 1, false, 0, 0},               {Band, 5, 0, false, 0, 0},
        {Crossover, 4, 7, true, xoverGroup, 1},  {Crossover, 5, 0, false, 0, 0},
        {Speaker, 0, 0, true, deviceGroup, 1},   {Speaker, 5, 0, true, deviceGroup, 6},
        {Speaker, 6, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.builder << " " << c.selector << " " << c.band);
        int group = -7;
        int id = -7;
        Param value;
        bool found = false;
        switch (c.builder) {
        case Channel:
        case SpeakerChannel:
            found = kestor.channelParameter(group, id, value, c.selector, dictionary, c.builder == SpeakerChannel);
            break;
        case Band:
            found = kestor.peqBandParameter(group, id, value, c.selector, c.band, dictionary, false);
            break;
        case Crossover:
            found = kestor.crossoverParameter(group, id, value, c.selector, dictionary);
            break;
        case Speaker:
            found = kestor.speakerParameter(group, id, value, c.selector, dictionary);
            break;
        }
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(group, c.found ? c.group : -7);
        EXPECT_EQ(id, c.found ? c.id : -7);
    }

    // The definition comes along, and the shared interface reaches the same names.
    int group = 0;
    int id = 0;
    Param value;
    ASSERT_TRUE(kestor.peqBandParameter(group, id, value, 4, 0, dictionary, false));
    EXPECT_EQ(value.value().kind(), ParamValue::FloatTag);
    EXPECT_FLOAT_EQ(value.maximumAsFloat(), 10.0f);
    const ZOKDeviceParameterInterface& shared = kestor;
    EXPECT_TRUE(shared.inputParameter(dictionary, 4, group, id, value, 1));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(shared.outputEqBandParameter(dictionary, 0, 0, 0, group, id, value));
    EXPECT_EQ(shared.driverCount(7), 1);
}

TEST_F(KestorParameterScheme, ParameterNamesNameTheirGroupAfterTheirPrefix)
{
    const LoudspeakerParameterFile& dictionary = *kestor.parameterDictionary();
    struct Case
    {
        const char* name;
        bool withValue;
        bool found;
        int group;
        int id;
    };
    const Case cases[] = {
        {"ePID_USER_GAIN", false, true, userGroup, 5},  {"ePID_USER_GAIN", true, true, userGroup, 5},
        {"ePID_GLOBAL_MUTE", true, true, globalGroup, 1}, {"epid_USER_GAIN", false, false, 0, 0},
        {"ePID_USER_X", false, false, 0, 0},           {"ePID_NOSUCH_GAIN", false, false, 0, 0},
        {"ePID_USER", false, false, 0, 0},             {"ePID__GAIN", false, false, 0, 0},
        {"ePID_DEVICE_GAIN", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.withValue);
        int group = -7;
        int id = -7;
        Param value(uint32_t(99), 0u, 0u, 0u);
        EXPECT_EQ(ZOKDeviceParameterInterface::parseParameterName(dictionary, QString::fromLatin1(c.name), &group,
                                                                  &id, c.withValue ? &value : nullptr),
                  c.found);
        EXPECT_EQ(group, c.found ? c.group : -7);
        EXPECT_EQ(id, c.found ? c.id : -7);
        EXPECT_EQ(value.toInt(), c.found && c.withValue && c.group == userGroup ? 5 : c.found && c.withValue ? 0 : 99);
    }
}

TEST_F(KestorParameterScheme, SetsAreLaidFirstOverThirdOverSecondAndClampedIntoTheirRanges)
{
    const int gain = userId("ePID_USER_GAIN");
    const int trim = userId("ePID_USER_TRIM");
    const int on = userId("ePID_USER_ON");
    TargetParameterMap first;
    first[userGroup][gain] = Param(uint32_t(7), 5u, 0u, 10u);
    TargetParameterMap third;
    third[userGroup][gain] = Param(uint32_t(8), 5u, 0u, 10u);
    third[userGroup][trim] = Param(2.0f, 0.0f, -10.0f, 10.0f);
    TargetParameterMap second;
    second[userGroup][gain] = Param(uint32_t(9), 5u, 0u, 10u);
    second[userGroup][trim] = Param(3.0f, 0.0f, -10.0f, 10.0f);
    second[userGroup][on] = Param(true, false, false, true);
    // Not a kept section: never taken.
    second[globalGroup][1] = Param(true, false, false, true);

    kestor.setParameterSets(true, first, second, third, QStringLiteral("Console"), 4);
    const TargetParameterMap targets = kestor.targetParameterMap();
    EXPECT_EQ(targets[userGroup][gain].toInt(), 7);
    EXPECT_FLOAT_EQ(targets[userGroup][trim].toFloat(), 2.0f);
    EXPECT_TRUE(targets[userGroup][on].toBool());
    EXPECT_FALSE(targets.contains(globalGroup));
    EXPECT_EQ(kestor.privateState()->expectedSourceDevice, QStringLiteral("Console"));
    EXPECT_EQ(kestor.privateState()->expectedSourceChannel, 4);
    EXPECT_EQ(kestor.privateState()->secondSet[userGroup].size(), 3);

    // A value outside the range it comes with is kept inside it; one quiet notice.
    DanteNoticeRecorder heard(kestor);
    TargetParameterMap wide;
    wide[userGroup][gain] = Param(uint32_t(50), 5u, 0u, 20u);
    wide[userGroup][trim] = Param(-30.0f, 0.0f, -10.0f, 10.0f);
    kestor.setTargetParameters(wide);
    ASSERT_EQ(heard.seen.size(), 1u);
    EXPECT_EQ(heard.seen[0].kind, Notice::Changed);
    EXPECT_EQ(heard.seen[0].flags, 0);
    EXPECT_EQ(kestor.targetValues[userGroup][gain].toInt(), 20);
    EXPECT_EQ(kestor.targetValues[userGroup][gain].maximum().toInt(), 20);
    EXPECT_FLOAT_EQ(kestor.targetValues[userGroup][trim].toFloat(), -10.0f);

    // A reset forgets the sets and brings back the trimmed defaults.
    kestor.resetTargetParameters(true);
    EXPECT_EQ(kestor.targetValues[userGroup][gain].toInt(), 7);
    EXPECT_EQ(kestor.privateState()->expectedSourceChannel, -1);
    EXPECT_TRUE(kestor.privateState()->firstSet.isEmpty());
    kestor.resetTargetParameters(false);
    EXPECT_EQ(kestor.targetValues[userGroup][gain].toInt(), 5);

    // A Device value the program sets; names of other sections are not taken.
    const int logo = idOf(kestor, Kestor::DeviceSection, "ePID_DEVICE_LOGO_MODE");
    kestor.setTargetValue(QStringLiteral("ePID_DEVICE_LOGO_MODE"), 2, ParamValue::IntTag);
    EXPECT_EQ(kestor.targetValues[deviceGroup][logo].toInt(), 2);
    kestor.setTargetValue(QStringLiteral("ePID_USER_GAIN"), 1, ParamValue::IntTag);
    EXPECT_EQ(kestor.targetValues[userGroup][gain].toInt(), 5);
    EXPECT_EQ(kestor.targetValues[deviceGroup].size(), 7);
    kestor.setTargetValue(QStringLiteral("ePID_DEVICE_INPUT_MODE"), 3, ParamValue::BoolTag);
    const Param mode = kestor.targetValues[deviceGroup][idOf(kestor, Kestor::DeviceSection, "ePID_DEVICE_INPUT_MODE")];
    EXPECT_EQ(mode.value().kind(), ParamValue::BoolTag);
    EXPECT_TRUE(mode.toBool());
    EXPECT_TRUE(mode.maximum().toBool());
}

TEST_F(KestorParameterScheme, DeviceValuesAreReadByTheirEntrysTypeAndKeptInItsRange)
{
    const int gain = userId("ePID_USER_GAIN");
    const int delay = userId("ePID_USER_SPEAKER_DELAY_TIME");
    const int mute = userId("ePID_USER_GROUP_MUTE");
    kestor.updateSectionChecksums();
    DanteNoticeRecorder heard(kestor);

    kestor.applyDeviceValues(1, {{1, 5}});
    EXPECT_FALSE(kestor.deviceValues.contains(1));
    kestor.applyDeviceValues(globalGroup, {{1, 1}});
    EXPECT_FALSE(kestor.deviceValues.contains(globalGroup));
    EXPECT_TRUE(heard.seen.empty());

    // -5 is a large unsigned word: above the maximum.
    kestor.applyDeviceValues(userGroup,
                             {{quint32(gain), quint32(-5)}, {quint32(delay), 0x40490FDBu}, {quint32(mute), 7u}});
    EXPECT_EQ(kestor.deviceValues[userGroup][gain].toInt(), 10);
    EXPECT_FLOAT_EQ(kestor.deviceValues[userGroup][delay].toFloat(), 3.14159274f);
    EXPECT_TRUE(kestor.deviceValues[userGroup][mute].toBool());
    EXPECT_EQ(heard.count(Notice::Changed), 2);
    EXPECT_EQ(heard.seen.back().flags, 0);
    EXPECT_EQ(heard.seen.front().flags, 6);

    // A report the range brings back to the stored value still counts as a change.
    heard.seen.clear();
    kestor.applyDeviceValues(userGroup, {{quint32(gain), 11}});
    EXPECT_EQ(kestor.deviceValues[userGroup][gain].toInt(), 10);
    EXPECT_EQ(heard.count(Notice::Changed), 1);
    heard.seen.clear();
    kestor.applyDeviceValues(userGroup, {{quint32(gain), 10}});
    EXPECT_TRUE(heard.seen.empty());

    // A read's values: only ids the device map has, of the same type, stored as they came.
    TargetParameterMap received;
    received[userGroup][gain] = Param(uint32_t(50), 0u, 0u, 0u);
    received[userGroup][delay] = Param(uint32_t(1), 0u, 0u, 0u);
    received[userGroup][99] = Param(uint32_t(1), 0u, 0u, 0u);
    received[globalGroup][1] = Param(true, false, false, true);
    kestor.applyReceivedValues(received);
    EXPECT_EQ(kestor.deviceValues[userGroup][gain].toInt(), 50);
    EXPECT_FLOAT_EQ(kestor.deviceValues[userGroup][delay].toFloat(), 3.14159274f);
    EXPECT_FALSE(kestor.deviceValues[userGroup].contains(99));
    EXPECT_FALSE(kestor.deviceValues.contains(globalGroup));
    EXPECT_EQ(heard.seen.back().flags, 0);
}

TEST_F(KestorParameterScheme, AReadGivesUpWhenTheMapsStayLocked)
{
    const int gain = userId("ePID_USER_GAIN");
    Param value;
    ASSERT_TRUE(kestor.getDeviceParam(&value, Kestor::UserSection, gain));
    EXPECT_EQ(value.toInt(), 7);
    EXPECT_FALSE(kestor.getDeviceParam(&value, Kestor::UserSection, 99));
    EXPECT_FALSE(kestor.getDeviceParam(&value, Kestor::StatusSection, 1));
    EXPECT_FALSE(kestor.getDeviceParam(&value, Kestor::MetersSection, 1));

    std::atomic<bool> held{false};
    std::thread holder([this, &held] {
        QMutexLocker lock(&kestor.parameterMutex);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    while (!held)
        std::this_thread::yield();
    ::testing::internal::CaptureStderr();
    const bool read = kestor.getDeviceParam(&value, Kestor::UserSection, gain);
    const std::string output = ::testing::internal::GetCapturedStderr();
    holder.join();
    EXPECT_FALSE(read);
    EXPECT_NE(output.find("*** getDeviceParam().tryLock() FAIL ***"), std::string::npos) << output;
}

TEST_F(KestorParameterScheme, SectionChecksumsCoverTheValueWordsLeastSignificantByteFirst)
{
    TargetParameterMap map;
    EXPECT_EQ(kestor.sectionChecksum(Kestor::UserSection, map), 0u);
    map[userGroup];
    EXPECT_EQ(kestor.sectionChecksum(Kestor::UserSection, map), 0u);
    EXPECT_EQ(kestor.sectionChecksum(Kestor::StatusSection, map), 0u);

    // Ids 5 and 1 in ascending order, the excluded routing (4) skipped: the
    // bytes 01 00 00 00 02 00 00 00.
    map[userGroup][5] = Param(uint32_t(2), 0u, 0u, 0u);
    map[userGroup][4] = Param(uint32_t(3000), 0u, 0u, 0u);
    map[userGroup][1] = Param(uint32_t(1), 0u, 0u, 0u);
    EXPECT_EQ(kestor.sectionChecksum(Kestor::UserSection, map), 0x0381177Cu);

    // Stored checksums change with the device's values, and only then is it told.
    DanteNoticeRecorder heard(kestor);
    kestor.updateSectionChecksums();
    const quint32 user = kestor.storedSectionChecksum(Kestor::UserSection);
    EXPECT_NE(user, 0u);
    EXPECT_EQ(user, kestor.sectionChecksum(Kestor::UserSection, kestor.deviceValues));
    const size_t first = heard.seen.size();
    EXPECT_EQ(first, 4u);
    for (const DanteNoticeRecorder::Seen& notice : heard.seen)
        EXPECT_EQ(notice.flags, 6);
    kestor.updateSectionChecksums();
    EXPECT_EQ(heard.seen.size(), first);
    // The excluded routing takes no part.
    kestor.applyDeviceValues(userGroup, {{4u, 3000u}});
    EXPECT_EQ(kestor.storedSectionChecksum(Kestor::UserSection), user);
    EXPECT_EQ(heard.seen.size(), first + 1);
}

TEST_F(KestorParameterScheme, ComparisonsReportEachDifferenceByName)
{
    zok::testing::InternalMode internal(true);
    NetworkLogWindow window;
    DanteDevice owner(QStringLiteral("Amp-2"), QStringLiteral("Amp-2"), QStringLiteral("id-2"));
    kestor.setParent(&owner);
    const int gain = userId("ePID_USER_GAIN");
    const int trim = userId("ePID_USER_TRIM");
    const int on = userId("ePID_USER_ON");

    TargetParameterMap local;
    local[userGroup][gain] = Param(uint32_t(7), 0u, 0u, 0u);
    local[userGroup][trim] = Param(1.5f, 0.0f, 0.0f, 0.0f);
    local[userGroup][on] = Param(true, false, false, true);
    local[userGroup][2] = Param(0.0f, 0.0f, 0.0f, 0.0f);
    local[9][1] = Param(uint32_t(1), 0u, 0u, 0u);
    TargetParameterMap remote;
    remote[userGroup][gain] = Param(uint32_t(7), 0u, 0u, 0u);
    remote[userGroup][trim] = Param(2.25f, 0.0f, 0.0f, 0.0f);
    remote[userGroup][on] = Param(uint32_t(0), 0u, 0u, 0u);

    EXPECT_TRUE(kestor.compareParameters({}, remote, -1, true));
    EXPECT_TRUE(kestor.compareParameters(local, local, -1, true));
    EXPECT_FALSE(kestor.compareParameters(local, remote, -1, false));
    EXPECT_TRUE(window.takeLines().isEmpty());
    EXPECT_FALSE(kestor.compareParameters(local, remote, userGroup, true));
    EXPECT_FALSE(kestor.compareParameters(local, remote, -1, true));
    QStringList lines;
    for (const NetworkLogWindow::Line& line : window.takeLines()) {
        EXPECT_EQ(line.kind, NetworkLogWindow::Internal);
        lines << line.text;
    }
    const QStringList one = {
        "Amp-2 : Parameter ePID_USER_SPEAKER_DELAY_TIME not found in device params",
        "Amp-2 : Parameter ePID_USER_ON - Local 1 != Remote 0",
        "Amp-2 : Parameter ePID_USER_TRIM - Local 1.5 != Remote 2.25",
    };
    EXPECT_EQ(lines, one + one + QStringList{"Amp-2 : Section 9 not found in device params"});
    kestor.setParent(nullptr);
}

// The watchers hear the input values the device reports.
TEST_F(KestorParameterScheme, ReportedValuesReachTheInputWatchers)
{
    struct Subscriber : KestorInputChangeListener
    {
        void inputChanged(int mode, int routing, bool) override { heard.push_back({mode, routing}); }
        std::vector<std::pair<int, int>> heard;
    } subscriber;
    kestor.inputListener = new KestorInputListener;
    kestor.inputListener->setWatchers(new ExtParamListener(deviceGroup, 7, 1),
                                      new ExtParamListener(userGroup, 4, 1000));
    kestor.inputListener->addSubscriber(&subscriber);
    kestor.updateSectionChecksums();
    DanteNoticeRecorder heard(kestor);
    // Another value of the group leaves the input as it was.
    kestor.applyDeviceValues(userGroup, {{1u, 1u}});
    EXPECT_TRUE(subscriber.heard.empty());
    kestor.applyDeviceValues(userGroup, {{4u, 3000u}});
    ASSERT_EQ(subscriber.heard.size(), 1u);
    EXPECT_EQ(subscriber.heard.back(), std::make_pair(1, 3000));
    EXPECT_EQ(heard.count(Notice::Changed), 4);
    EXPECT_FALSE(kestor.inputListener->modeWatcher()->setValue(1));
    EXPECT_FALSE(kestor.inputListener->modeWatcher()->setValue(QStringLiteral("2")));
}

} // namespace
} // namespace zok::kestortest
