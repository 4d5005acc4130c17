/*
 * Turns calculated responses into curves in the scene and colour buttons in the top row.
 * plotFrequencyResponses discards the last plot, makes a curve, a button and a listener for every
 * usable microphone entry, adds the average and the venue's snapshots, hands the curves to the
 * scene and arranges the buttons. Between plots nodeChanged carries changes of microphones and
 * snapshots over to their curves, while the button slots change the selection or the microphone.
 * The curve and button maps hold the same microphones, so they are filled and emptied together.
 */
#include "results/FreqRespWindow.h"

#include "results/PainterPathDisplayData.h"
#include "results/SpectrumGraphicsView.h"

#include "core/SelectionManager.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Model.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

using Notice = zok::node::BaseNode::Notice;

// Both the fixed size of a button and the step used to work out how many fit in a row.
constexpr int micButtonSize = 12;
const char* const buttonClassProperty = "class";
const char* const miniButtonClass = "mini_button";
const char* const disabledButtonColor = "lightGray";
const QColor averageColor(Qt::white);
const char* const averageWidthText = "8Avg8";
constexpr double averageHeightFactor = 1.2;

} // namespace

void FreqRespWindow::deleteMicButtons()
{
    // Deleting a button also takes it out of its row layout. The emptied rows stay until
    // layOutMicButtons next has buttons to place.
    const QList<QPushButton*> buttons = micButtons_.keys();
    for (auto button = buttons.crbegin(); button != buttons.crend(); ++button)
        delete *button;
    micButtons_.clear();
    buttonColors_.clear();
}

// Everything the last plot made, and the nodes it listened to for it: every
// microphone, or with a new result only those that have an entry in it (the
// others are on their way out).
void FreqRespWindow::releaseCurves(const FreqResponseMap* next)
{
    for (zok::SpotMeasure* microphone : qAsConst(micButtons_))
        if (!next || next->contains(microphone))
            microphone->removeListener(this);
    deleteMicButtons();
    delete averageButton_;
    averageButton_ = nullptr;
    qDeleteAll(micCurves_);
    micCurves_.clear();
    // The keys are used here, so a snapshot has to leave this map before it is destroyed;
    // nodeChanged takes it out on a Removed notice.
    for (auto curve = snapshotCurves_.cbegin(); curve != snapshotCurves_.cend(); ++curve) {
        curve.key()->removeListener(this);
        delete curve.value();
    }
    snapshotCurves_.clear();
    delete averageCurve_;
    averageCurve_ = nullptr;
}

