// Find Me in the running program: the Tools menu's action opens the form
// over the document's array groups, and against road loudspeakers with the
// simulated measurement program on loopback a run places the microphone where
// the queued delays say it stands.
#include "shell/tests/DocumentWindowFixture.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/ParameterNames.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "measurement/Trilateration.h"
#include "measurement/tests/SimDelayMeterProcess.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "roadharness/GovernorStateFiles.h"
#include "service/dialogs/tests/MirtTestProduct.h"
#include "roadharness/PipeRequests.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace zok::testing {
namespace {

class FindMeProgram : public DocumentWindow
{
protected:
    static void SetUpTestSuite()
    {
        DocumentWindow::SetUpTestSuite();
        addMirtProduct();
    }

    void SetUp() override
    {
        DocumentWindow::SetUp();
        Model& model = *window->currentModel();
        auto* group = new LineArrayGroup();
        group->setName("Block");
        model.addArray(group);
        for (int c = 0; c < 2; ++c) {
            columns[c] = new LineArray(group);
            columns[c]->setName(c == 0 ? "Left" : "Right");
            ASSERT_TRUE(group->addColumn(columns[c]));
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(columns[c]->addItemForProduct(QLatin1String(mirtProduct()), -1, false, false));
            columns[c]->setHangPoint(Point3D(0.0f, c == 0 ? -4000.0f : 4000.0f, 9000.0f));
        }
        lone = new LineArray();
        lone->setName("Lone");
        model.addArray(lone);
    }

    // Opens Find Me from the Tools menu; the action runs with the form once it shows.
    void openFindMe(const std::function<void(QDialog*)>& use)
    {
        QAction* findMe = window->findChild<QAction*>(QStringLiteral("actionFindMe"));
        ASSERT_TRUE(findMe);
        EXPECT_EQ(findMe->text(), QStringLiteral("Find Me (Trilateration)..."));
        bool inTools = false;
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
            if (menu->title().remove(QLatin1Char('&')) == QLatin1String("Tools"))
                inTools = inTools || menu->actions().contains(findMe);
        EXPECT_TRUE(inTools);
        bool shown = false;
        whenModal<QDialog>([&](QDialog* form) {
            shown = true;
            use(form);
        });
        findMe->trigger();
        EXPECT_TRUE(shown);
    }

