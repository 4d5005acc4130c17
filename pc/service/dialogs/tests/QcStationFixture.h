/*
 * Test scaffolding that opens the QC window on a simulated device and plays the module's side of
 * the exchange. QcStation prepares settings, dictionary and device specifics in SetUp, and a test
 * then opens the window and reads its buttons and text boxes by object name. Frames the window
 * queues are read through sent() and answered in one of two ways: nextSet waits for one on the
 * test's thread, while QcModuleResponder replies from its own thread, so uploads can run while the
 * test is busy. Both hand their replies to handleVendorMessage of the same specifics.
 * QcAnsweredQuestions closes modal boxes from a timer, because a modal box would otherwise hold
 * the test inside its event loop.
 */
#pragma once

// The QK5 QC station over the device layer's product fixture: a QK5
// dictionary, the station's settings in the tests' own folder, its files in a
// temporary folder, and what its uploads send read back from the Dante
// manager's queue.
#include "service/dialogs/QCWidgetQK5.h"

#include "core/WorkspaceSettings.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "devices/dante/tests/yub/YubRequestFixture.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace zok {

using producttest::SentFrame;

// A QK5 dictionary: 36 output mutes and one parameter of each kind.
const char* const qcDictionaryXml = R"(<Definition><Device><Segment name='Snapshot'>
<Param name='GAIN' format='float' default='0' min='-60' max='12'/>
<Param name='TRIM' format='float' default='2' min='2' max='2'/>
<Param name='ENABLE' format='bool' default='false'/>
<Param name='COUNT' format='int' default='0' min='0' max='100'/>
<Channel name='OUTPUT' instances='36'><Param name='MUTE' format='bool' default='false'/></Channel>
</Segment></Device></Definition>)";

// Gives the tests access to useDictionary. A derived class may form a pointer to an inherited
// protected member if it names the member through itself, and that pointer then applies to a plain
// DanteDeviceSpecificsYub reference.
struct QcDictionaryGiver : DanteDeviceSpecificsDornetHP
{
    // The specifics passed in need not be a QcDictionaryGiver; no object of this struct is ever
    // made here.
    static void give(DanteDeviceSpecificsYub& specifics, const LoudspeakerParameterFile& dictionary)
    {
        (specifics.*(&QcDictionaryGiver::useDictionary))(dictionary);
    }
};

class QcStation : public producttest::ProductFixture<DanteDeviceSpecificsDornetHP>
{
protected:
    // A fatal assertion here makes googletest skip the test body, yet TearDown still runs, so
    // TearDown has to cope with a station that was never opened.
    void SetUp() override
    {
        // The base goes first because it provides the specifics that receive the dictionary below.
        ProductFixture::SetUp();
        initSonoplexisResources();
        // Removes the whole settings group, so that values kept by an earlier test cannot change
        // what the station starts with.
        settings().remove(QStringLiteral("QK5_QC"));
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(dictionary.read(QString::fromLatin1(qcDictionaryXml)));
        // Handed over after the read has succeeded, so the specifics get a filled dictionary.
        QcDictionaryGiver::give(*specifics, dictionary);
    }

    void TearDown() override
    {
        // The station was built on the base fixture's device and has to go before the base takes
        // that down. If the window has already been deleted, the QPointer holds null and the
        // delete does nothing.
        delete station.data();
        ProductFixture::TearDown();
    }

    static QSettings& settings() { return *WorkspaceSettings::instance()->settings; }

    // TearDown deletes the station opened last, so a test that opens a second one has to delete
    // the first itself.
    QCWidgetQK5* open()
    {
        station = new QCWidgetQK5(nullptr, device);
        return station;
    }