PainterPathDisplayData* FreqRespWindow::makeCurve(const std::vector<float>& levels,
                                                  const std::vector<float>& frequencies, const QColor& color)
{
    QPainterPath path;
    // Stops at the end of the shorter vector; if either is empty the path is empty too.
    for (size_t j = 0; j < frequencies.size() && j < levels.size(); ++j) {
        // The level is subtracted from 1 because y grows downwards: a level at position 0.75 of
        // the scale is drawn at y 0.25.
        const QPointF point(frequencyTaper_.positionOf(frequencies[j]), 1.0 - levelTaper_.positionOf(levels[j]));
        if (j == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return new PainterPathDisplayData(path, color, this);
}

void FreqRespWindow::styleMicButton(QPushButton* button, bool enabled)
{
    // The colour is the one noted when the button was made, so a microphone's new colour shows up
    // on its button with the next plot.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1 }")
                              .arg(enabled ? buttonColors_.value(button).name() : QLatin1String(disabledButtonColor)));
}

void FreqRespWindow::addMicCurve(zok::SpotMeasure* microphone, const std::vector<float>& levels,
                                 const std::vector<float>& frequencies)
{
    PainterPathDisplayData* curve = makeCurve(levels, frequencies, microphone->color());
    micCurves_.insert(microphone, curve);
    auto* button = new DoubleClickablePushButton(form_);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    button->setCheckable(true);
    button->setChecked(true);
    button->setProperty(buttonClassProperty, QLatin1String(miniButtonClass));
    // Must come before styleMicButton, which looks the colour up in this map and would get an
    // invalid one.
    buttonColors_.insert(button, microphone->color());
    micButtons_.insert(button, microphone);
    microphone->addListener(this);
    curve->setVisible(microphone->isEnabled());
    styleMicButton(button, microphone->isEnabled());
    connect(button, &QWidget::customContextMenuRequested, this, &FreqRespWindow::showContextMenuForMic);
    connect(button, &DoubleClickablePushButton::doubleClicked, this, &FreqRespWindow::updateMicEnabled);
    connect(button, &DoubleClickablePushButton::singleClicked, this, &FreqRespWindow::selectionEvent);
    button->setFixedSize(micButtonSize, micButtonSize);
}

void FreqRespWindow::addAverage(const std::vector<float>& sums, const std::vector<float>& frequencies)
{
    std::vector<float> means(sums.size());
    // Counts the curves made, so entries that were skipped do not pull the average down. The
    // caller makes sure there are at least two. The mean is taken over the levels as they stand:
    // 80 and 90 give 85.
    const float count = float(micCurves_.size());
    std::transform(sums.begin(), sums.end(), means.begin(), [count](float sum) { return sum / count; });
    averageCurve_ = makeCurve(means, frequencies, averageColor);
    averageButton_ = new QPushButton(QStringLiteral("Avg"), form_);
    averageButton_->setCheckable(true);
    averageButton_->setChecked(true);
    averageButton_->setProperty(buttonClassProperty, QLatin1String(miniButtonClass));
    averageButton_->setStyleSheet(
        QStringLiteral("QPushButton{background-color:%1;color:black;border:1px solid black;}").arg(averageColor.name()));
    connect(averageButton_, &QPushButton::clicked, averageCurve_, &PainterPathDisplayData::toggleVisible);
    // The width is that of the caption with a digit on either side, and the height is 1.2 times
    // the font's: a font 16 high gives a button 19 high.
    const QFontMetrics metrics(averageButton_->font());
    averageButton_->setFixedSize(metrics.horizontalAdvance(QLatin1String(averageWidthText)),
                                 int(averageHeightFactor * metrics.height()));
    // If the label is not an item of this row, indexOf gives -1 and the button goes to the front.
    topRow_->insertWidget(topRow_->indexOf(labelClickToDisable_) + 1, averageButton_);
}

void FreqRespWindow::addSnapshotCurve(zok::SpectrumSnapshot* snapshot, const std::vector<float>& frequencies)
{
    const zok::SpectrumData* data = snapshot->data();
    // Levels are paired with frequencies by index, so a snapshot with another number of points is
    // left out. One that is already drawn is left out too, so that its curve is not overwritten in
    // the map and lost.
    if (!data || data->gains.size() != frequencies.size() || snapshotCurves_.contains(snapshot))
        return;
    PainterPathDisplayData* curve = makeCurve(data->gains, frequencies, snapshot->color());
    snapshotCurves_.insert(snapshot, curve);
    // Listeners are added just for snapshots that enter the map, which is how releaseCurves knows
    // where to remove them.
    snapshot->addListener(this);
    curve->setVisible(snapshot->isVisible());
}

void FreqRespWindow::plotFrequencyResponses(FreqResponseMap responses, std::vector<float> frequencies)
{
    releaseCurves(&responses);

    const size_t n = frequencies.size();
    std::vector<float> sums(n, 0.0f);
    for (auto entry = responses.cbegin(); entry != responses.cend(); ++entry) {
        // A response that does not match the frequencies gets neither curve nor button and adds
        // nothing to the sums.
        if (n == 0 || entry->gains.size() != n)
            continue;
        addMicCurve(entry.key(), entry->gains, frequencies);
        for (size_t j = 0; j < n; ++j)
            sums[j] += entry->gains[j];
    }
    const bool shown = !micCurves_.isEmpty();
    // With a single microphone the average would repeat its curve, so averageCurve_ stays null and
    // the scene is given that.
    if (micCurves_.size() >= 2)
        addAverage(sums, frequencies);
    scene_->setMicCurves(averageCurve_, micCurves_);
    // The hint and the status bar take turns: the bar shows while there are no microphone curves.
    labelClickToDisable_->setVisible(shown);
    statusBar_->setVisible(!shown);

    if (model_ && model_->venue())
        for (zok::SpectrumSnapshot* snapshot : model_->venue()->spectrumSnapshots())
            addSnapshotCurve(snapshot, frequencies);
    scene_->setSnapshotCurves(snapshotCurves_);
    // Comes last because the "Avg" button and the visibility of the label and status bar change
    // the width left for the buttons.
    layOutMicButtons();
}

void FreqRespWindow::layOutMicButtons()
{
    if (micButtons_.isEmpty() || !buttonRows_)
        return;
    // Deleting a row's layout does not delete the buttons in it, as they belong to their parent
    // widget.
    while (QLayoutItem* row = buttonRows_->takeAt(0))
        delete row;
    std::vector<QPushButton*> places;
    // The map is sorted by button address, so the order is taken from the venue. A microphone
    // without a button leaves a null place, which is counted but not shown.
    if (model_ && model_->venue())
        for (zok::SpotMeasure* microphone : model_->venue()->spotMeasures())
            places.push_back(micButtons_.key(microphone, nullptr));
    if (places.empty())
        return;
    // QBoxLayout can report a spacing of -1 when the style sets no single value.
    const int spacing = std::max(0, buttonRows_->spacing());
    const int step = spacing + micButtonSize;
    // The row's other items keep their room: the check box and the read-out as
    // well as the label and "Avg", with the row's margins and spacings.
    topRow_->invalidate();
    const int others = topRow_->minimumSize().width() - buttonRows_->minimumSize().width();
    // One step is held back as slack. With a spacing of 6 the step is 18, so a window 500 wide
    // whose other items need 302 leaves 180, room for 10 buttons.
    const int room = width() - others - step;
    // However narrow the window, each row holds at least one button.
    int perRow = std::max(1, int(std::floor(double(room) / step)));
    const int count = int(places.size());
    // Rounds up to the rows needed, then spreads the buttons evenly over them: 23 buttons at 10 a
    // row need 3 rows, which become 8, 8 and 7 instead of 10, 10 and 3.
    const int rows = (count + perRow - 1) / perRow;
    perRow = (count + rows - 1) / rows;
    for (int first = 0; first < count; first += perRow) {
        auto* row = new QHBoxLayout;
        buttonRows_->addLayout(row);
        for (int k = first; k < std::min(count, first + perRow); ++k)
            if (places[size_t(k)])
                row->addWidget(places[size_t(k)]);
    }
}

void FreqRespWindow::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    if (auto* microphone = dynamic_cast<zok::SpotMeasure*>(notice.source)) {
        PainterPathDisplayData* curve = micCurves_.value(microphone);
        // Other kinds of notice about a microphone are ignored here; its curve and button come and
        // go with a plot. A change that leaves the enabled state as drawn needs no work either.
        if (notice.kind != Notice::Changed || !curve || curve->visible == microphone->isEnabled())
            return;
        curve->setVisible(microphone->isEnabled());
        if (QPushButton* button = micButtons_.key(microphone, nullptr))
            styleMicButton(button, microphone->isEnabled());
        return;
    }
    auto* snapshot = dynamic_cast<zok::SpectrumSnapshot*>(notice.source);
    if (!snapshot)
        return;
    PainterPathDisplayData* curve = snapshotCurves_.value(snapshot);
    if (notice.kind == Notice::Changed && curve) {
        if (curve->visible != snapshot->isVisible())
            curve->setVisible(snapshot->isVisible());
    } else if (notice.kind == Notice::Removed && curve) {
        snapshotCurves_.remove(snapshot);
        delete curve;
        scene_->setSnapshotCurves(snapshotCurves_);
    } else if (notice.kind == Notice::Added && !curve && analyzer_) {
        // The analyzer's current frequencies are needed to draw the new snapshot, so without an
        // analyzer the notice is passed over.
        addSnapshotCurve(snapshot, analyzer_->frequencies());
        scene_->setSnapshotCurves(snapshotCurves_);
    }
}

