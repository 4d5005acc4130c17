/*
 * Drives the snapshot pane of the frequency response window through its own widgets and compares
 * the list, the check box and the plotted curves with the snapshots held by the document's venue.
 * The fixture places one microphone, opens the window and completes a pass, so that there is a
 * curve to capture. Snapshots then come in either through the capture buttons or straight through
 * the venue, and both ways have to end in the same list. A test that raises a dialog sets up its
 * ModalAnswer before the click, because the checks right after the click already count on the
 * dialog's outcome.
 */
#include "results/tests/FreqRespWindowFixture.h"

#include "results/FreqRespSnaps.h"
#include "results/PainterPathDisplayData.h"

#include "core/Units.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace zok::testing {
namespace {

class Snapshots : public WindowFixture
{
protected:
    void SetUp() override
    {
        // Has to come before openWindow(): the base sets freqShowSnaps to true, and a window reads
        // that setting when it is built.
        WindowFixture::SetUp();
        // The microphone has to exist before computeCurves(), whose wait ends on the first
        // microphone curve.
        microphone = addMicrophone(QStringLiteral("Desk"), Point3D(12000.0f, 1000.0f, 1200.0f));
        openWindow();
        computeCurves();
    }

    // The finders below go by object name, and findChild() returns null for a name it doesn't
    // know, so the names have to stay equal to those the pane gives its widgets.
    FreqRespSnaps* pane() const { return window->snapshotPane(); }
    QListWidget* list() const { return pane()->findChild<QListWidget*>(QStringLiteral("snapshots")); }
    QCheckBox* toggle() const { return pane()->findChild<QCheckBox*>(QStringLiteral("toggle")); }
    QPushButton* button(const char* name) const { return pane()->findChild<QPushButton*>(QLatin1String(name)); }
    // Asks the venue anew on each call, so a check after a click sees what the click added or
    // removed.
    std::vector<SpectrumSnapshot*> snapshots() const { return model.venue()->spectrumSnapshots(); }
    // Puts a snapshot into the venue without going through the capture button or its dialog. The
    // default of 124 values equals the count a captured snapshot has;
    // ValuesOfAnotherCountGetNoCurve passes other counts to get a snapshot that can't be plotted.
    // The venue takes the new object, and the pointer returned is for looking only.
    SpectrumSnapshot* addSnapshot(const QString& name, bool visible, size_t values = 124)
    {
        auto* snapshot = new SpectrumSnapshot(nullptr);
        snapshot->setName(name);
        snapshot->setColor(Qt::green);
        SpectrumData data;
        data.gains.assign(values, 80.0f);
        snapshot->setData(data);
        snapshot->setVisible(visible);
        // Added last, so that name, data and visibility are already set when the window first
        // meets the snapshot.
        model.venue()->addSpectrumSnapshot(snapshot);
        return snapshot;
    }

    SpotMeasure* microphone = nullptr;
};

// An empty name is not taken: accepting one brings the dialog up again, and only cancelling ends
// the asking without a snapshot.
TEST_F(Snapshots, CapturingOneMicrophoneAsksForANameUntilOneIsGiven)
{
    SelectionManager::instance()->select(microphone, false);
    ASSERT_TRUE(button("capture")->isEnabled());
    const Point3D p = microphone->position();
    // Built with formatPoint3D() instead of being written out, so that the test isn't tied to one
    // way of showing lengths.
    const QString proposed = QStringLiteral("Desk @ ") + formatPoint3D(p.x, p.y, p.z);
    QStringList asked;
    int step = 0;
    ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        // A failing ASSERT here leaves the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        asked << dialog->textValue();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Snapshot name"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Frequency response snapshot name:"));
        // The first dialog (step 0) is accepted with an empty text, the second (step 1) is
        // cancelled, so the handler runs twice for one click.
        if (step++ == 0) {
            dialog->setTextValue(QString());
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(button("capture"), Qt::LeftButton);
    // The second dialog offers the full proposal again, not the empty text that was accepted
    // before.
    EXPECT_EQ(asked, QStringList({proposed, proposed}));
    EXPECT_TRUE(snapshots().empty());
    EXPECT_EQ(list()->count(), 0);
}

// Follows one snapshot from the capture to the venue, the list item and the curve, then goes back
// the other way: changes made to the list item have to reach the snapshot and its curve.
TEST_F(Snapshots, ACapturedSnapshotIsListedHiddenInTheMicrophonesColour)
{
    SelectionManager::instance()->select(microphone, false);
    ModalAnswer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        dialog->setTextValue(QStringLiteral("Before EQ"));
        dialog->accept();
    });
    QTest::mouseClick(button("capture"), Qt::LeftButton);
    // Asserted, since front() of an empty vector in the next line would be undefined.
    ASSERT_EQ(snapshots().size(), 1u);
    SpectrumSnapshot* snapshot = snapshots().front();
    EXPECT_EQ(snapshot->name(), QStringLiteral("Before EQ"));
    EXPECT_EQ(snapshot->color(), microphone->color());
    ASSERT_NE(snapshot->data(), nullptr);
    EXPECT_EQ(snapshot->data()->gains.size(), 124u);
    ASSERT_EQ(list()->count(), 1);
    QListWidgetItem* item = list()->item(0);
    EXPECT_EQ(item->text(), QStringLiteral("Before EQ"));
    EXPECT_EQ(item->checkState(), Qt::Unchecked);
    EXPECT_EQ(item->foreground().color(), microphone->color());
    // value() gives null for a snapshot without a curve, hence the ASSERT before the pointer is
    // used.
    PainterPathDisplayData* curve = window->snapshotCurves().value(snapshot);
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->visible);

    // Ticking the item shows the snapshot and also selects it. The curve pointer was fetched
    // before the tick, so this expects the same curve object to be switched, not replaced by
    // another.
    item->setCheckState(Qt::Checked);
    EXPECT_TRUE(snapshot->isVisible());
    EXPECT_TRUE(curve->visible);
    EXPECT_TRUE(SelectionManager::instance()->isSelected(snapshot));
    item->setText(QStringLiteral("Renamed"));
    EXPECT_EQ(snapshot->name(), QStringLiteral("Renamed"));
    window->resize(900, 560);
    runEventLoopFor(50);
    saveShot(window.get(), QStringLiteral("freq-resp-snapshot"));
}