    // Searches the whole tree below the station and yields null when no widget has both that type
    // and that name. A station must be open.
    template <class Widget>
    Widget* child(const char* name) const
    {
        return station->findChild<Widget*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // The text box has to exist, since the result of the search is used without a check.
    QString box(const char* name) const { return child<QTextEdit>(name)->toPlainText(); }

    // A name used twice replaces the earlier contents, since opening for writing alone truncates
    // the file.
    QString file(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        // EXPECT rather than ASSERT, because googletest's fatal assertions return without a value
        // and cannot be used in a function that returns one.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        // The file is flushed and closed as it leaves scope, so the caller can read the path at
        // once.
        return path;
    }

    // Looks the name up in the snapshot group; an unknown name fails the test and leaves the
    // lookup's start value of -1.
    int idOf(const QString& name) const
    {
        int id = -1;
        EXPECT_TRUE(dictionary.parameterId(specifics->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind), name,
                                           id))
            << name.toStdString();
        return id;
    }
    // Outputs count from 1: output 7 becomes ePID_SNAPSHOT_OUTPUT7_MUTE.
    int muteId(int output) const { return idOf(QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_MUTE").arg(output)); }

    // The outputs a mute upload left on, after answering its frame.
    std::vector<int> unmutedOf(const SentFrame& frame)
    {
        std::vector<int> on;
        const auto pairs = yubtest::setPairs(frame);
        EXPECT_EQ(pairs.size(), 36u);
        // Walking the outputs outside and the pairs inside gives an ascending list whatever the
        // order in the frame. With mutes 3 and 1 at value 0 and the rest at 1, the result is {1,
        // 3}.
        for (int output = 1; output <= 36; ++output)
            for (const auto& [id, value] : pairs)
                if (int(id) == muteId(output) && value == 0)
                    on.push_back(output);
        return on;
    }

    // The next parameter frame, answered with the flags.
    SentFrame nextSet(quint8 flags = MANDOLIN_FLAG_REPLY)
    {
        SentFrame found;
        // The event loop keeps running during the wait of up to five seconds, so the station can
        // go on queueing.
        testing::runEventLoopUntil(
            [&] {
                // sent() is searched from its start on each pass, so the set of answered sequences
                // is what keeps an older frame from being returned twice.
                for (const SentFrame& frame : sent())
                    if (frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER && !answered.count(frame.sequence)) {
                        found = frame;
                        return true;
                    }
                return false;
            },
            5000);
        // After a timeout the frame is still the default one, and this check reports it.
        EXPECT_EQ(found.id, MANDOLIN_ID_SET_APPLICATION_PARAMETER);
        answered.insert(found.sequence);
        // A refusal carries one payload word, an acceptance none.
        const std::vector<uint32_t> payload = flags & MANDOLIN_FLAG_NACK ? std::vector<uint32_t>{1} : std::vector<uint32_t>{};
        const yubtest::Bytes body = yubtest::replyFrame(payload, found.id, found.sequence, flags);
        specifics->handleVendorMessage(body.data(), int(body.size()));
        return found;
    }

    QTemporaryDir folder;
    LoudspeakerParameterFile dictionary;
    // Becomes null by itself when the window is deleted.
    QPointer<QCWidgetQK5> station;
    std::set<quint8> answered;
};

// Answers every parameter and snapshot-store request that the station's
// workers queue, from a thread of its own, as the module would; a store is
// refused while refuseStores is set.
class QcModuleResponder
{
public:
    // The specifics are borrowed and must outlive the responder, whose thread calls into them
    // until the destructor has joined it.
    QcModuleResponder(std::function<std::vector<SentFrame>()> sent, DanteDeviceSpecificsDornetHP* specifics)
        : sent(std::move(sent))
        , specifics(specifics)
        , thread([this] { serve(); })
    {
    }
    // A std::thread destroyed while still joinable terminates the program. The flag is read
    // between passes, so a pass under way first answers what it has fetched.
    ~QcModuleResponder()
    {
        stop = true;
        thread.join();
    }

    // The requests answered, oldest first.
    std::vector<SentFrame> answered() const
    {
        // The copy is taken under the lock, so a test can walk it while the thread goes on adding
        // frames.
        QMutexLocker lock(&mutex);
        return frames;
    }
    size_t answeredCount(quint8 id) const
    {
        size_t count = 0;
        for (const SentFrame& frame : answered())
            count += frame.id == id ? 1 : 0;
        return count;
    }

    // Atomic because the test may switch it while the serving thread reads it.
    std::atomic<bool> refuseStores{false};

private:
    void serve()
    {
        // Index of the first frame not yet looked at; it relies on sent() returning a history that
        // grows at its end.
        size_t seen = 0;
        while (!stop) {
            const std::vector<SentFrame> queued = sent();
            for (; seen < queued.size(); ++seen) {
                const SentFrame& frame = queued[seen];
                const bool store = frame.id == MANDOLIN_ID_TRIGGER_APPLICATION_EVENT;
                if (frame.id != MANDOLIN_ID_SET_APPLICATION_PARAMETER && !store)
                    continue;
                {
                    // Recorded before the reply goes out: once a worker continues on its reply,
                    // the frame is already in answered(). The lock is released before the reply,
                    // so the handler runs without it.
                    QMutexLocker lock(&mutex);
                    frames.push_back(frame);
                }
                // Parameter requests are accepted even while stores are refused.
                const bool refuse = store && refuseStores;
                const yubtest::Bytes body = yubtest::replyFrame(
                    refuse ? std::vector<uint32_t>{MANDOLIN_APP_STORE_SNAPSHOT, 2} : std::vector<uint32_t>{},
                    frame.id, frame.sequence, refuse ? MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK : MANDOLIN_FLAG_REPLY);
                specifics->handleVendorMessage(body.data(), int(body.size()));
            }
            QThread::msleep(2);
        }
    }

    std::function<std::vector<SentFrame>()> sent;
    DanteDeviceSpecificsDornetHP* specifics;
    mutable QMutex mutex;
    std::vector<SentFrame> frames;
    std::atomic<bool> stop{false};
    // Declared last because members are initialised in this order: serve() starts at once and uses
    // the members above.
    std::thread thread;
};

// Answers the station's message boxes while it lives: a question with the
// next answer of the list (Yes once the list is empty), any other box with
// OK. Each box's title and text are kept, and the hook runs before the answer.
class QcAnsweredQuestions
{
public:
    QcAnsweredQuestions()
    {
        // Modal boxes run an event loop of their own, in which this timer still fires. The timer
        // is a member, so the connection ends with this object.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            // Marked before the hook runs, so that a tick arriving while the hook spins the event
            // loop does not answer the same box twice.
            box->setProperty("answered", true);
            titles << box->windowTitle();
            texts << box->text();
            if (beforeAnswer)
                beforeAnswer(box);
            QAbstractButton* button = box->button(QMessageBox::Ok);
            // With answers {false}, the first question gets No and the next Yes. A box with
            // neither Yes nor OK gets its first button.
            if (box->button(QMessageBox::Yes))
                button = box->button(answers.isEmpty() || answers.takeFirst() ? QMessageBox::Yes : QMessageBox::No);
            (button ? button : box->buttons().value(0))->click();
        });
        timer.start(5);
    }

    QList<bool> answers;
    QStringList titles;
    QStringList texts;
    std::function<void(QMessageBox*)> beforeAnswer;

private:
    QTimer timer;
};

} // namespace zok
