/*
 * Builds one zone's output summary: a title followed by a badge for each output or joined pair
 * that plays the zone, or a red notice when there is none. One OutSrcListener per amplifier output
 * follows that output's source, source channel and mode, and calls refresh() on the shared widget
 * when a change touches the line. refresh() takes the wanted texts from badgeTexts() and reuses,
 * drops or adds badges until the layout agrees. The title stays at layout index 0, so badge k sits
 * at index k + 1.
 */
#include "panels/haverstrand/HvOutputInfoWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "panels/IdentNum.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace zok::processor_ui {

namespace {

HvParameter* hvOutputParameter(HaverstrandDataMap* map, int output, const char* key)
{
    return map ? map->getChannelParameter(HvChannelInfo::output(output), QLatin1String(key)) : nullptr;
}

} // namespace

OutSrcListener::OutSrcListener(HaverstrandDataMap* dataMap, int outputIndex, int zoneIndex, OutputInfoWidget* summary)
    : owner(summary), zone(zoneIndex), output(outputIndex)
{
    source.reset(hvOutputParameter(dataMap, outputIndex, "SRC"), this);
    // A zone source is the item of the zone's position; its value is the zone's letter.
    routed = source && source->storedValue().toInt() == zoneIndex;
    sourceChannel.reset(hvOutputParameter(dataMap, outputIndex, "SRC_CHANNEL"), this);
    mode.reset(hvOutputParameter(dataMap, outputIndex, "OUTPUT_MODE"), this);
    // Outputs pair up as 0 and 1, 2 and 3, and so on, and the even one's mode decides how the pair
    // runs. Output 3 therefore also watches the mode of output 2, while an even output leaves
    // partnerMode unbound.
    if (outputIndex % 2 != 0)
        partnerMode.reset(hvOutputParameter(dataMap, outputIndex - 1, "OUTPUT_MODE"), this);
    else
        updateKind();
}

void OutSrcListener::updateKind()
{
    // Without a mode or a current item the kind stays as it was, which is SingleKind from the
    // start. Below, any word other than the two named ones counts as joined.
    if (!mode || !mode->enumItem())
        return;
    const QString text = mode->itemText();
    if (text == QLatin1String(OutputInfoWidget::singleMode))
        outputKind = SingleKind;
    else if (text == QLatin1String(OutputInfoWidget::offMode))
        outputKind = OffKind;
    else
        outputKind = JoinedKind;
}

bool OutSrcListener::partnerRunsSingle() const
{
    return !partnerMode || !partnerMode->enumItem() || partnerMode->itemText() == QLatin1String(OutputInfoWidget::singleMode);
}

QString OutSrcListener::channelText() const
{
    return sourceChannel ? sourceChannel->itemText() : QString();
}

void OutSrcListener::valueChanged(int parameterId, const QVariant& value)
{
    // Id 0 is dropped before it is compared with any handle, bound or not.
    if (parameterId == 0)
        return;
    if (parameterId == source.id()) {
        const QString text = value.toString();
        // The first character alone decides: for zone 2 it has to be 'C'.
        if (!text.isEmpty() && text.at(0) == QChar('A' + zone)) {
            routed = true;
            owner->refresh();
        } else if (routed) {
            // Leaving the zone is reported once; later moves between other zones find routed false
            // and rebuild nothing.
            routed = false;
            owner->refresh();
        }
    } else if (parameterId == sourceChannel.id()) {
        if (routed)
            owner->refresh();
    } else if (parameterId == mode.id()) {
        if (routed) {
            updateKind();
            owner->refresh();
        }
    } else if (parameterId == partnerMode.id()) {
        if (routed)
            owner->refresh();
    }
}

OutputInfoWidget::OutputInfoWidget(HaverstrandDataMap* dataMap, int zoneIndex)
{
    setObjectName(QStringLiteral("outputInfo"));
    auto* title = new QLabel(tr("Output"));
    QFont titleFont = title->font();
    titleFont.setPointSize(pointSize);
    titleFont.setWeight(titleWeight);
    title->setFont(titleFont);
    // The flag is read from the first zone of the pair: clearing the lowest bit turns both 2 and 3
    // into 2.
    if (dataMap)
        stereo.reset(dataMap->getChannelParameter(HvChannelInfo::zone(zoneIndex & ~1), QStringLiteral("STEREO")), this);
    const int outputs = dataMap ? int(dataMap->outputs().size()) : 0;
    // The layout does not exist yet, and refresh() returns without one, so a listener calling it
    // during this loop changes nothing. The refresh() at the end fills the line.
    for (int o = 0; o < outputs; ++o)
        listeners.push_back(new OutSrcListener(dataMap, o, zoneIndex, this));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title);
    refresh();
}

