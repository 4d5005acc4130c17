/*
 * Runs the trilateration dialog against simulated loudspeakers and a simulated measurement
 * program, with no hardware. SetUp writes a device list, starts the meter, builds a model whose
 * boxes are bound to the listed devices, and opens the dialog on it. A test queues the delays the
 * meter shall answer with, starts a run and waits for its closing message box. Meanwhile one
 * helper class stores the uploaded parameters and reports them done, and another answers the
 * boxes. The outcome is then read from the stored parameters, the box titles and the microphones
 * added to the venue.
 */
#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/ParameterNames.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "devices/dante/queue/ParameterQueue.h"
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
#include "resources/Resources.h"
#include "service/dialogs/TrilaterationDialog.h"
#include "service/dialogs/tests/MirtTestProduct.h"
#include "testing/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace zok::testing {

// The parameter queue as the loudspeakers would keep it: every value queued
// for a device is held, and each upload reports back a moment later.
class KeptParameters : public ParameterQueue
{
public:
    KeptParameters() : ParameterQueue(nullptr, nullptr, nullptr) {}

    // Stores the value under device, group and id, replacing an earlier one, so a test sees the
    // last state and not the history. The number of uploads is kept separately.
    void queueUpload(NetworkDanteDevice* device, int group, int id, const Param& value) override
    {
        kept[device][group][id] = value;
        ++writes[device];
        report(device);
    }
    void queueUpload(NetworkDanteDevice* device, const TargetParameterMap& parameters) override
    {
        for (auto group = parameters.begin(); group != parameters.end(); ++group)
            for (auto entry = group->begin(); entry != group->end(); ++entry)
                kept[device][group.key()][entry.key()] = entry.value();
        // A whole map counts as one write and brings one report, however many parameters it holds,
        // even none.
        ++writes[device];
        report(device);
    }

    std::map<NetworkDanteDevice*, TargetParameterMap> kept;
    std::map<NetworkDanteDevice*, int> writes;
    // Set to keep the reports back, as an upload that never ends.
    bool silent = false;

private:
    void report(NetworkDanteDevice* device)
    {
        // The report comes from the event loop 10 ms later, after the caller has returned, as a
        // real upload's would. With this object as the timer's context, a report still pending is
        // dropped when the queue is destroyed. The silent flag is read at the time of the upload,
        // so setting it later does not hold back reports already on their way.
        if (!silent)
            QTimer::singleShot(10, this, [this, device] { emit paramsUploaded(device, true); });
    }
};

// Answers every message box with OK, noting its title and text; an action
// given for a title runs first, while the box is up.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        // A message box runs an event loop of its own while the code that opened it waits, and the
        // timer keeps firing inside that loop. This is how a box can be answered from outside.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            // Marked before the action runs: an action that turns the event loop lets the timer
            // fire again, and the same box would otherwise be noted and answered twice.
            box->setProperty("answered", true);
            titles << box->windowTitle();
            texts << box->text();
            const auto action = actions.find(box->windowTitle());
            if (action != actions.end())
                action->second();
            // The box must have an OK button, as button gives null for one it does not have.
            box->button(QMessageBox::Ok)->click();
        });
        timer.start(5);
    }

    // Both lists grow together, one entry per box, and are not cleared between runs of one test.
    QStringList titles;
    QStringList texts;
    std::map<QString, std::function<void()>> actions;

private:
    QTimer timer;
};

