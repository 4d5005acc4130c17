/*
 * Drives real SynchroMessageBox objects and checks the question text, the buttons offered and the
 * choice reported. Tovra boxes live on the stack and are run with exec() through pressDuringExec,
 * while the Quembra boxes are only inspected. Haverstrand boxes are created on the heap, shown
 * without blocking, answer through QDialog::finished and delete themselves once closed. FakeLock
 * plays the amplifier's password lock, and the signal of its FakePasswordWidget decides when Push
 * becomes usable.
 */
#include "devices/processor/SynchroMessageBox.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zok::testing {
namespace {

// A login row that says when it is unlocked.
class FakePasswordWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FakePasswordWidget(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("passwordWidget"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QStringLiteral("Password"), this));
        row->addWidget(new QCheckBox(QStringLiteral("Unlocked"), this));
    }

signals:
    // Signals need moc, and a Q_OBJECT class defined in a .cpp file needs the .moc include at the
    // end of that file.
    void loginLockState(bool locked);
};

class FakeLock : public SynchroDeviceLock
{
public:
    bool isPasswordLocked() const override { return locked; }
    QWidget* createPasswordWidget(QWidget* parent) override
    {
        widget = new FakePasswordWidget(parent);
        return widget;
    }

    bool locked = true;
    // The widget is a child of the dialog and is destroyed with it, so a QPointer is used, which
    // then turns null instead of dangling.
    QPointer<FakePasswordWidget> widget;
};

// Runs the dialog, pressing the button once it shows; the choice.
int pressDuringExec(SynchroMessageBox& box, const std::function<QPushButton*()>& button)
{
    // exec() blocks, so the click is queued beforehand and runs inside the dialog's event loop.
    // The button is looked up only when the timer fires, and the captured references are still
    // valid then because this function is waiting in exec().
    QTimer::singleShot(0, &box, [&] { QTest::mouseClick(button(), Qt::LeftButton); });
    box.exec();
    // This is the dialog's own result(), which holds the choice; QDialog::result() tells only
    // Accepted from Rejected.
    return box.result();
}

bool visible(const QPushButton* button)
{
    // isVisible() is false until the dialog itself is shown, so it would not do for the checks
    // made before show(). isHidden() tells whether the button was hidden. A button that was not
    // created counts as not visible.
    return button && !button->isHidden();
}

