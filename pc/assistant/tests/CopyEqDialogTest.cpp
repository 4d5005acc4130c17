/*
 * Checks when replacing an array leads to the question about its equalization, and what each
 * answer does to the new group. A test builds an old array and a new group, and offer() passes
 * both to offerEqualizerCopy() while a queued callback answers the dialog from inside its event
 * loop. What the dialog showed is kept in the fixture's members. A change between subwoofers and
 * main modules, in either direction, asks; the same kind or no old array does not.
 */
#include "assistant/CopyEqDialog.h"
#include "assistant/tests/Qk5PageFixture.h"

#include "model/Equalizer.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace zok::testing {
namespace {

class CopyEqDialogTest : public Qk5PageFixture
{
protected:
    // A parentless group of one column of the products.
    static std::unique_ptr<LineArrayGroup> groupOf(std::initializer_list<const char*> products)
    {
        auto group = std::make_unique<LineArrayGroup>(nullptr);
        // Built without a parent and handed to the group by addColumn() below.
        auto* column = new LineArray(nullptr);
        for (const char* product : products)
            EXPECT_TRUE(column->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        EXPECT_TRUE(group->addColumn(column));
        return group;
    }

    // Offers the copy and answers the dialog, if one comes, with the action; the
    // number of dialogs shown, their title and text end up in the members.
    void offer(const AbstractLineArray* oldArray, LineArrayGroup& newGroup,
               const std::function<void(CopyEqDialog&)>& answer)
    {
        // Queued before the call, because offerEqualizerCopy() blocks while the dialog is open.
        // The timer then fires inside the dialog's event loop, where the dialog is the active
        // modal widget.
        QTimer::singleShot(0, [&, answer] {
            auto* dialog = qobject_cast<CopyEqDialog*>(QApplication::activeModalWidget());
            // No dialog came; the count stays as it was, which is how a test sees that nothing was
            // asked.
            if (!dialog)
                return;
            ++dialogs;
            title = dialog->windowTitle();
            if (auto* label = dialog->findChild<QLabel*>())
                text = label->text();
            for (auto* button : dialog->findChildren<QPushButton*>())
                buttons << button->text();
            // Attached while the dialog is open, so it listens to the equalizer the group holds
            // before the answer takes effect.
            gainSpy = std::make_unique<QSignalSpy>(newGroup.equalizer(), &EQData::gainChanged);
            saveShot(dialog, QStringLiteral("copy-eq-dialog"));
            answer(*dialog);
        });
        offerEqualizerCopy(nullptr, oldArray, &newGroup);
        // If no dialog ran an event loop, the callback is still queued. It has to run here, while
        // the local variables it refers to exist.
        QCoreApplication::processEvents();
    }

    static void press(CopyEqDialog& dialog, const QString& text)
    {
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text)
                button->click();
    }

    // The main modules' array with an equalization of its own.
    std::unique_ptr<LineArray> equalizedMains()
    {
        // Gain, delay, mute, inversion and one filter band are all set, so that a copy that skips
        // one of them is noticed.
        auto array = arrayOf({"T2", "T2"});
        Equalizer& eq = *array->equalizer();
        eq.setGain(-6.0f);
        eq.setDelay(3.0f);
        eq.setMuted(true);
        eq.setInvert(true);
        eq.setPEQGain(2, 4.5f);
        return array;
    }