// Find Me over the simulated device list: a group of two columns of Mirt
// boxes ("MIRTA" alone in the first beside an unbound box, "MIRTB" and
// "MIRTC" in the second) and a lone array bound to a Losk ("LOSKD"); the
// measurement program is the simulated one, found on loopback.
class FindMeFixture : public SettingsFixture
{
protected:
    // The resources and the product are loaded once for all tests of the suite, and the definition
    // library is dropped once at its end. A test that changes the library therefore affects those
    // after it.
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        addMirtProduct();
    }
    static void TearDownTestSuite() { DefinitionLibrary::deleteInstance(); }

    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings->setValue("internal", true);
        settings->setValue("debugDeviceList", true);
        const QString folder = settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis");
        QDir().mkpath(folder);
        QFile list(folder + QStringLiteral("/DebugDeviceList.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=MIRTA, MIRTB, MIRTC, LOSKD\n");
        // Closing writes the buffered text to disk. It has to happen before the worker below
        // builds its devices from the list.
        list.close();
        DanteManager::instance()->worker()->buildSimulatedDevices();

        ASSERT_TRUE(meter.start());
        settings->setValue("smaart/listenPort", 0);
        // The meter has to be running by now, since its discovery port goes into this setting.
        settings->setValue("smaart/discoveryTarget", QStringLiteral("127.0.0.1:%1").arg(meter.discoveryPort));
        queue = std::make_unique<KeptParameters>();

        group = new LineArrayGroup();
        group->setName("Block");
        model.addArray(group);
        for (int c = 0; c < 2; ++c) {
            columns[c] = new LineArray(group);
            columns[c]->setName(c == 0 ? "Left" : "Right");
            ASSERT_TRUE(group->addColumn(columns[c]));
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(columns[c]->addItemForProduct(QLatin1String(mirtProduct()), -1, false, false));
            // Hang points are in millimetres: the columns hang 8 m apart, at y -4000 and 4000,
            // both at a height of 9 m.
            columns[c]->setHangPoint(Point3D(0.0f, c == 0 ? -4000.0f : 4000.0f, 9000.0f));
        }
        lone = new LineArray();
        lone->setName("Lone");
        model.addArray(lone);
        ASSERT_TRUE(lone->addItemForProduct(QLatin1String(mirtProduct()), -1, false, false));
        // The names must be among those in the device list above. The first column's second box
        // gets no device, which gives the dialog one unbound box to deal with.
        bind(columns[0]->items()[0], "MIRTA");
        bind(columns[1]->items()[0], "MIRTB");
        bind(columns[1]->items()[1], "MIRTC");
        bind(lone->items()[0], "LOSKD");
        // This order, MIRTA, MIRTB, MIRTC, fixes the order of the values that delaysOf returns.
        measured = {columns[0]->items()[0], columns[1]->items()[0], columns[1]->items()[1]};

        dialog = std::make_unique<TrilaterationDialog>(nullptr, &model);
        dialog->setPauses({20, 20, 300});
        dialog->form()->show();
    }

    void TearDown() override
    {
        // The dialog goes first, as it works on everything else. The manager follows the queue,
        // whose stored values are keyed by devices of the model.
        dialog.reset();
        queue.reset();
        DanteManager::deleteInstance();
        SettingsFixture::TearDown();
    }

    // Hands over id and name as texts, the way a stored binding would. A failed assertion leaves
    // this helper but not SetUp, which carries on with the item unbound.
    void bind(LineArrayItem* item, const char* name)
    {
        DanteDevice* device = DanteManager::instance()->getDevice(QLatin1String(name));
        ASSERT_TRUE(device && device->specifics()) << name;
        ASSERT_TRUE(item->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
    }

    template <class Widget>
    Widget* child(const char* name) const
    {
        return dialog->form()->findChild<Widget*>(QLatin1String(name));
    }

    void press() { child<QPushButton>("startButton")->click(); }
    // Both lists start on the first column; a run takes the second as well.
    void run()
    {
        child<QComboBox>("column2ComboBox")->setCurrentIndex(1);
        press();
    }

    // Until a box with one of the titles was answered and the button is back.
    bool ends(const QStringList& last, int timeoutMs = 60000)
    {
        const bool ended = runEventLoopUntil(
            [&] {
                // An answered box alone is not enough: the start button must be enabled again too.
                // Titles from earlier in the test still count, so a second run ending with the
                // same title can be taken as over too soon unless the noted titles are cleared
                // first.
                for (const QString& title : last)
                    if (boxes.titles.contains(title))
                        return child<QPushButton>("startButton")->isEnabled();
                return false;
            },
            timeoutMs);
        // On a timeout the boxes seen and the meter's output go into the failure, as the bare
        // false would not tell where the run stopped.
        if (!ended)
            ADD_FAILURE() << "boxes: " << boxes.titles.join(QLatin1String(", ")).toStdString() << "\nmeter:\n"
                          << meter.printed();
        return ended;
    }

    // The value the device keeps for a name of the Mirt dictionary; the
    // definition's default when nothing was written.
    Param kept(LineArrayItem* item, const char* name) const
    {
        const LoudspeakerParameterFile* dictionary =
            loudspeakerParameters(DefinitionLibrary::instance()->findByIdent(QLatin1String(mirtProduct())));
        int group = -1;
        int id = -1;
        Param definition;
        EXPECT_TRUE(ZOKDeviceParameterInterface::parseParameterName(*dictionary, QLatin1String(name), &group, &id,
                                                                     &definition))
            << name;
        const auto device = queue->kept.find(item->networkDevice());
        // The contains tests come before the reading, so asking for a parameter does not create an
        // entry. With nothing stored, a bare Param comes back.
        if (device == queue->kept.end() || !device->second.contains(group) || !device->second[group].contains(id))
            return Param();
        return device->second[group][id];
    }
    bool on(LineArrayItem* item, const char* name) const { return kept(item, name).toBool(); }
    bool written(LineArrayItem* item, const char* name) const
    {
        // A stored value is recognised by its kind, boolean or float. A parameter stored as
        // another kind counts as not written here.
        const Param value = kept(item, name);
        return value.value().kind() == ParamValue::BoolTag || value.value().kind() == ParamValue::FloatTag;
    }

    // The delays a microphone at the point (metres) would give.
    std::array<double, 3> delaysOf(const Point3D& microphone) const
    {
        const double c = speedOfSound(model.venue()->temperature());
        std::array<double, 3> delays{};
        for (int i = 0; i < 3; ++i) {
            // Item positions are in millimetres and the microphone's in metres, hence the division
            // by 1000 below. The item's parent must be a LineArray, as it is for all three
            // measured boxes.
            const Point3D p = dynamic_cast<LineArray*>(measured[i]->parent())->itemPosition(measured[i], true);
            const double dx = p.x / 1000.0 - microphone.x;
            const double dy = p.y / 1000.0 - microphone.y;
            const double dz = p.z / 1000.0 - microphone.z;
            // Distance over speed gives seconds, times 1000 milliseconds, plus the fixed latency.
            // At a speed of 343 m/s, a box 3.43 m away gives 10 ms plus trilaterationLatencyMs.
            delays[i] = std::sqrt(dx * dx + dy * dy + dz * dz) / c * 1000.0 + trilaterationLatencyMs;
        }
        return delays;
    }

    void queueDelays(const std::vector<double>& delays, int tries = 3)
    {
        // Each delay is queued several times in a row before the next one: three delays with the
        // default of three tries make nine commands. Twelve significant digits keep rounding far
        // below what matters for a position.
        for (double delay : delays)
            for (int t = 0; t < tries; ++t)
                ASSERT_TRUE(meter.command(QStringLiteral("delay %1").arg(delay, 0, 'g', 12)));
    }

    std::vector<SpotMeasure*> results() const
    {
        std::vector<SpotMeasure*> found;
        // Microphones are picked by name alone, so one that a test adds itself under this name
        // would be counted as a result.
        for (SpotMeasure* microphone : model.venue()->spotMeasures())
            if (microphone->name() == QLatin1String("Find Me Result"))
                found.push_back(microphone);
        return found;
    }

    SimDelayMeterProcess meter;
    std::unique_ptr<KeptParameters> queue;
    // Declared before the dialog, which keeps a pointer to it, so the model is destroyed later
    // even when TearDown has not reset the dialog.
    Model model;
    LineArrayGroup* group = nullptr;
    LineArray* columns[2] = {};
    LineArray* lone = nullptr;
    std::array<LineArrayItem*, 3> measured{};
    std::unique_ptr<TrilaterationDialog> dialog;
    BoxAnswerer boxes;
};

} // namespace zok::testing
