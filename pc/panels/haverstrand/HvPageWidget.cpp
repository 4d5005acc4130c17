/*
 * Lays a page out as tabs above a row of channel columns, with an optional EQ view after them. A
 * tab change goes to the columns first, which rebind their titles and settle whether they are
 * empty; checkColumnVisibility() then picks those that fit and sets the arrows and the filler. A
 * title that appears or vanishes leads back to the same step through visibilityChanged(). The
 * area's layout holds the columns first, then the filler and the EQ view, and the index arithmetic
 * rests on that order.
 */
#include "panels/haverstrand/HvPageWidget.h"

#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"
#include "panels/AudioMeterWidget.h"
#include "panels/haverstrand/HvEqualizerView.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "panels/haverstrand/HvWidget.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int hvPageFillerSize = 4;
// The tabs are all as wide as the longest tab text needs.
const char* const hvPageTabSizingText = "BuffRestrictionsBuff";
const char* const hvPageArrowSizingText = "NePrev";
constexpr int hvPageArrowFlags = SegmentFixedWidth;

// The flags combine: TabFirst | TabLast is 3 and gives a lone segment. With neither bit set, be it
// TabMiddle or 0, the tab is a middle segment.
int hvTabPosition(int flags)
{
    if (flags & HvPageWidget::TabFirst)
        return (flags & HvPageWidget::TabLast) ? SegmentSingle : SegmentFirst;
    return (flags & HvPageWidget::TabLast) ? SegmentLast : SegmentMiddle;
}

} // namespace