// With an empty microphone name the proposal starts with "mic", and accepting it unchanged is
// enough to get a snapshot.
TEST_F(Snapshots, AnUnnamedMicrophoneIsCalledMic)
{
    microphone->setName(QString());
    SelectionManager::instance()->select(microphone, false);
    QString proposed;
    ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        proposed = dialog->textValue();
        dialog->accept();
    });
    QTest::mouseClick(button("capture"), Qt::LeftButton);
    // Compared only up to the bracket, which leaves the format of the coordinates open.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("mic @ ("))) << proposed.toStdString();
    EXPECT_EQ(snapshots().size(), 1u);
}

TEST_F(Snapshots, CaptureAllAddsWithoutAsking)
{
    // No dialog is expected. The handler is there so that one coming up anyway is closed and
    // counted in answered, instead of holding up the test.
    ModalAnswer answer([](QWidget* modal) { modal->close(); });
    QTest::mouseClick(button("captureAll"), Qt::LeftButton);
    EXPECT_EQ(answer.answered, 0);
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_TRUE(snapshots().front()->name().startsWith(QStringLiteral("Desk @ ")));
}

// With one snapshot shown and one hidden, the box is partially checked. The first click shows both
// and checks the box, the second hides both; a click on the halfway state must not hide the one
// already shown.
TEST_F(Snapshots, AMixedSelectionPutsToggleHalfwayAndAClickShowsAll)
{
    SpectrumSnapshot* shown = addSnapshot(QStringLiteral("Shown"), true);
    SpectrumSnapshot* hidden = addSnapshot(QStringLiteral("Hidden"), false);
    ASSERT_EQ(list()->count(), 2);
    // Needs a list that allows several selected rows; with single selection the second call would
    // drop the first row.
    list()->item(0)->setSelected(true);
    list()->item(1)->setSelected(true);
    EXPECT_EQ(toggle()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(SelectionManager::instance()->isSelected(shown));
    EXPECT_TRUE(SelectionManager::instance()->isSelected(hidden));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_EQ(toggle()->checkState(), Qt::Checked);
    EXPECT_EQ(list()->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(window->snapshotCurves().value(hidden)->visible);
    QTest::mouseClick(toggle(), Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(Snapshots, DeleteAsksAndEscapeKeepsTheSnapshot)
{
    SpectrumSnapshot* snapshot = addSnapshot(QStringLiteral("Old"), true);
    list()->item(0)->setSelected(true);
    ASSERT_TRUE(button("deleteSnapshot")->isEnabled());
    QString text;
    {
    // The inner block ends this handler's life before the one answering Yes is made, so that the
    // two never compete for a dialog.
    ModalAnswer escape([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete Snapshot"));
        // No is the default button, so confirming with the Return key alone doesn't delete.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::mouseClick(button("deleteSnapshot"), Qt::LeftButton);
    }
    EXPECT_EQ(text, QStringLiteral("Delete frequency response snapshot 'Old'?"));
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_EQ(list()->count(), 1);

    ModalAnswer yes([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    // This time the selection is set through SelectionManager and not through the list; the delete
    // button has to follow it just the same.
    SelectionManager::instance()->select(snapshot, false);
    QTest::mouseClick(button("deleteSnapshot"), Qt::LeftButton);
    EXPECT_TRUE(snapshots().empty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(window->snapshotCurves().isEmpty());
}

// Snapshots with 31 or 0 values stay in the list, where they can be renamed or deleted, but get no
// entry among the curves, even though they are marked visible.
TEST_F(Snapshots, ValuesOfAnotherCountGetNoCurve)
{
    SpectrumSnapshot* odd = addSnapshot(QStringLiteral("Odd"), true, 31);
    SpectrumSnapshot* empty = addSnapshot(QStringLiteral("Empty"), true, 0);
    EXPECT_EQ(list()->count(), 2);
    EXPECT_FALSE(window->snapshotCurves().contains(odd));
    EXPECT_FALSE(window->snapshotCurves().contains(empty));
    // Plots the existing results once more, because a replot must not bring in the curves that
    // were left out when the snapshots were added.
    window->plotFrequencyResponses(window->analyzer()->responses(), window->analyzer()->frequencies());
    EXPECT_TRUE(window->snapshotCurves().isEmpty());
}

} // namespace
} // namespace zok::testing