    int dialogs = 0;
    QString title;
    QString text;
    QStringList buttons;
    std::unique_ptr<QSignalSpy> gainSpy;
};

TEST_F(CopyEqDialogTest, SubwoofersReplacingMainModulesAskAndKeepEqCopiesTheEqualization)
{
    auto mains = equalizedMains();
    auto subs = groupOf({"S18", "S18"});
    // Kept for its address alone: the answer puts another equalizer in its place, so it is not
    // dereferenced afterwards.
    const Equalizer* former = subs->equalizer();
    offer(mains.get(), *subs, [](CopyEqDialog& dialog) { press(dialog, QStringLiteral("Keep EQ")); });
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(title, QStringLiteral("Array Type Changed"));
    EXPECT_EQ(text, QStringLiteral("The array type has changed. Do you wish to keep the current EQ settings\nor use "
                                   "the default EQ settings for the new array type?"));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Keep EQ"), QStringLiteral("Default EQ")}));

    const Equalizer& eq = *subs->equalizer();
    EXPECT_NE(&eq, former);
    EXPECT_EQ(eq.node::BaseNode::parent(), subs.get());
    EXPECT_FLOAT_EQ(eq.gain(), -6.0f);
    EXPECT_FLOAT_EQ(eq.delay(), 3.0f);
    EXPECT_TRUE(eq.isMuted());
    EXPECT_TRUE(eq.isInverted());
    EXPECT_FLOAT_EQ(eq.peqGain(2), 4.5f);
    ASSERT_NE(gainSpy, nullptr);
    // The gain is announced once, with the copied value, so a listener of the equalizer from
    // before the answer learns of the change.
    ASSERT_EQ(gainSpy->count(), 1);
    EXPECT_FLOAT_EQ(gainSpy->at(0).at(0).toFloat(), -6.0f);
}

TEST_F(CopyEqDialogTest, DefaultEqGivesAFreshEqualizerWithSubwooferDefaultsOnlyForSteerableSubwoofers)
{
    const QString prefix = QStringLiteral("EQ");
    const Equalizer plain(nullptr, Equalizer::PlainPreset);
    const Equalizer steered(nullptr, Equalizer::SteerableSubwooferPreset);
    // If both presets wrote the same text, the comparisons below could not tell them apart.
    ASSERT_NE(plain.writeSettingsText(prefix), steered.writeSettingsText(prefix));
    struct Case
    {
        std::initializer_list<const char*> products;
        const Equalizer* expected;
    };
    for (const Case& c : {Case{{"S18", "S18"}, &plain}, Case{{"SSUB", "SSUB"}, &steered}}) {
        // offer() adds to the count, so each pass starts again from zero.
        dialogs = 0;
        auto mains = equalizedMains();
        auto subs = groupOf(c.products);
        offer(mains.get(), *subs, [](CopyEqDialog& dialog) { press(dialog, QStringLiteral("Default EQ")); });
        ASSERT_EQ(dialogs, 1);
        EXPECT_EQ(subs->equalizer()->writeSettingsText(prefix), c.expected->writeSettingsText(prefix));
        // The old array was muted, so an unmuted result shows that nothing was carried over.
        EXPECT_FALSE(subs->equalizer()->isMuted());
    }
}

TEST_F(CopyEqDialogTest, MainModulesReplacingSubwoofersAskAsWell)
{
    auto subArray = arrayOf({"S18"});
    subArray->equalizer()->setGain(-2.0f);
    auto mains = groupOf({"T2", "T2"});
    offer(subArray.get(), *mains, [](CopyEqDialog& dialog) { press(dialog, QStringLiteral("Keep EQ")); });
    EXPECT_EQ(dialogs, 1);
    EXPECT_FLOAT_EQ(mains->equalizer()->gain(), -2.0f);
}

TEST_F(CopyEqDialogTest, ClosingTheDialogWithoutAnAnswerKeepsTheEqualization)
{
    auto mains = equalizedMains();
    auto subs = groupOf({"S18"});
    const Equalizer* former = subs->equalizer();
    // reject() stands for closing the window, and the result matches "Keep EQ": a new equalizer
    // with the old gain of -6 and the mute.
    offer(mains.get(), *subs, [](CopyEqDialog& dialog) { dialog.reject(); });
    ASSERT_EQ(dialogs, 1);
    EXPECT_NE(subs->equalizer(), former);
    EXPECT_FLOAT_EQ(subs->equalizer()->gain(), -6.0f);
    EXPECT_TRUE(subs->equalizer()->isMuted());
}

TEST_F(CopyEqDialogTest, NoQuestionForTheSameKindOrANewArray)
{
    auto subArray = arrayOf({"S18", "S18"});
    subArray->equalizer()->setGain(-2.0f);
    auto subs = groupOf({"S18"});
    const Equalizer* former = subs->equalizer();
    // The callback rejects so that an unexpected dialog would be counted and closed instead of
    // blocking the test.
    offer(subArray.get(), *subs, [](CopyEqDialog& dialog) { dialog.reject(); });
    offer(nullptr, *subs, [](CopyEqDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(dialogs, 0);
    // The very same object stays in place, with its gain of 0 and not the old array's -2.
    EXPECT_EQ(subs->equalizer(), former);
    EXPECT_FLOAT_EQ(subs->equalizer()->gain(), 0.0f);
}

} // namespace
} // namespace zok::testing