HvColumnWidget::HvColumnWidget(HvChannelInfo channel) : channel_(channel)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    inner_ = new QWidget;
    innerLayout_ = new QVBoxLayout(inner_);
    innerLayout_->setContentsMargins(0, 0, 0, 0);
    // This filler has to stay the layout's last item, since addPanel() inserts just in front of
    // it.
    innerLayout_->addItem(new QSpacerItem(hvPageFillerSize, hvPageFillerSize, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setWidget(inner_);
    setWidgetResizable(true);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The page's ground shows between the panels.
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background fill of the inner widget on.
    inner_->setAutoFillBackground(false);
}

void HvColumnWidget::addPanel(HvWidget* panel)
{
    // With a title, two panels and the filler the count is 4, so the new panel goes in at 3 and
    // the filler moves to 4.
    innerLayout_->insertWidget(innerLayout_->count() - 1, panel, 1);
}

void HvColumnWidget::setTitle(HvTitleWidget* title)
{
    title_ = title;
    connect(title, &HvTitleWidget::visibilityChanged, this, &HvColumnWidget::onTitleVisibilityChanged);
    // Position 0 keeps the title on top even when panels were added before it.
    innerLayout_->insertWidget(0, title, 1);
}

// Keeps the entries sorted by tab with one entry for each. With tabs 0 and 2 present, tab 1 goes
// in before 2, while a second entry for 2 replaces the first.
void HvColumnWidget::setEntry(const TabEntry& entry)
{
    auto at = std::find_if(entries_.begin(), entries_.end(), [&](const TabEntry& e) { return e.tab >= entry.tab; });
    if (at != entries_.end() && at->tab == entry.tab)
        *at = entry;
    else
        entries_.insert(at, entry);
}

bool HvColumnWidget::hasEntry(int tab) const
{
    return entryFor(tab) != nullptr;
}

// The pointer leads into entries_, so it must not be kept across setEntry(), which may move the
// elements.
const TabEntry* HvColumnWidget::entryFor(int tab) const
{
    for (const TabEntry& entry : entries_)
        if (entry.tab == tab)
            return &entry;
    return nullptr;
}

QList<HvWidget*> HvColumnWidget::panels() const
{
    QList<HvWidget*> found;
    // The filler item has no widget, so its cast yields null; the title is an HvWidget as well and
    // is left out by its pointer.
    for (int i = 0; i < innerLayout_->count(); ++i)
        if (auto* panel = qobject_cast<HvWidget*>(innerLayout_->itemAt(i)->widget()))
            if (panel != title_)
                found.append(panel);
    return found;
}

// The title decides first: if the tab gives it no active channel, the panels are hidden with it. A
// column without a title shows its panels by tab alone.
void HvColumnWidget::setCurrentTabId(int tab)
{
    bool showPanels = true;
    bool anyShown = false;
    if (title_) {
        const TabEntry* entry = entryFor(tab);
        // A tab without an entry resets the channel, so that the one of the previous tab does not
        // linger.
        channel_ = entry ? entry->channel : HvChannelInfo();
        if (channel_.isChannel()) {
            title_->setChannel(channel_);
            title_->channelChanged();
        }
        if (channel_.isChannel() && title_->isChannelActive()) {
            title_->setShown(true);
            anyShown = true;
            if (QWidget* meter = title_->meter()) {
                const bool wanted = entry && entry->meterVisible;
                // isVisibleTo() gives the meter's own state even while the column or the page is
                // hidden; isVisible() would be false then.
                if (meter->isVisibleTo(title_) != wanted)
                    meter->setVisible(wanted);
            }
        } else {
            title_->setShown(false);
            showPanels = false;
        }
    }
    currentTab_ = tab;
    for (HvWidget* panel : panels()) {
        const bool shown = showPanels && panel->tabId() == tab;
        panel->setShown(shown);
        anyShown = anyShown || shown;
    }
    // Written last, so it overrides what onTitleVisibilityChanged() may have stored while the
    // title was being changed above.
    hidden_ = !anyShown;
}

// Panels with a negative tab id are left as they are. hidden_ has to be set before the signal,
// because the page's checkColumnVisibility() reads it through isEmpty().
void HvColumnWidget::onTitleVisibilityChanged(bool visible)
{
    for (HvWidget* panel : panels())
        if (panel->tabId() >= 0)
            panel->setShown(visible && panel->tabId() == currentTab_);
    hidden_ = !visible;
    emit visibilityChanged();
}

HvPageWidget::HvPageWidget(HaverstrandProcessor* processor) : processor_(processor)
{
    setMinimumWidth(dpiScaleRounded(pageMinimumWidth));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    mainLayout_ = new QVBoxLayout(this);
    tabRow_ = new QHBoxLayout;
    tabRow_->setSpacing(0);
    // The tabs are inserted between these two fillers, which centres them; the arrows are appended
    // later and so end up at the right.
    tabRow_->addItem(new QSpacerItem(hvPageFillerSize, hvPageFillerSize, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tabRow_->addItem(new QSpacerItem(hvPageFillerSize, hvPageFillerSize, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mainLayout_->addLayout(tabRow_);
    area_ = new QWidget;
    area_->setObjectName(QStringLiteral("columnArea"));
    areaLayout_ = new QHBoxLayout(area_);
    areaLayout_->setContentsMargins(0, 0, 0, 0);
    mainLayout_->addWidget(area_, 1);
    connect(&tabs_, &QButtonGroup::idClicked, this, &HvPageWidget::setCurrentTabId);
    setFocusPolicy(Qt::StrongFocus);
}

HvPageWidget::~HvPageWidget()
{
    // The toggler interface is no QObject, so no parent widget frees these.
    for (HvToggleEqI* toggler : togglers_)
        delete toggler;
}

int HvPageWidget::addTab(const QString& text, int flags)
{
    QLayoutItem* first = mainLayout_->itemAt(0);
    if (!first || !qobject_cast<QHBoxLayout*>(first->layout()))
        return -1;
    // Ids count up from 0 in the order of the calls. They serve as button id, as position in the
    // row and as index into stretchTable_, so tabs must be added in the order they are shown.
    const int id = int(tabs_.buttons().size());
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCheckable(true);
    QFont larger = button->font();
    larger.setPointSizeF(larger.pointSizeF() + 1);
    button->setFont(larger);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(fontMetrics().horizontalAdvance(QLatin1String(hvPageTabSizingText)), 2 * fontMetrics().height());
    tabs_.addButton(button, id);
    // Checking by code does not emit idClicked, so the first tab gets selected here without
    // switching the page's columns.
    button->setChecked(id == 0);
    button->setStyleSheet(segmentStyleSheet(1, hvTabPosition(flags)));
    // After the left-hand filler and the tabs before it.
    tabRow_->insertWidget(1 + id, button);
    return id;
}

// The filler and the EQ view share the layout with the columns and are taken off. Three columns,
// the filler and the EQ view make 5 items and give 3.
int HvPageWidget::columnCount() const
{
    int count = areaLayout_->count();
    if (eqView_ && areaLayout_->indexOf(eqView_) >= 0)
        --count;
    if (spacer_)
        --count;
    return count;
}

HvColumnWidget* HvPageWidget::columnAt(int position) const
{
    QLayoutItem* item = position >= 0 && position < columnCount() ? areaLayout_->itemAt(position) : nullptr;
    return item ? qobject_cast<HvColumnWidget*>(item->widget()) : nullptr;
}

// Columns can be appended but not skipped: with two columns, index 2 creates the third and index 3
// gives null.
HvColumnWidget* HvPageWidget::column(int index, HvChannelInfo channel)
{
    const int n = columnCount();
    if (index != n)
        return index >= 0 && index < n ? columnAt(index) : nullptr;
    auto* created = new HvColumnWidget(channel);
    connect(created, &HvColumnWidget::visibilityChanged, this, &HvPageWidget::checkColumnVisibility);
    // Position n lies before the filler and the EQ view, which keeps the columns at the front of
    // the layout.
    areaLayout_->insertWidget(n, created, 1);
    // columnsPerView_ starts at 0, so it has to be set before columns are added; otherwise even
    // the first would be hidden here and bring up the arrows.
    if (index >= columnsPerView_) {
        created->hide();
        updateArrows(true);
    }
    return created;
}

// A null panel is allowed and registers just the tab's channel, stretch and meter flag. If the
// index yields no column, nothing is stored and the panel stays with the caller.
void HvPageWidget::addWidgetToColumn(int index, HvWidget* panel, int tab, HvChannelInfo channel, int stretch,
                                     bool meterVisible)
{
    HvColumnWidget* col = column(index, channel);
    if (!col)
        return;
    if (panel) {
        panel->setTabId(tab);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        col->addPanel(panel);
    }
    if (tab >= 0 && index >= 0) {
        if (stretchTable_.size() < size_t(tab) + 1)
            stretchTable_.resize(size_t(tab) + 1);
        std::vector<int>& row = stretchTable_[size_t(tab)];
        // Columns without a value of their own get 1: a stretch of 3 for index 2 in an empty row
        // gives 1, 1, 3.
        if (row.size() < size_t(index) + 1)
            row.resize(size_t(index) + 1, 1);
        row[size_t(index)] = stretch;
    }
    // Several panels may share a tab; the channel and the meter flag of the last call then hold
    // for the column.
    col->setEntry(TabEntry{tab, channel, meterVisible});
}

// Makes no tab entry. Until addWidgetToColumn() adds one for the current tab,
// checkColumnVisibility() keeps the column hidden.
void HvPageWidget::addTitleToColumn(int index, HvTitleWidget* title)
{
    HvColumnWidget* col = column(index, title->channel());
    if (!col)
        return;
    col->setTitle(title);
    // Without a tab id the title is passed over by code that shows panels by tab.
    title->setTabId(HvWidget::noTab);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The signal reports later changes only, so the title's present state is passed on by hand.
    col->onTitleVisibilityChanged(title->isVisibleTo(col));
}

// Goes back to the first column. Each column switches before isEmpty() is asked, since the answer
// depends on the new tab.
void HvPageWidget::setCurrentTabId(int tab)
{
    const std::vector<int>* stretches =
        tab >= 0 && size_t(tab) < stretchTable_.size() ? &stretchTable_[size_t(tab)] : nullptr;
    firstColumn_ = 0;
    int shown = 0;
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        HvColumnWidget* col = columnAt(i);
        col->setCurrentTabId(tab);
        const bool show = shown < columnsPerView_ && !col->isEmpty();
        if (stretches && size_t(i) < stretches->size())
            areaLayout_->setStretch(i, (*stretches)[size_t(i)]);
        col->setVisible(show);
        shown += show ? 1 : 0;
    }
    // The arrows and the filler follow the tab's columns.
    checkColumnVisibility();
}

// Without a checked tab the id is -1; such a page is treated as showing tab 0.
int HvPageWidget::currentTab() const
{
    const int checked = tabs_.checkedId();
    return checked < 0 ? 0 : checked;
}

// Asks for visibility relative to the page, so the mode also holds while the page itself is
// hidden.
bool HvPageWidget::eqMode() const
{
    return eqView_ && eqView_->isVisibleTo(this);
}

int HvPageWidget::spacerStretch() const
{
    const int at = spacer_ ? areaLayout_->indexOf(spacer_) : -1;
    return at >= 0 ? areaLayout_->stretch(at) : 0;
}

// The filler's position shifts as columns are inserted before it, so it is looked up on each call.
void HvPageWidget::setSpacerStretch(int stretch)
{
    const int at = spacer_ ? areaLayout_->indexOf(spacer_) : -1;
    if (at >= 0)
        areaLayout_->setStretch(at, stretch);
}

// Candidates are the columns that have an entry for the current tab and something to show;
// firstColumn_ counts among them, not among the layout's positions.
void HvPageWidget::checkColumnVisibility()
{
    const int tab = currentTab();
    std::vector<HvColumnWidget*> candidates;
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        HvColumnWidget* col = columnAt(i);
        if (!col->isEmpty() && col->hasEntry(tab))
            candidates.push_back(col);
        else
            col->hide();
    }
    const int n = int(candidates.size());
    const int excess = std::max(0, n - columnsPerView_);
    bool moreBefore = false;
    if (firstColumn_ < 0) {
        firstColumn_ = 0;
    } else {
        // Keeps the last view full. With 6 candidates and 4 per view the excess is 2, so
        // firstColumn_ stops at 2 and candidates 2 to 5 are shown.
        firstColumn_ = std::min(firstColumn_, excess);
        for (int i = 0; i < firstColumn_; ++i)
            candidates[size_t(i)]->hide();
        moreBefore = firstColumn_ > 0;
    }
    const bool eq = eqMode();
    // The EQ view leaves room for a single column.
    const int shownCount = eq ? 1 : std::min(n, columnsPerView_);
    const int end = std::min(firstColumn_ + shownCount, n);
    bool moreAfter = false;
    for (int i = firstColumn_; i < n; ++i) {
        const bool show = i < end;
        candidates[size_t(i)]->setVisible(show);
        moreAfter = moreAfter || !show;
    }
    // The filler takes the share of the missing columns: 3 shown with 4 per view leave a gap of 1.
    const int gap = columnsPerView_ - shownCount;
    if (gap > 0 && !eq) {
        if (!spacer_) {
            // Taken before spacer_ is set: columnCount() subtracts 1 as soon as the pointer is
            // non-null, and the filler would then land before the last column.
            const int afterColumns = columnCount();
            spacer_ = new QSpacerItem(hvPageFillerSize, hvPageFillerSize, QSizePolicy::MinimumExpanding,
                                      QSizePolicy::Preferred);
            areaLayout_->insertItem(afterColumns, spacer_);
        }
        setSpacerStretch(gap);
    } else {
        setSpacerStretch(0);
    }
    if (prevButton_) {
        const bool arrows = n > shownCount;
        prevButton_->setVisible(arrows);
        nextButton_->setVisible(arrows);
        // In EQ mode the arrows step through the channels and wrap round, so neither has an end to
        // stop at.
        prevButton_->setEnabled(moreBefore || eq);
        nextButton_->setEnabled(moreAfter || eq);
    }
}

// The arrows are created together when first needed, so testing one pointer covers both. Hiding
// them before that does nothing.
void HvPageWidget::updateArrows(bool show)
{
    if (prevButton_) {
        prevButton_->setVisible(show);
        nextButton_->setVisible(show);
        if (eqMode()) {
            prevButton_->setEnabled(true);
            nextButton_->setEnabled(true);
        }
        return;
    }
    if (!show)
        return;
    prevButton_ = new QPushButton(QIcon(theme::imagePath(QStringLiteral("back"))), tr("Prev"));
    nextButton_ = new QPushButton(QIcon(theme::imagePath(QStringLiteral("forward"))), tr("Next"));
    prevButton_->setObjectName(QStringLiteral("pagePrev"));
    nextButton_->setObjectName(QStringLiteral("pageNext"));
    // Puts the icon to the right of the text, so that the two arrows point outwards.
    nextButton_->setLayoutDirection(Qt::RightToLeft);
    styleButtonGroup({prevButton_, nextButton_}, hvPageArrowFlags, QLatin1String(hvPageArrowSizingText), 0, false);
    for (QPushButton* arrow : {prevButton_, nextButton_}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        tabRow_->addWidget(arrow);
        connect(arrow, &QPushButton::clicked, this, &HvPageWidget::onArrowClicked);
    }
}

void HvPageWidget::onArrowClicked()
{
    int dir = 0;
    if (sender() == prevButton_)
        dir = -1;
    else if (sender() == nextButton_)
        dir = 1;
    if (dir == 0)
        return;
    if (eqMode()) {
        int chan = -1;
        // Looks for the column left visible beside the EQ view. If none is, chan stays -1 and
        // onNextChannelClicked() returns at once.
        for (int i = 0; i < columnCount() && chan < 0; ++i)
            if (columnAt(i)->isVisibleTo(this))
                chan = i;
        prevButton_->setEnabled(true);
        nextButton_->setEnabled(true);
        onNextChannelClicked(chan, dir);
        return;
    }
    // May step out of range for a moment; checkColumnVisibility() brings -1 back to 0 and limits
    // the upper end.
    firstColumn_ += dir;
    checkColumnVisibility();
}

// The first call wins; later ones keep the existing view and its channel.
void HvPageWidget::createEqView(HvChannelInfo channel)
{
    if (eqView_)
        return;
    eqView_ = new HvEqualizerView(processor_, channel);
    areaLayout_->addWidget(eqView_, eqViewStretch);
    eqView_->hide();
}

void HvPageWidget::addEqToggler(HvToggleEqI* toggler)
{
    togglers_.push_back(toggler);
    toggler->setEqShown(false);
    if (QAbstractButton* button = toggler->button()) {
        // Listeners of the button's toggled signal must not take this reset for a user's choice.
        const QSignalBlocker blocker(button);
        button->setChecked(false);
        connect(button, &QAbstractButton::clicked, this, &HvPageWidget::onShowEqClicked);
    }
}

// Hooked to clicked, which setChecked() does not emit, so unchecking the other buttons below does
// not come back here.
void HvPageWidget::onShowEqClicked()
{
    auto* clicked = qobject_cast<QAbstractButton*>(sender());
    if (!clicked)
        return;
    const bool checked = clicked->isChecked();
    if (!eqView_ || togglers_.empty()) {
        if (checked)
            setSpacerStretch(0);
        else
            checkColumnVisibility();
        return;
    }
    for (HvToggleEqI* toggler : togglers_) {
        toggler->setEqShown(checked);
        QAbstractButton* button = toggler->button();
        if (button != clicked) {
            if (button) {
                // At most one EQ button stays checked, as there is one view; the blocker keeps the
                // others from signalling.
                const QSignalBlocker blocker(button);
                button->setChecked(false);
            }
            continue;
        }
        eqView_->setChannel(toggler->channel());
        if (checked) {
            // The channel's index is used as the column's position, so the columns must stand in
            // channel order.
            showOnlyColumn(toggler->channel().index());
            // Shown before updateArrows(), which enables both arrows only once eqMode() is true.
            eqView_->show();
            updateArrows(true);
        } else {
            showOnlyColumn(-1);
            eqView_->hide();
            updateArrows(false);
        }
    }
    // showOnlyColumn(-1) has shown empty columns too; checkColumnVisibility() hides them again and
    // restores the scroll position, the filler and the arrows.
    if (checked)
        setSpacerStretch(0);
    else
        checkColumnVisibility();
}

// Walks from chan in steps of dir, wrapping at both ends, to the next column with an active
// channel. Back at the start it gives up and the view stays as it is.
void HvPageWidget::onNextChannelClicked(int chan, int dir)
{
    const int count = areaLayout_->count();
    if (chan < 0 || chan >= count || dir == 0)
        return;
    HvColumnWidget* from = columnAt(chan);
    if (!from)
        return;
    HvColumnWidget* target = nullptr;
    int a = chan;
    for (int step = 0; step < count && !target; ++step) {
        a += dir;
        if (a < 0)
            a = count - 1;
        else if (a >= count)
            a = 0;
        if (a == chan)
            return;
        // The filler and the EQ view are counted but give a null column. With four columns and the
        // EQ view, stepping back from 0 tries 4, which is the view, and then 3.
        HvColumnWidget* col = columnAt(a);
        if (col && !col->isEmpty() && col->title() && col->title()->isChannelActive())
            target = col;
    }
    if (!target)
        return;
    from->hide();
    target->show();
    if (eqView_)
        eqView_->setChannel(target->channel());
    // Togglers are matched by column position, so they must be added in column order. The click
    // runs onShowEqClicked(), which moves the checked state over to this button.
    if (size_t(a) < togglers_.size()) {
        QAbstractButton* button = togglers_[size_t(a)]->button();
        if (button && !button->isChecked())
            button->click();
    }
}

// Leaves the togglers' buttons and the filler untouched, unlike onShowEqClicked().
void HvPageWidget::onShowEQClicked(int index, bool show)
{
    if (eqView_) {
        updateArrows(true);
        eqView_->setVisible(show);
    }
    showOnlyColumn(index);
}

void HvPageWidget::showOnlyColumn(int index)
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        columnAt(i)->setVisible(index < 0 || i == index);
}

void HvPageWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QMargins margins = areaLayout_->contentsMargins();
    // Sized for columnsAcross columns, however many are visible. With a width of 1000, a spacing
    // of 6 and no margins it is (1000 - 30) / 4 = 242.
    const int width = (event->size().width() - 5 * areaLayout_->spacing() - margins.left() - margins.right()) / columnsAcross;
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        columnAt(i)->setMinimumWidth(width);
}

} // namespace zok::processor_ui