    LineArray* columns[2] = {};
    LineArray* lone = nullptr;
};

TEST_F(FindMeProgram, ToolsFindMeOpensTheFormOverTheGroupsColumns)
{
    for (const bool internal : {true, false}) {
        SCOPED_TRACE(internal);
        WorkspaceSettings::instance()->settings->setValue("internal", internal);
        QString title;
        QString name;
        QStringList lists[2];
        bool debug = !internal;
        openFindMe([&](QDialog* form) {
            title = form->windowTitle();
            name = form->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->text();
            for (int c = 0; c < 2; ++c) {
                auto* combo = form->findChild<QComboBox*>(QStringLiteral("column%1ComboBox").arg(c + 1));
                for (int i = 0; i < combo->count(); ++i)
                    lists[c] << combo->itemText(i);
            }
            debug = form->findChild<QGroupBox*>(QStringLiteral("debugGroupBox"))->isVisible();
            form->reject();
        });
        EXPECT_EQ(title, QStringLiteral("Find Me"));
        EXPECT_EQ(name, QStringLiteral("Internal"));
        for (const QStringList& list : lists)
            EXPECT_EQ(list, (QStringList{QStringLiteral("Left"), QStringLiteral("Right")}));
        EXPECT_EQ(debug, internal);
    }
}

// Find Me on the road: three Mirt-line loudspeakers (their Dante modules report
// the Mirt model, their governors hold the Mirt table) bound to the two columns
// and a Losk loudspeaker bound to the lone array, each a hub, bridge and
// governor process of its own on one simulated network. What Find Me wrote is
// read back from each governor's current-state files.
class FindMeRoad : public FindMeProgram
{
protected:
    // How long three loudspeakers may take to be listed on a loaded machine.
    static constexpr int listedWithinMs = 60000;
    // The governor's writer saves a change within about a second.
    static constexpr int keptWithinMs = 10000;
    static constexpr int mirtCount = 3;
    // A run's own pauses and the Losk module's waits, which no upload ends,
    // take about 70 s; the bound leaves room for a loaded machine.
    static constexpr int runBoundMs = 240000;
    // The dialog's waits for an upload report, each ended by its time-out
    // when no report comes; those for the Mirt modules.
    static constexpr int uploadReportMs = 5000;
    static constexpr int mirtWaits = 27;
    // A current-state file's label words and GLOBAL words around the snapshot.
    static constexpr quint32 stateLabelWords = 16;
    static constexpr quint32 stateGlobalWords = 17;

    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        const char* names[] = {"Mirt-1", "Mirt-2", "Mirt-3", "Losk-1"};
        uint16_t hubPort = 0;
        for (int i = 0; i < 4; ++i) {
            const sim::SimNetworkPrograms programs{i < mirtCount ? MIRT_ROAD_GOVERNOR_APP : LOSK_GOVERNOR_APP,
                                                   DIVED_APP, SIM_DANTE_HUB_APP};
            folders[i] = base.filePath(QLatin1String(names[i]));
            networks[i] = std::make_unique<sim::SimNetwork>(programs, folders[i].toStdString(), names[i], hubPort);
            ASSERT_TRUE(networks[i]->ready()) << names[i];
            hubPort = networks[0]->hubPort();
            if (i < mirtCount) {
                ASSERT_EQ(simtest::hubCommand(hubPort, std::string("module ") + names[i] + " model MIRT MIRT"),
                          "ok model MIRT MIRT");
            }
        }
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(hubPort)).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        FindMeProgram::SetUp();
        keepOtherFamiliesOnLoopback();
        ASSERT_TRUE(lone->addItemForProduct(QLatin1String(mirtProduct()), -1, false, false));
        modules = {columns[0]->items()[0], columns[1]->items()[0], columns[1]->items()[1], lone->items()[0]};

        window->networkConnect();
        for (int i = 0; i < 4; ++i) {
            DanteDevice* device = nullptr;
            const bool listed = runEventLoopUntil(
                [&] {
                    device = DanteManager::instance()->getDevice(QLatin1String(names[i]));
                    return device && device->specifics()
                           && (dynamic_cast<DanteDeviceSpecificsMIRT*>(device->specifics()) != nullptr)
                                  == (i < mirtCount);
                },
                listedWithinMs);
            ASSERT_TRUE(listed) << names[i];
            ASSERT_TRUE(modules[i]->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
        }
    }

