/*
 * Checks what DesignView::updateWarnings() publishes about the rigging of arrays: lines in the
 * status bar and a message in the notification strip. Each test adds cabinets of chosen weight,
 * hangs them as arrays in the fixture's model, runs the check and reads both places back through
 * problems() and notification(). The status bar lists findings line by line, while the strip shows
 * a single message that sums them up when there are several. Nothing is read back until
 * updateWarnings() has been called, so a test must call it after each change.
 */
#include "ArrayItemFixture.h"
#include "DesignViewFixture.h"

#include "acoustics/calc/SplCalcThread.h"
#include "gui/SonoplexisNotificationArea.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/LineArray.h"
#include "model/RiggingLoad.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

// The design view of a document of hand-made cabinets, with a notification strip
// that has its buttons, so that what the rigging check posts can be read back.
class DesignViewWarnings : public ArrayItemTest
{
protected:
    // The base fixture comes first because the view is given its model. The thread precedes the
    // window, which takes a raw pointer to it, and the buttons get their names before the
    // notification area is built on the strip.
    void SetUp() override
    {
        ArrayItemTest::SetUp();
        thread = std::make_unique<SplCalcThread>(nullptr, true, nullptr);
        window = std::make_unique<TestMainWindow>(thread.get());
        strip = new QFrame(window.get());
        auto* layout = new QHBoxLayout(strip);
        for (const char* name : {"pushButtonNotification1", "pushButtonNotification2", "pushButtonNotification3"}) {
            auto* button = new QPushButton(strip);
            button->setObjectName(QLatin1String(name));
            layout->addWidget(button);
        }
        area = new SonoplexisNotificationArea(strip);
        designView = window->view;
        designView->setNotificationArea(area);
        designView->setModel(&model);
    }

    void TearDown() override
    {
        // The window goes before the thread it points to, and both go before the base fixture
        // takes down the model. The strip is a child of the window, so the raw pointer to it is
        // dead from here on.
        window.reset();
        thread.reset();
        ArrayItemTest::TearDown();
    }

    // The array belongs to the model, so tests take it away with model.removeArray(). The name
    // matters, as each expected message starts with it.
    LineArray* hang(std::initializer_list<const char*> products, const char* name, float height = 8000.0f)
    {
        LineArray* array = addArray(products, {0.0f, 0.0f, height});
        array->setName(name);
        return array;
    }

    // Everything but ident and weight keeps its default. Such a cabinet has a limit of 100 at
    // design factor 10, which is why tests use 150 for a clear overload.
    static Cabinet weighing(const char* ident, double weight)
    {
        Cabinet cabinet;
        cabinet.ident = ident;
        cabinet.weight = weight;
        return cabinet;
    }

    // The status bar's lines, errors before warnings.
    QStringList problems() const
    {
        // isHidden() reports only explicit hiding, so this works even if the window itself is not
        // on screen, where isVisible() would be false for every button.
        for (QPushButton* button : window->bar->findChildren<QPushButton*>())
            if (!button->isHidden() && !button->toolTip().isEmpty())
                return button->toolTip().split(QLatin1Char('\n'));
        return {};
    }

    QString notification() const
    {
        // A negative id means that no message is up. Testing it first keeps text left in the label
        // from passing for a current message.
        if (area->currentMessageId() < 0)
            return QString();
        return strip->findChild<QLabel*>(QStringLiteral("labelNotificationMessage"))->toolTip();
    }

    QString firstButton() const
    {
        return strip->findChild<QPushButton*>(QStringLiteral("pushButtonNotification1"))->text();
    }

    std::unique_ptr<SplCalcThread> thread;
    std::unique_ptr<TestMainWindow> window;
    QFrame* strip = nullptr;
    SonoplexisNotificationArea* area = nullptr;
    DesignView* designView = nullptr;
};

