/*
 * Drives the real modal question of the sync prompts by clicking its buttons from inside its own
 * event loop, and checks which answer ask() returns. Each test arms whenShown() first and then
 * calls ask(), which blocks until the box closes. The prompts are shared by the whole process, so
 * the test that replaces them puts the defaults back.
 */
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "devices/quembra/QuembraSyncPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>

namespace zok {
namespace {

// Once the question shows, does what the test asks of it.
void whenShown(const std::function<void(SynchroMessageBox&)>& action)
{
    // The zero timer fires only once an event loop runs, here the one of the open question; armed
    // after ask() it would come too late. If another widget or none is modal, the action is
    // skipped.
    QTimer::singleShot(0, [action] {
        if (auto* box = qobject_cast<SynchroMessageBox*>(QApplication::activeModalWidget()))
            action(*box);
    });
}

TEST(QuembraSyncPrompts, TheDefaultQuestionIsTheQuembraPushAndPullDialog)
{
    QuembraDeviceState state(nullptr, nullptr);
    SynchroInfo info;
    info.reason = QStringLiteral("<b>No PUSH -- Amplifier in Standby</b>");
    QString shown;
    // Starts as true, so that the false expected below can only come from the action having run.
    bool pushOffered = true;
    whenShown([&](SynchroMessageBox& box) {
        EXPECT_EQ(box.kind(), SynchroMessageBox::QuembraKind);
        shown = box.windowTitle();
        pushOffered = box.pushButton() && !box.pushButton()->isHidden();
        box.pullButton()->click();
    });
    EXPECT_EQ(quembraSyncPrompts().ask(QStringLiteral("Amp 3"), info, state), QuembraDeviceState::Pulled);
    EXPECT_TRUE(shown.contains(QStringLiteral("Amp 3")));
    EXPECT_FALSE(pushOffered);

    whenShown([](SynchroMessageBox& box) { box.cancelButton()->click(); });
    EXPECT_EQ(quembraSyncPrompts().ask(QStringLiteral("Amp 3"), SynchroInfo(), state), QuembraDeviceState::Cancelled);

    // A capture that closes meanwhile closes its question: cancelled.
    whenShown([&](SynchroMessageBox&) { emit state.closeMessageBox(); });
    EXPECT_EQ(quembraSyncPrompts().ask(QStringLiteral("Amp 3"), SynchroInfo(), state), QuembraDeviceState::Cancelled);
}

TEST(QuembraSyncPrompts, AnEmptyReplacementKeepsTheDefault)
{
    int told = 0;
    // Only the second function is replaced; the null first one must leave the default question
    // working.
    setQuembraSyncPrompts({nullptr, [&](const QString&, const QString&) { ++told; }});
    quembraSyncPrompts().tell(QStringLiteral("Failed Sync"), QStringLiteral("x"));
    EXPECT_EQ(told, 1);
    QuembraDeviceState state(nullptr, nullptr);
    whenShown([](SynchroMessageBox& box) { box.pushButton()->click(); });
    EXPECT_EQ(quembraSyncPrompts().ask(QStringLiteral("Amp"), SynchroInfo(), state), QuembraDeviceState::Pushed);
    setQuembraSyncPrompts({});
}

} // namespace
} // namespace zok
