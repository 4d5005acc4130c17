#include "shell/SplRangeDialog.h"

#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/LoadedFormDialog.h"
#include "model/Model.h"
#include "model/SplDisplayNode.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "spanslider/QxtSpanSlider.h"
#include "testing/Gate.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace zok {
namespace {

using testing::Gate;

constexpr const char* formPath = ":/sonoplexisUiFiles/dialogs/splRangeDialog/splRangeDialog.ui";

// Every notice the venue hears: its flags and whether the display node sent it.
struct NoticeLog : node::BaseNode::Listener
{
    explicit NoticeLog(Venue* venue) : venue(venue) { venue->addListener(this); }
    ~NoticeLog() override { venue->removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        (notice.source == venue->displayNode() ? display : range).push_back(notice.flags);
    }
    bool acceptsFlags(int) const override { return true; }
    Venue* venue;
    std::vector<int> range;
    std::vector<int> display;
};

// An SPL item with a fixed range that can hold the calculation inside itself.
class RangeItem : public SplCalcItem
{
public:
    RangeItem(float low, float high) : SplCalcItem(orderSurface), low(low), high(high) {}
    ~RangeItem() override { unregister(); }
    void invalidate() override {}
    bool getSplRange(float& minimum, float& maximum) override
    {
        minimum = low;
        maximum = high;
        return hasRange;
    }
    void applyResults() override {}
    bool isEnabled() override { return enabled; }
    bool calculate() override
    {
        if (inside) {
            inside->open();
            release->waitOpen();
        }
        return false;
    }
    float low, high;
    bool hasRange = true;
    bool enabled = true;
    Gate* inside = nullptr;
    Gate* release = nullptr;
};

class PassThread : public SplCalcThread
{
public:
    explicit PassThread(Model* model) : SplCalcThread(model, true, nullptr) {}
    // One pass over the items as the worker makes it.
    void calculatePass()
    {
        restartRequested = false;
        calculateItems();
    }
};

class SplRangeDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override { WorkspaceSettings::instance()->settings->clear(); }

    // The dialog reads the mode list's length from the settings when it is built.
    void build()
    {
        form = loadForm(QLatin1String(formPath), window.get());
        ASSERT_TRUE(form);
        dialog = std::make_unique<SplRangeDialog>(form, nullptr);
    }

    void open(SplCalcThread* thread = nullptr)
    {
        if (!dialog)
            build();
        dialog->showForVenue(venue(), thread);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    Venue* venue() const { return model.venue(); }
    template <class Widget>
    Widget* child(const char* name) const
    {
        return form->findChild<Widget*>(QLatin1String(name));
    }
    QSpinBox* minimum() const { return child<QSpinBox>("spinBoxSplRangeMin"); }
    QSpinBox* maximum() const { return child<QSpinBox>("spinBoxSplRangeMax"); }
    QComboBox* modes() const { return child<QComboBox>("comboBoxDisplayMode"); }
    QComboBox* frequencies() const { return child<QComboBox>("comboBoxFreq"); }
    QxtSpanSlider* slider() const { return dialog->spanSliderWidget(); }

    // Picks an entry of a closed combo box with the keyboard.
    static void choose(QComboBox* box, int index)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index);
    }
    // Types a value into a spin box and takes it with Enter.
    static void type(QSpinBox* box, int value)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }
    void press(QDialogButtonBox::StandardButton which) const
    {
        auto* box = child<QDialogButtonBox>("buttonBoxSplRangeDialog");
        QAbstractButton* button = box->button(which);
        // OK stands in the box with the Yes role, no longer as the standard button.
        for (QAbstractButton* candidate : box->buttons())
            if (which == QDialogButtonBox::Ok && box->buttonRole(candidate) == QDialogButtonBox::YesRole)
                button = candidate;
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Where along the slider a value sits.
    QPoint sliderPoint(int value) const
    {
        const int handle = slider()->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider());
        const int x = QStyle::sliderPositionFromValue(slider()->minimum(), slider()->maximum(), value,
                                                      slider()->width() - handle);
        return {x + handle / 2, slider()->height() / 2};
    }

    Model model;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* form = nullptr;
    std::unique_ptr<SplRangeDialog> dialog;
};

TEST(SplRangeLimits, EveryWrittenRangeKeepsTheBounds)
{
    struct Case
    {
        float minimum, maximum, expectedMinimum, expectedMaximum;
    };
    const Case cases[] = {
        {180, 170, 174, 175}, {5, 10, 5, 20},    {-3, 300, 0, 194},
        {100, 100, 100, 101}, {194, 194, 174, 194}, {60.5f, 119.5f, 60.5f, 119.5f},
    };
    for (const Case& c : cases) {
        float minimum = c.minimum, maximum = c.maximum;
        SplRangeDialog::limitSplRange(minimum, maximum);
        EXPECT_EQ(minimum, c.expectedMinimum) << c.minimum << " " << c.maximum;
        EXPECT_EQ(maximum, c.expectedMaximum) << c.minimum << " " << c.maximum;
    }
}