zok::SpotMeasure* FreqRespWindow::senderMicrophone() const
{
    // sender() is meaningful just while a slot runs, so this is for slots connected to the
    // buttons. Any other caller gets null.
    return micButtons_.value(qobject_cast<QPushButton*>(sender()), nullptr);
}

void FreqRespWindow::selectionEvent()
{
    zok::SpotMeasure* microphone = senderMicrophone();
    // The button of a microphone that is switched off selects nothing; a double click has to
    // switch it on first.
    if (!microphone || !microphone->isEnabled())
        return;
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    // A press on an already selected microphone passes null in its place, so presses alternate.
    selection->select(selection->isSelected(microphone) ? nullptr : microphone, false);
}

void FreqRespWindow::updateMicEnabled()
{
    zok::SpotMeasure* microphone = senderMicrophone();
    if (!microphone)
        return;
    auto* button = qobject_cast<QPushButton*>(sender());
    microphone->setEnabled(!microphone->isEnabled());
    // The curve is not touched in this slot; it follows in nodeChanged when the notice reaches the
    // window as the microphone's listener.
    microphone->notifyChanged(true, false);
    // The first press of the double click has already run selectionEvent, so the selection is set
    // anew to fit the new state: the microphone if it is now on, otherwise null.
    zok::SelectionManager::instance()->select(microphone->isEnabled() ? microphone : nullptr, false);
    styleMicButton(button, microphone->isEnabled());
}

void FreqRespWindow::showContextMenuForMic(const QPoint& position)
{
    zok::SpotMeasure* microphone = senderMicrophone();
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!microphone)
        return;
    std::unique_ptr<zok::ContextMenuBuilder> builder = zok::createContextMenuBuilder(this);
    if (!builder)
        return;
    QMenu menu(this);
    builder->buildContextMenu(&menu, microphone);
    // exec gives null when the menu is closed without a choice. The position is relative to the
    // button and has to be mapped to the screen.
    if (QAction* chosen = menu.exec(button->mapToGlobal(position)))
        builder->executeAction(chosen);
}