TEST_F(DesignViewWarnings, OneOverstressedCabinetIsTheNotificationWithoutButtonAndTwoAreSummedUpWithDetails)
{
    addCabinet(weighing("OVER", 150.0));
    LineArray* array = hang({"OVER"}, "Main");
    designView->updateWarnings();
    const QString single = QStringLiteral("<b>Main:</b>  %1: OVER is over stress limit.").arg(array->itemLabelAt(0));
    EXPECT_EQ(problems(), QStringList{single});
    EXPECT_EQ(notification(), single);
    // An empty text stands for a button that is not offered: a single finding is told in full and
    // has no details to open.
    EXPECT_TRUE(firstButton().isEmpty());

    // Hung below a cabinet that may carry only one: both upper ones fail.
    Cabinet limited = weighing("LIMITED", 10.0);
    // The hang counts the cabinet itself: of three, the top one holds 3, the middle one 2 and the
    // lowest 1, so the first two exceed 1. Their total weight of 30 is too small to add a stress
    // finding.
    limited.maxHang = 1;
    addCabinet(limited);
    model.removeArray(array);
    array = hang({"LIMITED", "LIMITED", "LIMITED"}, "Main");
    designView->updateWarnings();
    const QString tooMany = QStringLiteral("<b>Main:</b>  %1: LIMITED is exceeding its maximum hang of 1.");
    EXPECT_EQ(problems(), (QStringList{tooMany.arg(array->itemLabelAt(0)), tooMany.arg(array->itemLabelAt(1))}));
    EXPECT_EQ(notification(), QStringLiteral("<b>Main:</b> Array contains 2 items exceeding stress limits."));
    EXPECT_EQ(firstButton(), QStringLiteral("Details"));
    EXPECT_EQ(area->messageCount(), 1);
}

TEST_F(DesignViewWarnings, TwoFailingArraysPostOneMessageWhoseDetailsOpenTheStatusBarsList)
{
    addCabinet(weighing("OVER", 150.0));
    LineArray* first = hang({"OVER"}, "Left");
    hang({"OVER"}, "Right");
    designView->updateWarnings();
    EXPECT_EQ(notification(), QStringLiteral("<b>Multiple arrays have errors.</b>"));
    EXPECT_EQ(firstButton(), QStringLiteral("Details"));
    // A check sends no notice of its own, which would post the message again and again.
    runEventLoopFor(50);
    const int posted = area->currentMessageId();
    runEventLoopFor(100);
    EXPECT_EQ(area->currentMessageId(), posted);

    QString popup;
    // The click below does not return while the message box is open. The timer must therefore run
    // beforehand: it fires inside the box's own event loop, reads the text and closes the box.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            popup = box->text();
            saveShot(box, QStringLiteral("rigging-details"));
            box->close();
        }
    });
    poll.start(20);
    strip->findChild<QPushButton*>(QStringLiteral("pushButtonNotification1"))->click();
    poll.stop();
    EXPECT_TRUE(popup.contains(QStringLiteral("Errors")));
    EXPECT_TRUE(popup.contains(QStringLiteral("over stress limit")));
    EXPECT_EQ(area->messageCount(), 1);

    // Only the message of the view opens the list.
    popup.clear();
    EXPECT_FALSE(designView->notificationButtonClicked(area->currentMessageId() + 1, 0));
    EXPECT_TRUE(popup.isEmpty());

    // The last failing array gone, the message goes; the finding again is a new message.
    model.removeArray(first);
    designView->updateWarnings();
    // Ids grow with each new message, so the last expectation can tell a fresh post from the old
    // message coming back.
    const int shown = area->currentMessageId();
    EXPECT_EQ(notification(), QStringLiteral("<b>Right:</b>  1: OVER is over stress limit."));
    model.removeArray(model.arrays().front());
    designView->updateWarnings();
    EXPECT_EQ(area->messageCount(), 0);
    EXPECT_TRUE(problems().isEmpty());
    hang({"OVER"}, "Right");
    designView->updateWarnings();
    EXPECT_GT(area->currentMessageId(), shown);
}