TEST(SynchroMessageBox, ATovraQuestionWithoutPullOffersPushAndCancel)
{
    SynchroMessageBox box(QStringLiteral("KV72: Rack"), false, {});
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Out of sync: KV72: Rack"));
    auto* heading = box.findChild<QLabel*>(QStringLiteral("headingLabel"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Sonoplexis is out of sync with:\n      KV72: Rack"));
    EXPECT_EQ(box.questionLabel()->text(), QStringLiteral("Do you want to Push settings to the device?"));
    EXPECT_TRUE(visible(box.pushButton()));
    EXPECT_EQ(box.pullButton(), nullptr);
    EXPECT_EQ(box.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(box.windowFlags() & Qt::WindowContextHelpButtonHint);
    // Minimum and maximum are equal, so the width is fixed at one and a half times that of the
    // question's text, with the fraction dropped: a text of 301 pixels gives 451.
    const int expected =
        int(1.5 * QFontMetrics(box.font()).horizontalAdvance(QStringLiteral("Do you want to Push settings to the device?")));
    EXPECT_EQ(box.minimumWidth(), expected);
    EXPECT_EQ(box.maximumWidth(), expected);
    // A box that has not been answered already reports Cancel.
    EXPECT_EQ(box.result(), SynchroMessageBox::CancelChoice);
    box.show();
    saveShot(&box, QStringLiteral("synchro-tovra-push-only"));
    box.hide();

    EXPECT_EQ(pressDuringExec(box, [&] { return box.pushButton(); }), SynchroMessageBox::PushChoice);
    EXPECT_EQ(box.QDialog::result(), QDialog::Accepted);
}

TEST(SynchroMessageBox, MissingSablinksAreListedAndMakeThePullPartial)
{
    SynchroMessageBox box(QStringLiteral("KVQ7120: Left"), true,
                          {QByteArray("MLA/M12-F"), QByteArray("<b>Sub</b>"), QByteArray("DRP/D8-L")});
    EXPECT_EQ(box.questionLabel()->text(),
              QStringLiteral("Do you want to Push settings to the device?\nor Pull settings from the device?"
                             "\n    Note: The following sablinks, read from the device, are missing:\n"
                             "          MLA/M12-F\n          <b>Sub</b>\n          DRP/D8-L\n"
                             "    If you pull, then the missing sablink legs will be set to default values."));
    // The names are read from the device, so they must not be taken as rich text: the second one
    // has to show its tags as written.
    EXPECT_EQ(box.questionLabel()->textFormat(), Qt::PlainText);
    ASSERT_TRUE(visible(box.pullButton()));
    EXPECT_EQ(box.pullButton()->text(), QStringLiteral("Partial Pull"));
    box.show();
    saveShot(&box, QStringLiteral("synchro-tovra-partial-pull"));
    box.hide();
    EXPECT_EQ(pressDuringExec(box, [&] { return box.pullButton(); }), SynchroMessageBox::PullChoice);

    // Pull is offered as before, but with no missing sablinks the button loses the word Partial.
    SynchroMessageBox plain(QStringLiteral("KVQ7120: Left"), true, {});
    EXPECT_EQ(plain.pullButton()->text(), QStringLiteral("Pull"));
    EXPECT_EQ(pressDuringExec(plain, [&] { return plain.cancelButton(); }), SynchroMessageBox::CancelChoice);
    EXPECT_EQ(plain.QDialog::result(), QDialog::Rejected);
}

TEST(SynchroMessageBox, TheButtonPressedDecidesWhateverItsText)
{
    // A mnemonic the theme adds, or a translation, must not turn Push into Pull.
    SynchroMessageBox box(QStringLiteral("KV72: Rack"), true, {});
    // After these two lines the Pull button reads Push, so a choice made by comparing texts would
    // come out wrong. The same box is then run three times, and each result must come from the
    // latest press.
    box.pushButton()->setText(QStringLiteral("&Push"));
    box.pullButton()->setText(QStringLiteral("Push"));
    EXPECT_EQ(pressDuringExec(box, [&] { return box.pushButton(); }), SynchroMessageBox::PushChoice);
    EXPECT_EQ(pressDuringExec(box, [&] { return box.pullButton(); }), SynchroMessageBox::PullChoice);
    box.cancelButton()->setText(QStringLiteral("&Cancel"));
    EXPECT_EQ(pressDuringExec(box, [&] { return box.cancelButton(); }), SynchroMessageBox::CancelChoice);
}

TEST(SynchroMessageBox, AQuembraReasonLeavesOnlyPull)
{
    SynchroInfo info;
    info.reason = QStringLiteral("<p>The amplifier holds presets of another library.</p>");
    SynchroMessageBox box(SynchroMessageBox::QuembraKind, QStringLiteral("Amp 3"), info);
    EXPECT_EQ(box.pushButton(), nullptr);
    EXPECT_TRUE(visible(box.pullButton()));
    EXPECT_TRUE(visible(box.cancelButton()));
    EXPECT_EQ(box.questionLabel()->text(),
              info.reason + QStringLiteral("<p>Do you want to Pull settings from the amplifier?</p>"));
    box.show();
    saveShot(&box, QStringLiteral("synchro-quembra-reason"));
    box.hide();

    // The missing reason is the only difference from the box above, and it brings Push back.
    SynchroMessageBox both(SynchroMessageBox::QuembraKind, QStringLiteral("Amp 3"), SynchroInfo());
    EXPECT_TRUE(visible(both.pushButton()));
    EXPECT_TRUE(visible(both.pullButton()));
}

TEST(SynchroMessageBox, AHaverstrandQuestionAnswersThroughFinished)
{
    SynchroInfo info;
    info.offerPull = true;
    QPointer<SynchroMessageBox> pullOnly = new SynchroMessageBox(SynchroMessageBox::HaverstrandKind, "Hv 1", info);
    EXPECT_EQ(pullOnly->questionLabel()->text(), QStringLiteral("<p>Do you want to Pull settings from the amplifier?</p>"));
    EXPECT_EQ(pullOnly->pushButton(), nullptr);
    // The spy has to be connected before the click, because finished is emitted while the click is
    // handled.
    QSignalSpy cancelled(pullOnly.data(), &QDialog::finished);
    pullOnly->setModal(true);
    pullOnly->show();
    QTest::mouseClick(pullOnly->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(cancelled.count(), 1);
    // The argument of finished carries the answer: 0 for Cancel here, 1 for Push further down.
    EXPECT_EQ(cancelled.at(0).at(0), QVariant(0));
    // Deferred deletes are normally handled by a running event loop. The test has none, so it
    // delivers them by hand, and the pointer turning null proves that the box deleted itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pullOnly.isNull());

    info.offerPush = true;
    auto* both = new SynchroMessageBox(SynchroMessageBox::HaverstrandKind, "Hv 1", info);
    EXPECT_EQ(both->questionLabel()->text(),
              QStringLiteral("<p>Do you want to Push settings to the amplifier or Pull settings from the amplifier?</p>"));
    QSignalSpy pushed(both, &QDialog::finished);
    both->show();
    QTest::mouseClick(both->pushButton(), Qt::LeftButton);
    ASSERT_EQ(pushed.count(), 1);
    EXPECT_EQ(pushed.at(0).at(0), QVariant(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SynchroMessageBox, ALockedAmplifierKeepsPushDisabledUntilItIsUnlocked)
{
    FakeLock lock;
    SynchroInfo info;
    info.offerPush = true;
    info.offerPull = true;
    // Only the address is handed over, so the lock must stay alive as long as a box may use it.
    info.device = &lock;
    QPointer<SynchroMessageBox> box = new SynchroMessageBox(SynchroMessageBox::HaverstrandKind, "Hv 2", info);
    ASSERT_TRUE(lock.widget);
    EXPECT_EQ(lock.widget->parentWidget(), box.data());
    EXPECT_TRUE(box->questionLabel()->text().endsWith(
        QStringLiteral("<p>The amplifier must be password unlocked to push settings.</p>")));
    EXPECT_FALSE(box->pushButton()->isEnabled());
    EXPECT_TRUE(box->pullButton()->isEnabled());
    box->show();
    saveShot(box, QStringLiteral("synchro-haverstrand-locked"));
    emit lock.widget->loginLockState(true);
    EXPECT_FALSE(box->pushButton()->isEnabled());
    // lock.locked is still true at this point, so the box goes by the signal's argument and does
    // not ask the device again.
    emit lock.widget->loginLockState(false);
    EXPECT_TRUE(box->pushButton()->isEnabled());
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    // An unlocked amplifier gets no login row.
    lock.locked = false;
    // The copy points at the same lock, whose flag has just been changed, so the box must read the
    // state when it is built.
    SynchroInfo unlocked = info;
    auto* open = new SynchroMessageBox(SynchroMessageBox::HaverstrandKind, "Hv 2", unlocked);
    EXPECT_TRUE(open->pushButton()->isEnabled());
    EXPECT_EQ(open->findChild<FakePasswordWidget*>(), nullptr);
    // This box was neither shown nor closed, so the test deletes it itself.
    delete open;
}

} // namespace
} // namespace zok::testing

#include "SynchroMessageBoxTest.moc"