    void TearDown() override
    {
        if (window)
            window->networkDisconnect();
        FindMeProgram::TearDown();
        for (int i = 3; i >= 0; --i)
            networks[i].reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    // The group and number of a name of the Mirt dictionary.
    static bool mirtParameter(const char* name, int& group, int& id)
    {
        const LoudspeakerParameterFile* dictionary =
            loudspeakerParameters(DefinitionLibrary::instance()->findByIdent(QLatin1String(mirtProduct())));
        Param definition;
        const bool found = dictionary
                           && ZOKDeviceParameterInterface::parseParameterName(*dictionary, QLatin1String(name), &group,
                                                                              &id, &definition);
        if (!found)
            ADD_FAILURE() << name;
        return found;
    }

    // The word a loudspeaker's governor keeps for a name of the Mirt dictionary;
    // false when its files do not hold it.
    bool keptWord(int loudspeaker, const char* name, quint32& word) const
    {
        int group = -1;
        int id = -1;
        if (!mirtParameter(name, group, id))
            return false;
        const QString& folder = folders[loudspeaker];
        return QByteArray(name).startsWith("ePID_GLOBAL_") ? road::newestGlobalWord(folder, id, word)
                                                           : road::newestApplicationWord(folder, id, word);
    }

    // The names each with its word, as the loudspeaker's governor keeps them.
    using Expected = std::vector<std::pair<QByteArray, quint32>>;
    // Waits until every loudspeaker's files hold what is expected of it; the
    // names that differ at the end.
    QStringList keeps(const std::function<Expected(int)>& expected)
    {
        QStringList differing;
        runEventLoopUntil(
            [&] {
                differing.clear();
                for (int i = 0; i < mirtCount; ++i)
                    for (const auto& [name, word] : expected(i)) {
                        quint32 kept = 0;
                        if (!keptWord(i, name.constData(), kept) || kept != word)
                            differing << QStringLiteral("%1 %2 = %3").arg(i + 1).arg(QLatin1String(name)).arg(kept);
                    }
                return differing.isEmpty();
            },
            keptWithinMs);
        return differing;
    }

    static quint32 on(bool value) { return value ? 1u : 0u; }

    // The measurement DSP: every output but 5 and 6 muted, neutral processing.
    static Expected measuringDsp()
    {
        Expected expected;
        for (int output = 1; output <= 22; ++output)
            expected.push_back({"ePID_SNAPSHOT_OUTPUT" + QByteArray::number(output) + "_MUTE",
                                on(output != 5 && output != 6)});
        for (const char* name : {"ePID_SNAPSHOT_OUTPUT5_POLARITY", "ePID_SNAPSHOT_OUTPUT6_SUBDELAY_ENABLE",
                                 "ePID_SNAPSHOT_OUTPUT6_COMP_ENABLE", "ePID_SNAPSHOT_INPUT1_DELAY_ENABLE",
                                 "ePID_SNAPSHOT_INPUT1_POLARITY", "ePID_SNAPSHOT_XOVER3_FIR384_ENABLE",
                                 "ePID_SNAPSHOT_XOVER1_POLARITY"})
            expected.push_back({name, 0u});
        for (const char* name : {"ePID_SNAPSHOT_OUTPUT5_4PEQ_BYPASS", "ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS",
                                 "ePID_SNAPSHOT_XOVER2_PEQ2_BYPASS"})
            expected.push_back({name, 1u});
        expected.push_back({"ePID_SNAPSHOT_INPUT1_GAIN", road::floatBits(0.0f)});
        return expected;
    }

    QTemporaryDir base;
    QString folders[4];
    std::unique_ptr<sim::SimNetwork> networks[4];
    std::array<LineArrayItem*, 4> modules{};
};

TEST_F(FindMeRoad, ARunMutesMeasuresAndRestoresTheLoudspeakersAndPlacesTheMicrophoneWithinACentimetre)
{
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("internal", true);
    SimDelayMeterProcess meter;
    ASSERT_TRUE(meter.start());
    settings->setValue("smaart/listenPort", 0);
    settings->setValue("smaart/discoveryTarget", QStringLiteral("127.0.0.1:%1").arg(meter.discoveryPort));
    // distance / c x 1000 + 2.3 ms for each module, three tries each.
    const Point3D microphone(14.0f, 2.5f, 1.6f);
    const double c = speedOfSound(window->currentModel()->venue()->temperature());
    for (int m = 0; m < mirtCount; ++m) {
        const Point3D p = dynamic_cast<LineArray*>(modules[m]->parent())->itemPosition(modules[m], true);
        const double distance =
            std::sqrt(std::pow(p.x / 1000.0 - microphone.x, 2) + std::pow(p.y / 1000.0 - microphone.y, 2)
                      + std::pow(p.z / 1000.0 - microphone.z, 2));
        for (int t = 0; t < 3; ++t)
            ASSERT_TRUE(meter.command(QStringLiteral("delay %1").arg(distance / c * 1000.0 + 2.3, 0, 'g', 12)));
    }
    // The group's equalizer: enabled, inverted, at -3 dB; the third module's own mute on.
    Equalizer* equalizer = dynamic_cast<LineArrayGroup*>(columns[0]->parent())->equalizer();
    equalizer->setEnabled(true);
    equalizer->setInvert(true);
    equalizer->setGain(-3.0f);
    modules[2]->speaker()->equalizer()->setMuted(true);
    // Input 1's mute comes back as each module's own equalizer has it.
    bool ownMute[mirtCount];
    for (int m = 0; m < mirtCount; ++m)
        ownMute[m] = modules[m]->speaker()->equalizer()->isMuted();
    ASSERT_FALSE(ownMute[0]);
    ASSERT_TRUE(ownMute[2]);
    const std::vector<road::CurrentStateFile> loskBefore = road::currentStateFiles(folders[3]);
    const size_t loskMark = networks[3]->pipe().fromDaemon().size();
    const size_t mirtMark = networks[0]->pipe().fromDaemon().size();
    // The Mirt governors hold a row for every snapshot name of the product and
    // none beyond: the label, number 0, the names, the GLOBAL words.
    const LoudspeakerParameterFile* dictionary =
        loudspeakerParameters(DefinitionLibrary::instance()->findByIdent(QLatin1String(mirtProduct())));
    ASSERT_TRUE(dictionary);
    for (int m = 0; m < mirtCount; ++m) {
        std::vector<road::CurrentStateFile> files;
        ASSERT_TRUE(runEventLoopUntil([&] { return !(files = road::currentStateFiles(folders[m])).empty(); },
                                      keptWithinMs));
        const auto names = quint32(dictionary->segmentParameters(QStringLiteral("snapshot")).size());
        EXPECT_EQ(files.front().count, stateLabelWords + 1u + names + stateGlobalWords);
    }

    // The boxes are answered here, each once the loudspeakers keep what it stands for.
    boxes.paused = true;
    QStringList titles;
    std::map<QString, QStringList> differing;
    bool answering = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (answering || !box || box->property("answered").toBool())
            return;
        answering = true;
        box->setProperty("answered", true);
        const QString title = box->windowTitle();
        titles << title;
        saveShot(box, QStringLiteral("findme-road-box-") + QString(title).remove(QLatin1Char('.')));
        if (title == QLatin1String("System Muting..."))
            differing[title] = keeps([](int) {
                Expected expected = measuringDsp();
                expected.push_back({"ePID_GLOBAL_MUTE", 0u});
                expected.push_back({"ePID_SNAPSHOT_INPUT1_MUTE", 1u});
                return expected;
            });
        else if (title == QLatin1String("System Unmuting..."))
            differing[title] = keeps([](int module) {
                Expected expected = measuringDsp();
                expected.push_back({"ePID_GLOBAL_MUTE", 0u});
                expected.push_back({"ePID_SNAPSHOT_INPUT1_MUTE", on(module != 0)});
                return expected;
            });
        else if (title == QLatin1String("Success"))
            differing[title] = keeps([&](int module) {
                return Expected{{"ePID_GLOBAL_MUTE", 0u},
                                {"ePID_SNAPSHOT_INPUT1_MUTE", on(ownMute[module])},
                                {"ePID_SNAPSHOT_INPUT1_POLARITY", 1u},
                                {"ePID_SNAPSHOT_INPUT1_GAIN", road::floatBits(-3.0f)},
                                {"ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS", 0u},
                                {"ePID_SNAPSHOT_INPUT1_DELAY_ENABLE", 1u},
                                {"ePID_SNAPSHOT_OUTPUT1_MUTE", 0u},
                                {"ePID_SNAPSHOT_OUTPUT6_MUTE", 0u}};
            });
        box->button(QMessageBox::Ok)->click();
        answering = false;
    });
    answerer.start(5);

    QElapsedTimer clock;
    clock.start();
    openFindMe([&](QDialog* form) {
        form->findChild<QComboBox*>(QStringLiteral("column2ComboBox"))->setCurrentIndex(1);
        form->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        runEventLoopUntil([&] { return titles.contains(QStringLiteral("Success"))
                                       || titles.contains(QStringLiteral("Failed"))
                                       || titles.contains(QStringLiteral("Error")); },
                          runBoundMs);
        saveShot(form, QStringLiteral("findme-road-form"));
        form->accept();
    });
    const qint64 runMs = clock.elapsed();
    ASSERT_EQ(titles, (QStringList{QStringLiteral("System Muting..."), QStringLiteral("System Unmuting..."),
                                   QStringLiteral("System restoring..."), QStringLiteral("Success")}))
        << meter.printed();
    for (const auto& [title, names] : differing)
        EXPECT_TRUE(names.isEmpty()) << title.toStdString() << ": " << names.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(differing.size(), 3u);

    // The Losk loudspeaker was only waited for: no parameter reached its governor,
    // which kept nothing new.
    // The SETs of the parameters Find Me writes (the global mute, any snapshot
    // entry) that the bridge passed to the governor since the mark; the PC's
    // own background SETs of other GLOBAL words do not count.
    int globalGroup = -1;
    int globalMute = -1;
    int snapshotGroup = -1;
    int inputMute = -1;
    ASSERT_TRUE(mirtParameter("ePID_GLOBAL_MUTE", globalGroup, globalMute));
    ASSERT_TRUE(mirtParameter("ePID_SNAPSHOT_INPUT1_MUTE", snapshotGroup, inputMute));
    const auto writesSince = [&](int loudspeaker, size_t mark) {
        const std::vector<uint8_t> pipe = networks[loudspeaker]->pipe().fromDaemon();
        int writes = 0;
        forEachPipeRequest({pipe.begin() + long(std::min(mark, pipe.size())), pipe.end()},
                           [&](const MandolinMsg& message, const std::vector<uint32_t>& payload) {
                               if (message.id != MANDOLIN_ID_SET_APPLICATION_PARAMETER || message.length < 3)
                                   return;
                               const int group = int((payload[1] >> 8) & 0xFF);
                               // The first number, then (number, value) pairs.
                               std::vector<uint32_t> numbers{payload[0]};
                               for (uint32_t word = 3; word + 1 < message.length; word += 2)
                                   numbers.push_back(payload[word]);
                               for (uint32_t number : numbers)
                                   writes += group == snapshotGroup
                                             || (group == globalGroup && int(number) == globalMute);
                           });
        return writes;
    };
    EXPECT_EQ(writesSince(3, loskMark), 0);
    EXPECT_GT(writesSince(0, mirtMark), 0);
    const std::vector<road::CurrentStateFile> loskAfter = road::currentStateFiles(folders[3]);
    ASSERT_EQ(loskAfter.size(), loskBefore.size());
    for (size_t f = 0; f < loskAfter.size(); ++f) {
        EXPECT_EQ(loskAfter[f].generation, loskBefore[f].generation);
        EXPECT_EQ(loskAfter[f].words, loskBefore[f].words);
    }

    const SpotMeasure* found = nullptr;
    for (const SpotMeasure* spot : window->currentModel()->venue()->spotMeasures())
        if (spot->name() == QLatin1String("Find Me Result"))
            found = spot;
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->position().x, microphone.x * 1000.0f, 10.0f);
    EXPECT_NEAR(found->position().y, microphone.y * 1000.0f, 10.0f);
    EXPECT_NEAR(found->position().z, microphone.z * 1000.0f, 10.0f);
    EXPECT_EQ(meter.requests().size(), 9);
    // The loudspeakers confirmed the uploads, so the waits for the Mirt modules
    // ended there: had each run its 5000 ms, those 27 waits alone (seven mute
    // rounds over three modules, six DSP steps) would take longer than the run.
    std::printf("the run took %lld ms\n", static_cast<long long>(runMs));
    EXPECT_LT(runMs, mirtWaits * uploadReportMs);
}

} // namespace
} // namespace zok::testing