OutputInfoWidget::~OutputInfoWidget()
{
    // The listeners have no Qt parent and point back to this widget, so they are deleted by hand
    // here, before its members go.
    for (OutSrcListener* listener : listeners)
        delete listener;
}

void OutputInfoWidget::valueChanged(int parameterId, const QVariant&)
{
    if (parameterId != 0 && parameterId == stereo.id())
        refresh();
}

// Goes through the outputs in order and numbers them from 1. If output 0 plays the zone and runs
// joined, it yields "1+2", with the channel word appended for a stereo zone.
QStringList OutputInfoWidget::badgeTexts() const
{
    const bool stereoZone = stereo.toBool(false);
    QStringList texts;
    for (size_t i = 0; i < listeners.size(); ++i) {
        const OutSrcListener* listener = listeners[i];
        // An output whose pair runs joined is covered by its pair's first output.
        if (!listener->partnerRunsSingle())
            continue;
        if (listener->isRouted()) {
            const int n = listener->outputIndex() + 1;
            QString text = listener->kind() == OutSrcListener::JoinedKind ? QStringLiteral("%1+%2").arg(n).arg(n + 1)
                                                                          : QString::number(n);
            if (stereoZone)
                text += listener->channelText();
            texts.append(text);
        }
        // The pair's second output is passed over even when the first one plays another zone.
        if (listener->kind() == OutSrcListener::JoinedKind)
            ++i;
    }
    return texts;
}

void OutputInfoWidget::removeItemsFrom(int first)
{
    QLayout* row = layout();
    // Items are taken from the back, so the indexes below stay put. takeAt() hands over the item
    // but leaves its widget alone, hence the two deletes.
    while (row->count() > first) {
        QLayoutItem* item = row->takeAt(row->count() - 1);
        if (QWidget* widget = item->widget()) {
            // The pointer leaves the list before the widget is deleted, so badges holds no
            // dangling entry.
            badges.erase(std::remove(badges.begin(), badges.end(), widget), badges.end());
            delete widget;
        }
        delete item;
    }
    if (first <= 1)
        emptyZoneLabel = nullptr;
}

void OutputInfoWidget::addBadge(const QString& text)
{
    auto* badge = new IdentNum(text);
    QFont badgeFont = badge->font();
    if (badgeFont.pointSize() != pointSize) {
        badgeFont.setPointSize(pointSize);
        badge->setFont(badgeFont);
        badge->fitSize();
    }
    badges.push_back(badge);
    layout()->addWidget(badge);
}

void OutputInfoWidget::refresh()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (!row)
        return;
    const QStringList texts = badgeTexts();
    if (texts.isEmpty()) {
        // The notice is already up, and nothing about it depends on what changed.
        if (emptyZoneLabel)
            return;
        removeItemsFrom(1);
        emptyZoneLabel = new QLabel(tr("Unused"));
        emptyZoneLabel->setStyleSheet(QLatin1String(unusedStyle));
        row->addWidget(emptyZoneLabel);
        return;
    }
    if (emptyZoneLabel)
        removeItemsFrom(1);
    // The badges shown take the first texts; the rest go or come.
    int kept = 0;
    // Going from three badges to two texts, kept ends at 2 and items from index 3 on are removed.
    // Going from one to two, the first is rewritten and the second added.
    while (kept < texts.size() && kept < int(badges.size()) && kept + 1 < row->count()) {
        badges[size_t(kept)]->setText(texts.at(kept));
        badges[size_t(kept)]->fitSize();
        ++kept;
    }
    removeItemsFrom(kept + 1);
    for (int i = kept; i < texts.size(); ++i)
        addBadge(texts.at(i));
}

} // namespace zok::processor_ui