TEST_F(DesignViewWarnings, AnUnchangedFindingIsNotRepostedAndEachCheckWithdrawsOnlyItsOwnLines)
{
    addCabinet(weighing("OVER", 150.0));
    hang({"OVER"}, "Main");
    // Added before the check runs, yet expected second in the list, because errors come before
    // warnings. It must also outlive three checks that replace their own lines.
    const int foreign = window->bar->addWarning(QStringLiteral("<b>Other:</b> kept"));
    designView->updateWarnings();
    const int posted = area->currentMessageId();
    designView->updateWarnings();
    designView->updateWarnings();
    EXPECT_EQ(area->currentMessageId(), posted);
    EXPECT_EQ(area->messageCount(), 1);
    EXPECT_EQ(problems(), (QStringList{"<b>Main:</b>  1: OVER is over stress limit.", "<b>Other:</b> kept"}));
    window->bar->removeProblem(SonoplexisStatusBar::WarningProblem, foreign);
}

TEST_F(DesignViewWarnings, ExactlyNinetyPercentIsNotNearAndExactlyTheLimitIsNotOverUnderEachDesignFactor)
{
    struct Case
    {
        QVariant designFactor;
        double weight;
        const char* finding;
    };
    // The limit is 1000 divided by the factor, and a load is near it above 90 percent. Factor 5
    // gives 200, so 180 is silent, 200 is near and 201 is over; factor 20 gives 50, with 45 still
    // silent. A null finding means that no line is expected.
    const Case cases[] = {
        {10, 90.0, nullptr},
        {10, 91.0, "near"},
        {10, 100.0, "near"},
        {10, 101.0, "over"},
        {5, 180.0, nullptr},
        {5, 200.0, "near"},
        {5, 201.0, "over"},
        {20, 45.0, nullptr},
        {20, 50.0, "near"},
        {20, 51.0, "over"},
        // What is no design factor counts as 10; 0 would allow any load.
        {0, 101.0, "over"},
        {-3, 101.0, "over"},
        {QStringLiteral("abc"), 101.0, "over"},
        {QStringLiteral("abc"), 95.0, "near"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A new ident for each case, W0, W1 and so on, keeps a product from an earlier case with
        // another weight from being hung.
        const QByteArray ident = QByteArray("W") + QByteArray::number(index++);
        addCabinet(weighing(ident.constData(), c.weight));
        LineArray* array = hang({ident.constData()}, "Main");
        std::vector<RiggingLoadPoint> loads;
        array->holeForces(array->firstItem(), loads);
        // Makes sure that the whole weight hangs on one point, so that the finding depends on
        // weight and design factor alone.
        ASSERT_EQ(loads.size(), 1u);
        ASSERT_FLOAT_EQ(loads.front().force, float(c.weight));
        // Changed while the view lives, so the check has to read the setting each time it runs.
        settings->setValue("designFactor", c.designFactor);
        designView->updateWarnings();
        const QStringList lines = problems();
        // The first arg() fills only %1 and leaves %2 in place for the finding, which is filled in
        // further down.
        const QString label = QStringLiteral("<b>Main:</b>  1: %1 is %2 stress limit.").arg(QLatin1String(ident));
        if (!c.finding)
            EXPECT_TRUE(lines.isEmpty()) << c.weight << " " << c.designFactor.toString().toStdString();
        else
            EXPECT_EQ(lines, QStringList{label.arg(QLatin1String(c.finding))})
                << c.weight << " " << c.designFactor.toString().toStdString();
        // Otherwise the next case would list this array's finding as well.
        model.removeArray(array);
    }

}

TEST_F(DesignViewWarnings, AHoleWithoutDataOnlyWarnsThatStressIsNotCheckedYetTheNotificationStillTellsTheOverload)
{
    // Rated to hang, but its connection below carries no rating.
    ZokDefinitionFile mixed = cabinetProduct(weighing("MIXED", 150.0));
    addStresses(mixed, {stress(0, 0, -400, 0.0)});
    install(mixed);
    hang({"MIXED"}, "Main");
    designView->updateWarnings();
    // The list is compared as a whole, so it also shows that the overload is absent from the
    // status bar while the notification reports it.
    EXPECT_EQ(problems(),
              QStringList{"<b>Main:</b> Warning: Stress calculations are disabled due to the following item(s): MIXED"});
    EXPECT_EQ(notification(), QStringLiteral("<b>Main:</b>  1: MIXED is over stress limit."));
}

TEST_F(DesignViewWarnings, AStackGetsOnlyItsBalanceErrorAndAFlownArrayItsMotorAndTrimFindings)
{
    // Its centre of gravity stands nearly above the rear edge of its footprint; it
    // would be far over any rating, were it flown.
    ZokDefinitionFile tippy = product("TIPPY", 1000.0, Box{-194, 1000, -1000, 1000, -1000, 0});
    tippy.hangModes.append(hangMode("stack", true, 0));
    install(tippy);
    LineArray* stacked = hang({"TIPPY"}, "Stack");
    // These two assertions check the set-up, so that a changed geometry fails here and not as a
    // puzzling difference in the messages.
    ASSERT_TRUE(stacked->isGroundStacked());
    ASSERT_TRUE(stacked->hasRiggingWarning());
    designView->updateWarnings();
    EXPECT_EQ(problems(), QStringList{"<b>Stack:</b> Array is in an unstable position."});
    EXPECT_EQ(notification(), QStringLiteral("<b>Stack:</b> Array is in an unstable position."));
    model.removeArray(stacked);

    Cabinet leaning = weighing("LEANING", 10.0);
    // The holes lie 400 apart and the tilt is confined to half a degree either way. Two cabinets
    // of 10 are too light for a stress finding, which leaves the motor line alone.
    leaning.holes = {hole("a", -400, 0, 0, 100.0), hole("b", 0, 0, 0, 100.0)};
    leaning.holesUsed = 2;
    leaning.tiltMin = -0.5;
    leaning.tiltMax = 0.5;
    addCabinet(leaning);
    LineArray* flown = hang({"LEANING", "LEANING"}, "Lean");
    ASSERT_TRUE(flown->hasRiggingWarning());
    designView->updateWarnings();
    EXPECT_EQ(problems(), QStringList{"<b>Lean:</b> One chain motor has little or no load."});

    model.removeArray(flown);
    addCabinet(weighing("LIGHT", 10.0));
    // Hung as low as it may go, then grown downwards.
    LineArray* low = hang({"LIGHT"}, "Low", 3000.0f);
    ASSERT_TRUE(low->addItemForProduct("LIGHT", -1, false, false));
    // Proves that the added cabinet really took the array below its minimum before the message is
    // expected.
    ASSERT_LT(low->viewBounds(AbstractDesignView::sidePlane, true).y(), low->hangMin());
    designView->updateWarnings();
    EXPECT_EQ(problems(), QStringList{"<b>Low:</b> Array is below minimum trim."});
    // A trim finding stays in the status bar and posts no notification.
    EXPECT_EQ(area->messageCount(), 0);
}

TEST_F(DesignViewWarnings, ANonAsciiArrayNameReadsAsTheExplorerShowsIt)
{
    addCabinet(weighing("OVER", 150.0));
    // The bytes C3 BC are one letter in UTF-8; read as Latin-1 they would show as two. The h ends
    // the escape, as it is no hex digit.
    LineArray* array = hang({"OVER"}, "B\xc3\xbchne");
    designView->updateWarnings();
    const QString name = QString::fromStdString(array->fullName());
    EXPECT_EQ(name, QString::fromUtf8("B\xc3\xbchne"));
    EXPECT_EQ(notification(), QStringLiteral("<b>%1:</b>  1: OVER is over stress limit.").arg(name));
}

} // namespace
} // namespace zok::testing
