/*
 * Drives the password row as a user would, against a simulated amplifier that holds a real hash. A
 * test builds the row with make(), types and clicks, then compares what the row signalled, what it
 * shows and what the manager holds, since the three have to agree. Tests that change the password
 * or its protection from the amplifier's side call connect() first, because those changes arrive
 * over the session.
 */
#include "service/dialogs/HvPasswordWidget.h"

#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "panels/dialog/ProcessorDialog.h"
#include "resources/Resources.h"
#include "service/dialogs/tests/HvPasswordRowFixture.h"
#include "testing/ShotFolder.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

using testing::ProtectedAmplifier;

// Builds the expected picture at the label's font height, with the aspect ratio kept. The result
// is compared pixel by pixel, so the row has to scale its icon in the same way for showsLocked()
// and showsUnlocked() to match.
QImage shownImage(const char* resource, const QLabel* label)
{
    const int side = QFontMetrics(label->font()).height();
    return QPixmap(QLatin1String(resource))
        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .toImage();
}

class PasswordRow : public ::testing::Test
{
protected:
    // The lock pictures are read from ":/images/", so the resources have to be in place before the
    // first row is made.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    // Stops the test before anything uses a null device, and prints the simulator's output to show
    // why.
    void SetUp() override { ASSERT_TRUE(amplifier.ready()) << amplifier.sim.printed(); }

    // May be called again within a test: the old row goes, so the child pointers and the spy are
    // renewed with it. Signals of the former row are no longer in told().
    void make(HaverstrandDevice* device)
    {
        row = std::make_unique<HvPasswordWidget>(device);
        lock = row->findChild<QLabel*>(QStringLiteral("lockLabel"));
        edit = row->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
        login = row->findChild<QPushButton*>(QStringLiteral("loginButton"));
        ASSERT_TRUE(lock && edit && login);
        spy = std::make_unique<QSignalSpy>(row.get(), &HvPasswordWidget::loginLockState);
    }

    // Both signs count: the closed lock and the tinted field.
    bool showsLocked() const
    {
        return lock->pixmap(Qt::ReturnByValue).toImage() == shownImage(":/images/lock-outline.png", lock) &&
               edit->styleSheet() == QStringLiteral("background-color:#fff0f0;");
    }

    bool showsUnlocked() const
    {
        return lock->pixmap(Qt::ReturnByValue).toImage() == shownImage(":/images/lock-open-outline.png", lock) &&
               edit->styleSheet() == QStringLiteral("background-color:white;");
    }