TEST_F(SplRangeDialogTest, OpensAtTheVenueRangeInWholeDecibelsAndWritesNothing)
{
    venue()->setMinSpl(60.5f);
    venue()->setMaxSpl(119.5f);
    NoticeLog log(venue());
    open();
    EXPECT_EQ(minimum()->value(), 61) << "halves go up";
    EXPECT_EQ(maximum()->value(), 120);
    EXPECT_EQ(slider()->lowerValue(), 61);
    EXPECT_EQ(slider()->upperValue(), 120);
    EXPECT_EQ(slider()->objectName(), "qxtSpanSliderSplRange") << "the slider stands in the placeholder's place";
    EXPECT_TRUE(log.range.empty());
    EXPECT_TRUE(log.display.empty());
    EXPECT_TRUE(dialog->autoAdjustButton()->isHidden()) << "no thread, no automatic range";
    EXPECT_EQ(dialog->autoAdjustButton()->text(), "Auto Adjust SPL Range");
    EXPECT_EQ(venue()->minSpl(), 60.5f);
}

TEST_F(SplRangeDialogTest, SavedRangesKeepTheLimitsAlsoForValuesTypedPastThem)
{
    open();
    {
        const QSignalBlocker low(minimum()), high(maximum());
        minimum()->setValue(180);
        maximum()->setValue(170);
    }
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(venue()->minSpl(), 174.0f);
    EXPECT_EQ(venue()->maxSpl(), 175.0f);

    open();
    {
        const QSignalBlocker low(minimum()), high(maximum());
        minimum()->setValue(5);
        maximum()->setValue(10);
    }
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(venue()->minSpl(), 5.0f);
    EXPECT_EQ(venue()->maxSpl(), 20.0f);

    // Typed past the box's limit, and a maximum typed below the minimum.
    open();
    type(maximum(), 250);
    EXPECT_LE(maximum()->value(), 194);
    EXPECT_LE(venue()->maxSpl(), 194.0f);
    type(minimum(), 100);
    type(maximum(), 40);
    EXPECT_LT(venue()->minSpl(), venue()->maxSpl());
    EXPECT_GE(venue()->maxSpl(), 20.0f);
    EXPECT_EQ(slider()->lowerValue(), minimum()->value());
    EXPECT_EQ(slider()->upperValue(), maximum()->value());
}

TEST_F(SplRangeDialogTest, TheModeListAndTheFrequencyChoiceFollowTheMode)
{
    build();
    ASSERT_EQ(modes()->count(), 6);
    EXPECT_EQ(modes()->itemText(0), "1/3 Octave");
    EXPECT_EQ(modes()->itemText(5), "Broadband SPL C");
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), true);
    SplRangeDialog internal(loadForm(QLatin1String(formPath), window.get()), nullptr);
    EXPECT_EQ(internal.form()->findChild<QComboBox*>(QStringLiteral("comboBoxDisplayMode"))->count(), 7);

    // A new venue shows broadband: no frequency choice.
    open();
    EXPECT_EQ(modes()->currentIndex(), 3);
    EXPECT_TRUE(frequencies()->isHidden());
    EXPECT_TRUE(child<QLabel>("labelFreq")->isHidden());

    NoticeLog log(venue());
    choose(modes(), 0);
    EXPECT_FALSE(frequencies()->isHidden());
    EXPECT_EQ(frequencies()->count(), 29);
    EXPECT_EQ(venue()->displayNode()->bandType(), 0);
    EXPECT_EQ(venue()->displayFrequency(), 1600.0f) << "broadband's 1600 Hz stays the band";
    EXPECT_EQ(frequencies()->currentIndex(), venue()->displayNode()->frequencyIndex());
    EXPECT_FALSE(log.display.empty());
    for (int flags : log.display)
        EXPECT_TRUE(flags & node::BaseNode::Notice::Undoable);
    saveShot(form, QStringLiteral("SplRangeDialog"));

    // Band to band keeps the nearest centre frequency.
    struct Case
    {
        int fromIndex;
        int toMode;
        float expected;
    };
    const Case cases[] = {{0, 1, 31.5f}, {28, 2, 6300.0f}, {17, 1, 1250.0f}};
    for (const Case& c : cases) {
        choose(modes(), 0);
        choose(frequencies(), c.fromIndex);
        choose(modes(), c.toMode);
        EXPECT_EQ(venue()->displayFrequency(), c.expected) << c.fromIndex << " to mode " << c.toMode;
        EXPECT_EQ(frequencies()->currentText(), formatFrequency(c.expected));
        EXPECT_EQ(frequencies()->count(), int(SplDisplayNode::bandFrequencies(c.toMode).size()));
    }
    choose(modes(), 4);
    EXPECT_TRUE(frequencies()->isHidden());
    EXPECT_EQ(venue()->displayNode()->bandType(), 4);
    saveShot(form, QStringLiteral("SplRangeDialogBroadband"));
}