    void type(const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // The lock states the row has told, oldest first.
    QList<bool> told() const
    {
        QList<bool> states;
        for (const QList<QVariant>& arguments : *spy)
            states << arguments.at(0).toBool();
        return states;
    }

    // Asks the manager and not the row, so a row that merely looks locked does not pass.
    bool managerLocked() const { return amplifier.manager->isPasswordLocked(amplifier.device); }

    // Declared first and so destroyed last: the spy and then the row go while the device still
    // exists.
    ProtectedAmplifier amplifier;
    std::unique_ptr<HvPasswordWidget> row;
    QLabel* lock = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* login = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(PasswordRow, AWrongPasswordKeepsTheAmplifierLockedAndTheRightOneUnlocksIt)
{
    make(amplifier.device);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(login->isEnabled());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->text(), QStringLiteral("Login"));
    EXPECT_EQ(login->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(login->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(showsLocked());
    row->show();
    saveShot(row.get(), QStringLiteral("password-row-locked"));

    // Differs from the right password in the case of two letters only.
    type(QStringLiteral("stage-left 1"));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_EQ(told(), QList<bool>{true});
    EXPECT_TRUE(showsLocked());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(managerLocked());

    // Return in the field logs in as the button does.
    type(QLatin1String(ProtectedAmplifier::password));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(told(), (QList<bool>{true, false}));
    EXPECT_TRUE(showsUnlocked());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(managerLocked());
    saveShot(row.get(), QStringLiteral("password-row-unlocked"));

    // A wrong password locks it again.
    type(QStringLiteral("guess"));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_EQ(told(), (QList<bool>{true, false, true}));
    EXPECT_TRUE(managerLocked());
}

TEST_F(PasswordRow, AHashOfAnotherFormOrNoneNeverUnlocks)
{
    // announceHash() needs the session to bring the hash to the device.
    ASSERT_TRUE(amplifier.connect());
    const QByteArray right = amplifier.hash;
    struct Case
    {
        const char* what;
        QByteArray stored;
    };
    // All but the last two and the empty one are cut from the right hash, which starts "$2a$04$".
    // Replacing two characters at 4 gives "$2a$40$"; the first 29 characters are that prefix of 7
    // and the salt of 22, with no digest behind them.
    const Case cases[] = {
        {"an empty hash", QByteArray()},
        {"variant 2b", QByteArray(right).replace(0, 4, "$2b$")},
        {"variant 2y", QByteArray(right).replace(0, 4, "$2y$")},
        {"cost 40", QByteArray(right).replace(4, 2, "40")},
        {"29 characters", right.left(29)},
        {"not a hash", QByteArray("letmein")},
        {"a long text", QByteArray(600, 'A')},
    };
    make(amplifier.device);
    for (const Case& entry : cases) {
        ASSERT_TRUE(amplifier.announceHash(entry.stored)) << entry.what << amplifier.sim.printed();
        // Cleared after the announcement, so that told() holds just this login's answer.
        spy->clear();
        type(QLatin1String(ProtectedAmplifier::password));
        QTest::mouseClick(login, Qt::LeftButton);
        EXPECT_EQ(told(), QList<bool>{true}) << entry.what;
        EXPECT_TRUE(managerLocked()) << entry.what;
        EXPECT_TRUE(showsLocked()) << entry.what;
    }
}

TEST_F(PasswordRow, ATypedPasswordThatLatin1CannotHoldProvesNothing)
{
    // Latin-1 writes every character it lacks as "?", and the hash call stops at a NUL:
    // neither of these typed passwords is the one whose hash the amplifier holds.
    ASSERT_TRUE(amplifier.connect());
    // Six question marks, as the word typed below has six letters: turned into Latin-1 it would
    // give exactly this text.
    ASSERT_TRUE(amplifier.announceHash(testing::bcryptHash("??????")));
    make(amplifier.device);
    // Set as an input method or a paste gives it.
    edit->setText(QString::fromUtf8("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c"));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(managerLocked()) << "Cyrillic letters are not question marks";

    ASSERT_TRUE(amplifier.announceHash(amplifier.hash));
    // A C string made of this ends before the NUL and would equal the right password.
    edit->setText(QLatin1String(ProtectedAmplifier::password) + QChar(0) + QStringLiteral("more"));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(managerLocked()) << "the text after a NUL counts";

    // The password as it is still unlocks.
    type(QLatin1String(ProtectedAmplifier::password));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(managerLocked());
    // One state per login; the hash announced in between, while the row was locked, added none.
    EXPECT_EQ(told(), (QList<bool>{true, true, false}));
}

TEST_F(PasswordRow, WithoutProtectionOrAmplifierTheRowTakesNoPassword)
{
    // A row without a device shows the open lock, but its field and button stay disabled.
    make(nullptr);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(login->isEnabled());
    EXPECT_TRUE(showsUnlocked());
    // The field is enabled by hand and the slot called directly, so the login itself has to
    // refuse, not just the disabled controls.
    edit->setEnabled(true);
    row->onLoginClicked();
    EXPECT_TRUE(told().isEmpty()) << "no amplifier, no login";

    ASSERT_TRUE(amplifier.connect());
    ASSERT_TRUE(amplifier.announceEnabled(false));
    make(amplifier.device);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(login->isEnabled());
    EXPECT_TRUE(showsUnlocked());
    // Protection switched on while the row shows: it takes a password now.
    ASSERT_TRUE(amplifier.announceEnabled(true));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(showsLocked());
}

TEST_F(PasswordRow, ANewPasswordOnTheAmplifierLocksItAgainAtOnce)
{
    ASSERT_TRUE(amplifier.connect());
    make(amplifier.device);
    type(QLatin1String(ProtectedAmplifier::password));
    QTest::mouseClick(login, Qt::LeftButton);
    ASSERT_FALSE(managerLocked());

    // The login above proved the old password, so it must not hold for a new hash. The row tells
    // false for the login and then true for the change.
    ASSERT_TRUE(amplifier.announceHash(testing::bcryptHash("another")));
    EXPECT_TRUE(managerLocked());
    EXPECT_TRUE(showsLocked());
    EXPECT_EQ(told(), (QList<bool>{false, true})) << "a question showing the row hears of it";
}

TEST_F(PasswordRow, LogoutClosesTheAmplifiersProcessorWindowsAndLocksIt)
{
    // Nothing asks the user while the processor compares itself with the amplifier.
    HaverstrandSyncPrompts quiet;
    // Replaces the question by one that does nothing. The prompts outlive the test, so they are
    // set back at its end.
    quiet.ask = [](const QString&, const SynchroInfo&, QObject*, std::function<void(int)>) {};
    setHaverstrandSyncPrompts(quiet);
    make(amplifier.device);
    type(QLatin1String(ProtectedAmplifier::password));
    QTest::mouseClick(login, Qt::LeftButton);
    ASSERT_FALSE(managerLocked());

    AmplifierKVQ7111 bound(nullptr);
    AmplifierKVQ7111 other(nullptr);
    bound.bindDevice(amplifier.device);
    ProcessorDialog boundWindow(nullptr, &bound);
    ProcessorDialog otherWindow(nullptr, &other);
    // Both windows are registered as open, but just one belongs to a processor bound to the
    // amplifier; the other shows that logout picks by device.
    for (ProcessorDialog* window : {&boundWindow, &otherWindow}) {
        ProcessorDialog::addOpenDialog(window);
        window->show();
    }
    // Drops the login's signal, so the empty told() below shows that logout locks without
    // signalling.
    spy->clear();
    row->onLogoutClicked();
    EXPECT_FALSE(boundWindow.isVisible());
    EXPECT_TRUE(otherWindow.isVisible());
    EXPECT_TRUE(managerLocked());
    EXPECT_TRUE(showsLocked());
    EXPECT_TRUE(told().isEmpty());
    // Unbound before the processors and the fixture's amplifier are destroyed.
    bound.bindDevice(nullptr);
    setHaverstrandSyncPrompts({});
}

TEST_F(PasswordRow, TheRowForgetsAnAmplifierThatGoes)
{
    make(amplifier.device);
    amplifier.manager->networkDisconnect();
    // The row lets go of the device while events run, hence the wait of up to 2 s.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return row->device() == nullptr; }, 2000));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(login->isEnabled());
    // Called directly, past the disabled button: without a device both slots must return without a
    // signal.
    row->onLoginClicked();
    row->onLogoutClicked();
    EXPECT_TRUE(told().isEmpty());
}

} // namespace
} // namespace zok