TEST_F(SplRangeDialogTest, CancelPutsBackTheRangeButKeepsTheModeAsItsOwnUndoStep)
{
    UndoRedoManager undo;
    undo.setDocument(&model, nullptr);
    const size_t steps = undo.snapshots().size();
    open();
    choose(modes(), 1);
    type(minimum(), 70);
    type(maximum(), 110);
    EXPECT_EQ(venue()->minSpl(), 70.0f) << "the view follows while the dialog is open";
    EXPECT_EQ(venue()->maxSpl(), 110.0f);
    press(QDialogButtonBox::Cancel);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(venue()->minSpl(), 80.0f);
    EXPECT_EQ(venue()->maxSpl(), 130.0f);
    EXPECT_EQ(venue()->displayNode()->bandType(), 1);
    testing::runEventLoopFor(UndoRedoManager::quietTimeMs + 300);
    EXPECT_EQ(undo.snapshots().size(), steps + 1) << "the mode switch";

    // Range changes alone make no undo step, kept with OK or cancelled.
    open();
    type(minimum(), 90);
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(venue()->minSpl(), 80.0f);
    open();
    type(minimum(), 95);
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(venue()->minSpl(), 95.0f);
    testing::runEventLoopFor(UndoRedoManager::quietTimeMs + 300);
    EXPECT_EQ(undo.snapshots().size(), steps + 1);
    undo.setDocument(nullptr, nullptr);
}

TEST_F(SplRangeDialogTest, MovingASliderHandleMovesItsSpinBoxAndTheVenue)
{
    open();
    NoticeLog log(venue());
    const QPoint from = sliderPoint(80);
    QTest::mousePress(slider(), Qt::LeftButton, Qt::NoModifier, from);
    const QPoint to = sliderPoint(50);
    QMouseEvent move(QEvent::MouseMove, to, slider()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider(), &move);
    QTest::mouseRelease(slider(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(slider()->lowerValue(), 50, 3);
    EXPECT_EQ(slider()->upperValue(), 130);
    EXPECT_EQ(minimum()->value(), slider()->lowerValue());
    EXPECT_EQ(venue()->minSpl(), float(slider()->lowerValue()));
    EXPECT_EQ(venue()->maxSpl(), 130.0f);
    ASSERT_FALSE(log.range.empty());
    for (int flags : log.range)
        EXPECT_EQ(flags, node::BaseNode::Notice::PlainChange) << "quiet: the view redraws, no undo step";

    // And a spin box moves its handle.
    type(maximum(), 150);
    EXPECT_EQ(slider()->upperValue(), 150);
    EXPECT_EQ(venue()->maxSpl(), 150.0f);
}

TEST_F(SplRangeDialogTest, AutoAdjustTakesTheEnabledItemsRangeUnlessACalculationHoldsThem)
{
    PassThread thread(&model);
    RangeItem floor(71.4f, 98.2f), balcony(65.9f, 103.1f), off(10.0f, 150.0f), empty(1.0f, 190.0f);
    off.enabled = false;
    empty.hasRange = false;
    for (RangeItem* item : {&floor, &balcony, &off, &empty})
        thread.addItem(item);
    open(&thread);
    ASSERT_FALSE(dialog->autoAdjustButton()->isHidden());

    // While a calculation holds the items nothing changes, and nothing waits.
    Gate inside, release;
    floor.inside = &inside;
    floor.release = &release;
    std::thread pass([&] { thread.calculatePass(); });
    inside.waitOpen();
    QTest::mouseClick(dialog->autoAdjustButton(), Qt::LeftButton);
    EXPECT_EQ(minimum()->value(), 80);
    EXPECT_EQ(venue()->maxSpl(), 130.0f);
    release.open();
    pass.join();
    floor.inside = nullptr;

    QTest::mouseClick(dialog->autoAdjustButton(), Qt::LeftButton);
    EXPECT_EQ(minimum()->value(), 65);
    EXPECT_EQ(maximum()->value(), 104);
    EXPECT_EQ(slider()->lowerValue(), 65);
    EXPECT_EQ(slider()->upperValue(), 104);
    EXPECT_EQ(venue()->minSpl(), 65.0f);
    EXPECT_EQ(venue()->maxSpl(), 104.0f);
    EXPECT_TRUE(form->isVisible()) << "the button adjusts, it does not close";
    saveShot(form, QStringLiteral("SplRangeDialogAuto"));

    // No enabled item with a range: nothing.
    for (RangeItem* item : {&floor, &balcony})
        item->enabled = false;
    type(minimum(), 30);
    QTest::mouseClick(dialog->autoAdjustButton(), Qt::LeftButton);
    EXPECT_EQ(venue()->minSpl(), 30.0f);
    EXPECT_EQ(venue()->maxSpl(), 104.0f);
    for (RangeItem* item : {&floor, &balcony, &off, &empty})
        thread.removeItem(item);
}

TEST_F(SplRangeDialogTest, AVenueThatGoesAwayIsLetGo)
{
    auto other = std::make_unique<Model>();
    build();
    dialog->showForVenue(other->venue(), nullptr);
    other.reset();
    type(minimum(), 40);
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(venue()->minSpl(), 80.0f);
}

} // namespace
} // namespace zok
