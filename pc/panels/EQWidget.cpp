/*
 * Shows one channel of an equalizer at a time and lets the user pick, edit and flatten its bands.
 * The controls come from two pools, one for the current band and one for the channel; loading
 * marks a control with its owner, and controls left unclaimed are hidden. User signals are traced
 * from the sender to the pooled control and handed to its owner, while EQData's signals update the
 * band list, the enabled states and the buttons. openChannel connects those signals and
 * closeChannel undoes it. The band combo stores filter indexes as item data, because hidden bands
 * make positions and indexes differ.
 */
#include "panels/EQWidget.h"

#include "assistant/services/EQData.h"
#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemedMessageBox.h"
#include "panels/ParameterUnit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int lowDpi = 100;

QPushButton* formButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Clicking the button leaves the keyboard focus where it was, and without autoDefault the
    // Enter key does not press it in a dialog.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

// The filter rows' area, outlined in light grey. It paints its outline itself: under
// a style sheet, rows added later would take the application's font rather than the
// window's.
class OutlinedArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor(Qt::lightGray));
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is shrunk by one: at a width of 100 the right edge falls on column 99, the last visible
        // one.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QFont titleFont(const QFont& base, int points)
{
    QFont font = base;
    font.setPointSize(points);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

EQWidget::EQWidget(QWidget* parent, bool boxed, int boxFlags)
    : ProcBaseWidget(parent)
    , boxed(boxed)
{
    // The lines below use the labels, areas and layouts made here, so the form has to come first.
    buildForm();
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    if (boxed)
        widgetControls->layout()->setContentsMargins(0, 0, 0, 0);
    // On a low-resolution screen the titles shrink from 12 to 10 points and the spacing is
    // tightened to 3.
    if (screenLogicalDpi < lowDpi) {
        const QFont small = titleFont(lblTitle->font(), 10);
        lblTitle->setFont(small);
        lblCtrl->setFont(small);
        layout()->setSpacing(3);
        widgetFilters->layout()->setSpacing(3);
        widgetControls->layout()->setSpacing(3);
    }
    if (boxed)
        arrangeBoxes(boxFlags);
}

EQWidget::~EQWidget()
{
    // The channels' rows point at the pooled controls, so the channels go before the pools.
    // Deleting an EQRowControl does not delete the widgets it points to.
    qDeleteAll(channels);
    qDeleteAll(filterPool);
    qDeleteAll(channelPool);
}

void EQWidget::buildForm()
{
    setObjectName(QStringLiteral("EQWidget"));
    resize(286, 333);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(tr("Form"));
    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("verticalLayoutMainLayout"));
    main->setContentsMargins(6, 6, 6, 6);

    auto* eqControls = new QWidget(this);
    // arrangeBoxes finds this widget by its name, so the two strings must stay the same.
    eqControls->setObjectName(QStringLiteral("widgetEQControls"));
    auto* eqLayout = new QVBoxLayout(eqControls);
    eqLayout->setContentsMargins(0, 0, 0, 0);
    lblTitle = new QLabel(tr("EQ"), eqControls);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(titleFont(lblTitle->font(), 12));
    eqLayout->addWidget(lblTitle);

    auto* buttons = new QWidget(eqControls);
    buttons->setObjectName(QStringLiteral("widget"));
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    btnFlattenChannelEQ = formButton(tr("Flatten Channel EQ"), buttons);
    btnFlattenChannelEQ->setObjectName(QStringLiteral("btnFlattenChannelEQ"));
    btnEnableAllEQ = formButton(tr("Enable"), buttons);
    btnEnableAllEQ->setObjectName(QStringLiteral("btnEnableAllEQ"));
    btnDisableAllEQ = formButton(tr("Disable"), buttons);
    btnDisableAllEQ->setObjectName(QStringLiteral("btnDisableAllEQ"));
    for (QPushButton* button : {btnFlattenChannelEQ, btnEnableAllEQ, btnDisableAllEQ})
        buttonLayout->addWidget(button);
    eqLayout->addWidget(buttons);

    widgetFiltersArea = new OutlinedArea(eqControls);
    widgetFiltersArea->setObjectName(QStringLiteral("widgetFiltersArea"));
    auto* areaLayout = new QVBoxLayout(widgetFiltersArea);
    areaLayout->setContentsMargins(6, 6, 6, 6);
    auto* select = new QWidget(widgetFiltersArea);
    select->setObjectName(QStringLiteral("widgetSelectFilter"));
    auto* selectLayout = new QHBoxLayout(select);
    selectLayout->setContentsMargins(0, 0, 0, 0);
    // The arrows step through the combo's entries and wrap at both ends.
    btnSelectFilterLeft = formButton(QStringLiteral("<<"), select);
    btnSelectFilterLeft->setObjectName(QStringLiteral("btnSelectFilterLeft"));
    btnSelectFilterLeft->setMinimumSize(1, 0);
    btnSelectFilterLeft->setMaximumSize(32, 22);
    comboSelectFilter = new QComboBox(select);
    comboSelectFilter->setObjectName(QStringLiteral("comboSelectFilter"));
    comboSelectFilter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnSelectFilterRight = formButton(QStringLiteral(">>"), select);
    btnSelectFilterRight->setObjectName(QStringLiteral("btnSelectFilterRight"));
    btnSelectFilterRight->setMaximumSize(32, 22);
    selectLayout->addWidget(btnSelectFilterLeft);
    selectLayout->addWidget(comboSelectFilter);
    selectLayout->addWidget(btnSelectFilterRight);
    areaLayout->addWidget(select);
    widgetFilters = new QWidget(widgetFiltersArea);
    widgetFilters->setObjectName(QStringLiteral("widgetFilters"));
    new QVBoxLayout(widgetFilters);
    widgetFilters->layout()->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(widgetFilters);
    eqLayout->addWidget(widgetFiltersArea);
    main->addWidget(eqControls);

    lblCtrl = new QLabel(tr("Input"), this);
    lblCtrl->setObjectName(QStringLiteral("lblCtrl"));
    // Takes the title's font, so both headings look alike.
    lblCtrl->setFont(lblTitle->font());
    main->addWidget(lblCtrl);
    widgetControls = new QWidget(this);
    widgetControls->setObjectName(QStringLiteral("widgetControls"));
    new QVBoxLayout(widgetControls);
    widgetControls->layout()->setObjectName(QStringLiteral("verticalLayout_3"));
    main->addWidget(widgetControls);
}

void EQWidget::arrangeBoxes(int boxFlags)
{
    // The cast relies on buildForm having installed a QVBoxLayout.
    auto* main = static_cast<QVBoxLayout*>(layout());
    auto* channelBox = new BoxyWidget(this);
    auto* channelLayout = new QVBoxLayout(channelBox);
    main->removeWidget(widgetControls);
    main->removeWidget(lblCtrl);
    channelLayout->addWidget(lblCtrl);
    channelLayout->addWidget(widgetControls);
    // The channel's box moves to the top, above the filters, the reverse of the plain form.
    main->insertWidget(0, channelBox);
    // Bit 2 shows the channel's box and bit 1 the filters' box: 3 shows both, 1 just the filters.
    channelBox->setVisible(boxFlags & 2);
    QWidget* eqControls = findChild<QWidget*>(QStringLiteral("widgetEQControls"));
    main->removeWidget(eqControls);
    auto* filterBox = new BoxyWidget(this);
    (new QVBoxLayout(filterBox))->addWidget(eqControls);
    main->addWidget(filterBox);
    filterBox->setVisible(boxFlags & 1);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(9);
}

void EQWidget::connectControls()
{
    // These connections are not unique, so a second call would make one click on an arrow move two
    // entries.
    connect(btnFlattenChannelEQ, &QPushButton::clicked, this, &EQWidget::clickedFlattenEQ);
    connect(comboSelectFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &EQWidget::selectedFilterComboChanged);
    connect(btnSelectFilterLeft, &QPushButton::clicked, this, &EQWidget::changedSelectedLeft);
    connect(btnSelectFilterRight, &QPushButton::clicked, this, &EQWidget::changedSelectedRight);
}

void EQWidget::configureButtons(bool showEnableAll, bool fitWidths)
{
    if (showEnableAll) {
        // Unique connections let this method run again without a click being reported twice. Both
        // buttons share one slot, which tells them apart by their text.
        connect(btnEnableAllEQ, &QPushButton::clicked, this, &EQWidget::clickedEnableAllEQ, Qt::UniqueConnection);
        connect(btnDisableAllEQ, &QPushButton::clicked, this, &EQWidget::clickedEnableAllEQ, Qt::UniqueConnection);
        btnFlattenChannelEQ->setText(tr("Flatten"));
    } else {
        btnFlattenChannelEQ->setText(tr("Flatten Channel EQ"));
    }
    btnEnableAllEQ->setVisible(showEnableAll);
    btnDisableAllEQ->setVisible(showEnableAll);
    if (!fitWidths)
        return;
    // The width is the text plus two digits' worth of margin. It is measured after the texts are
    // set, since Flatten and Flatten Channel EQ differ in length.
    const QFontMetrics metrics(btnFlattenChannelEQ->font());
    for (QPushButton* button : {btnFlattenChannelEQ, btnEnableAllEQ, btnDisableAllEQ})
        button->setMaximumWidth(metrics.horizontalAdvance(button->text()) + 2 * metrics.horizontalAdvance('8'));
}

// PEQ bands are numbered from 1 and the others lettered from A: type 0 with index 0 gives PEQ 1,
// and type 3 with ordinal 4 and index 1 gives FIR High Shelf B. A negative index leaves the suffix
// out, and an unknown type gives an empty name.
QString EQWidget::filterName(int uiType, int shelfOrdinal, int index)
{
    QString name;
    switch (uiType) {
    case 0:
        name = tr("PEQ");
        return index >= 0 ? QStringLiteral("%1 %2").arg(name).arg(index + 1) : name;
    case 1:
        name = tr("Low Pass");
        break;
    case 2:
        name = tr("High Pass");
        break;
    case 3:
        if (shelfOrdinal == 0 || shelfOrdinal == 2 || shelfOrdinal == 6 || shelfOrdinal == 8)
            name = tr("Low Shelf");
        else if (shelfOrdinal == 4)
            name = tr("FIR High Shelf");
        else
            name = tr("High Shelf");
        break;
    default:
        return QString();
    }
    return index >= 0 ? QStringLiteral("%1 %2").arg(name).arg(QChar('A' + index)) : name;
}

// An index outside the list, such as the -1 that closeChannel sets, gives null, so callers have to
// check.
EQChannel* EQWidget::channel() const
{
    const int index = currentChannel.index();
    return index >= 0 && index < channels.size() ? channels.at(index) : nullptr;
}

void EQWidget::applyUnitSystem()
{
    const bool metric = isMetric();
    for (EQChannel* each : channels) {
        bool changed = false;
        for (EQRow& row : each->rows) {
            int unit = row.displayUnit;
            if (unit == CelsiusUnit && !metric)
                unit = FahrenheitUnit;
            else if (unit == FahrenheitUnit && metric)
                unit = CelsiusUnit;
            // Kilometres stay: no conversion turns them into feet.
            else if (unit == MetresUnit && !metric)
                unit = FeetUnit;
            else if (unit == FeetUnit && metric)
                unit = MetresUnit;
            changed = changed || unit != row.displayUnit;
            row.displayUnit = unit;
        }
        // Channels that are not shown just keep the new unit; bindChannelRows refreshes them when
        // they are opened.
        if (changed && each == channel())
            each->refresh();
    }
}

void EQWidget::selectComboFilter()
{
    setCurrentFilter(comboSelectFilter->count() ? comboSelectFilter->currentData().toInt() : 0);
}

void EQWidget::closeChannel()
{
    EQChannel* current = channel();
    if (!current)
        return;
    for (EQRowControl* control : channelPool) {
        // This drops every connection from the control to this widget, so the channel being closed
        // gets no more edits from it.
        if (control->control)
            control->control->disconnect(this);
    }
    current->aboutToClose();
    for (QMetaObject::Connection& connection : eqConnections)
        disconnect(connection);
    // The kind stays, but from here on channel() answers null.
    currentChannel = AudioChannelInfo(currentChannel.kind(), -1);
}

// Expects currentChannel to be set already. The band's rows are shown even without EQData; the
// rest needs it and is skipped.
void EQWidget::openChannel()
{
    showCurrentFilter();
    EQChannel* current = channel();
    auto* data = current ? qobject_cast<EQData*>(current->eqData()) : nullptr;
    if (!data)
        return;
    // A band counts as visible unless its data says it is hidden, so a filter without band data is
    // shown.
    for (EQFilterW* filter : current->filterList()) {
        const BandValues* band = data->bandForFilter(filter->key);
        filter->visible = !(band && band->hidden.toBool());
    }
    btnFlattenChannelEQ->setVisible(!current->isSablinkLoaded());
    // The states are read before the rows are bound, because binding refreshes the controls from
    // them.
    current->refreshParamStates();
    bindChannelRows(current);
    setButtonsEnabled(data->isEnabled());
    // The handles are kept so that closeChannel can cut exactly these four connections.
    eqConnections[0] = connect(data, qOverload<eq_data::FilterT, bool>(&EQData::filterHiddenChanged), this,
                               qOverload<eq_data::FilterT, bool>(&EQWidget::setEQFilterHidden));
    eqConnections[1] = connect(data, qOverload<eq_data::FilterT, bool>(&EQData::filterEnabledChanged), this,
                               qOverload<eq_data::FilterT, bool>(&EQWidget::setEQFilterEnabled));
    eqConnections[2] = connect(data, &EQData::enabled, this, qOverload<bool>(&EQWidget::setEQEnabled));
    eqConnections[3] = connect(data, &EQData::resetted, this, &EQWidget::eqReset);
}

void EQWidget::bindChannelRows(EQChannel* target)
{
    EQChannel* current = channel();
    // Filling the combo makes its first entry current, and the signal from that can switch the
    // channel to another band. The index is therefore noted here and restored in the last line.
    const int remembered = current ? current->currentFilterIndex() : -1;
    auto* data = qobject_cast<EQData*>(target->eqData());
    comboSelectFilter->clear();
    const auto& filters = target->filterList();
    for (size_t i = 0; i < filters.size(); ++i) {
        const BandValues* band = data ? data->bandForFilter(filters[i]->key) : nullptr;
        // Item data is the index in the channel's filter list. With filter 1 of four hidden,
        // positions 0, 1 and 2 carry 0, 2 and 3.
        if (!band || !band->hidden.toBool())
            comboSelectFilter->addItem(filters[i]->name, int(i));
    }
    updateArrows();
    target->refresh();
    for (EQRowControl* control : channelPool) {
        // The refresh has just marked the controls it loaded. The others may still show a former
        // channel's rows, so they lose their owner and disappear.
        if (control->owner != target) {
            control->owner = nullptr;
            control->rowWidget->hide();
            continue;
        }
        if (control->kind == EQRowControl::SpinBox)
            connect(static_cast<QDoubleSpinBox*>(control->control), qOverload<double>(&QDoubleSpinBox::valueChanged),
                    this, &EQWidget::guiChangedChannelDbl,
                    Qt::UniqueConnection);
        else if (control->kind == EQRowControl::Combo)
            connect(static_cast<QComboBox*>(control->control), qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &EQWidget::guiChangedChannelEnum,
                    Qt::UniqueConnection);
        else if (auto* button = qobject_cast<QAbstractButton*>(control->control))
            connect(button, &QAbstractButton::toggled, this, &EQWidget::guiChangedChannelBool,
                    Qt::UniqueConnection);
    }
    setCurrentFilter(remembered);
}

// Returns the index that is current afterwards, or -1 without a channel. An index that the combo
// does not offer, such as that of a hidden band, changes nothing.
int EQWidget::setCurrentFilter(int idx)
{
    EQChannel* current = channel();
    if (!current)
        return -1;
    if (idx != current->currentFilterIndex()) {
        const int position = comboSelectFilter->findData(idx);
        if (position >= 0) {
            // The old band's controls are cut off before the new band is loaded into the same
            // widgets.
            disconnectFilterControls();
            // The channel is switched before the combo: the combo's signal leads back into this
            // method, which then finds the index already current and stops.
            current->setCurrentFilter(idx);
            if (comboSelectFilter->currentIndex() != position)
                comboSelectFilter->setCurrentIndex(position);
            showCurrentFilter();
        }
    }
    return current->currentFilterIndex();
}

void EQWidget::showCurrentFilter()
{
    EQChannel* current = channel();
    EQFilterW* filter = current ? current->currentFilterW() : nullptr;
    if (!filter)
        return;
    if (auto* data = qobject_cast<EQData*>(current->eqData()))
        emit currentFilterChanged(data->indexOfBand(data->bandForFilter(filter->key)));
    {
        // The combo merely follows the channel here, so its signal must not start another
        // selection.
        const QSignalBlocker blocker(comboSelectFilter);
        const int position = comboSelectFilter->findData(current->currentFilterIndex());
        if (position >= 0)
            comboSelectFilter->setCurrentIndex(position);
    }
    // Ownership is wiped first, so that after refreshRows the mark tells which controls this band
    // uses.
    for (EQRowControl* control : filterPool) {
        control->owner = nullptr;
        control->rowWidget->hide();
    }
    filter->refreshRows();
    for (EQRowControl* control : filterPool) {
        if (control->owner != filter) {
            control->owner = nullptr;
            control->rowWidget->hide();
            continue;
        }
        // Connected after loading. The unique type matters because the same band can be shown
        // again without its controls having been disconnected.
        if (control->kind == EQRowControl::SpinBox)
            connect(static_cast<QDoubleSpinBox*>(control->control), qOverload<double>(&QDoubleSpinBox::valueChanged),
                    this, &EQWidget::guiChangedFilterDbl,
                    Qt::UniqueConnection);
        else if (control->kind == EQRowControl::Combo)
            connect(static_cast<QComboBox*>(control->control), qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &EQWidget::guiChangedFilterEnum,
                    Qt::UniqueConnection);
        else if (auto* button = qobject_cast<QAbstractButton*>(control->control))
            connect(button, &QAbstractButton::toggled, this, &EQWidget::guiChangedFilterBool,
                    Qt::UniqueConnection);
    }
}

void EQWidget::disconnectFilterControls()
{
    for (EQRowControl* control : filterPool) {
        // Controls of the other pool keep their connections.
        if (control->control)
            control->control->disconnect(this);
    }
}

// sender() is valid just while a slot runs, so this must be called directly from one. A control
// without an owner is passed over, which lets the slots use owner unchecked.
EQRowControl* EQWidget::senderControl(const QList<EQRowControl*>& pool) const
{
    for (EQRowControl* control : pool) {
        if (control->control == sender() && control->owner)
            return control;
    }
    return nullptr;
}

void EQWidget::guiChangedFilterEnum(int idx)
{
    if (EQRowControl* control = senderControl(filterPool))
        control->owner->controlIndexChanged(control, idx);
}

void EQWidget::guiChangedFilterDbl(double val)
{
    if (EQRowControl* control = senderControl(filterPool))
        control->owner->controlValueChanged(control, val);
}

void EQWidget::guiChangedFilterBool(bool val)
{
    if (EQRowControl* control = senderControl(filterPool))
        control->owner->controlToggled(control, val);
}

void EQWidget::guiChangedChannelEnum(int idx)
{
    if (EQRowControl* control = senderControl(channelPool))
        control->owner->controlIndexChanged(control, idx);
}

void EQWidget::guiChangedChannelDbl(double val)
{
    if (EQRowControl* control = senderControl(channelPool))
        control->owner->controlValueChanged(control, val);
}

void EQWidget::guiChangedChannelBool(bool val)
{
    if (EQRowControl* control = senderControl(channelPool))
        control->owner->controlToggled(control, val);
}

void EQWidget::selectedFilterChanged(int eqDataFilterIndex)
{
    EQChannel* current = channel();
    auto* data = current ? qobject_cast<EQData*>(current->eqData()) : nullptr;
    // The argument counts the bands of EQData, not the channel's filters, so it is translated
    // through the band's filter type.
    if (const BandValues* band = data ? data->bandAt(eqDataFilterIndex) : nullptr)
        selectFilter(band->filterType());
}

void EQWidget::selectFilter(eq_data::FilterT ft)
{
    EQChannel* current = channel();
    const int index = current ? current->filterIndex(ft) : -1;
    if (index >= 0)
        setCurrentFilter(index);
}

void EQWidget::selectedFilterComboChanged(int index)
{
    // The combo reports a position; the filter index is in the item's data. An emptied combo
    // reports -1, which falls back to index 0.
    setCurrentFilter(index >= 0 && index < comboSelectFilter->count() ? comboSelectFilter->itemData(index).toInt()
                                                                       : 0);
}

void EQWidget::changedSelectedLeft(bool)
{
    if (comboSelectFilter->count() == 0)
        return;
    const int position = comboSelectFilter->currentIndex() - 1;
    // From the first entry it wraps to the last: with three entries, position 0 leads to 2.
    comboSelectFilter->setCurrentIndex(position < 0 ? comboSelectFilter->count() - 1 : position);
}

void EQWidget::changedSelectedRight(bool)
{
    const int count = comboSelectFilter->count();
    if (count <= 1)
        return;
    // With three entries, position 2 leads back to 0.
    comboSelectFilter->setCurrentIndex((comboSelectFilter->currentIndex() + 1) % count);
}

void EQWidget::setButtonsEnabled(bool enabled)
{
    for (QPushButton* button : {btnFlattenChannelEQ, btnEnableAllEQ, btnDisableAllEQ})
        button->setEnabled(enabled);
}

void EQWidget::setEQEnabled(bool is_enabled)
{
    if (EQChannel* current = channel())
        current->setEQEnabled(is_enabled);
    // The buttons follow the switch even when no channel is open.
    setButtonsEnabled(is_enabled);
}

void EQWidget::setEQEnabled(EQChannel* target, bool is_enabled)
{
    if (target)
        target->setEQEnabled(is_enabled);
}

void EQWidget::setEQFilterEnabled(eq_data::FilterT ft, bool is_enabled)
{
    setEQFilterEnabled(channel(), ft, is_enabled);
}

void EQWidget::setEQFilterEnabled(EQChannel* target, eq_data::FilterT ft, bool is_enabled)
{
    if (target)
        target->setEQFilterEnabled(ft, is_enabled);
}

void EQWidget::setEQFilterHidden(eq_data::FilterT ft, bool is_hidden)
{
    setEQFilterHidden(channel(), ft, is_hidden);
}

void EQWidget::setEQFilterHidden(EQChannel* target, eq_data::FilterT ft, bool is_hidden)
{
    const int index = target ? target->filterIndex(ft) : -1;
    if (index < 0)
        return;
    EQFilterW* filter = target->filterAt(index);
    bool placed = false;
    // The entries are in ascending order of filter index, and a band coming back goes in front of
    // the first larger one: with 0, 2 and 3 listed, filter 1 is inserted at position 1. A band
    // already listed is not added twice.
    for (int position = 0; position < comboSelectFilter->count() && !placed; ++position) {
        const int data = comboSelectFilter->itemData(position).toInt();
        if (data == index) {
            if (is_hidden)
                comboSelectFilter->removeItem(position);
            placed = true;
        } else if (data > index) {
            if (!is_hidden)
                comboSelectFilter->insertItem(position, filter->name, index);
            placed = true;
        }
    }
    // No larger index was found, so the band belongs at the end.
    if (!placed && !is_hidden)
        comboSelectFilter->addItem(filter->name, index);
    filter->visible = !is_hidden;
    // Without entries there is nothing to select, so the whole area goes.
    if (comboSelectFilter->count() == 0) {
        widgetFiltersArea->hide();
        return;
    }
    widgetFiltersArea->show();
    updateArrows();
    EQFilterW* currentFilter = channel() ? channel()->currentFilterW() : nullptr;
    if (currentFilter && currentFilter->visible)
        selectComboFilter();
}

void EQWidget::updateArrows()
{
    widgetFiltersArea->setVisible(comboSelectFilter->count() > 0);
    // With a single band there is nowhere to step to.
    const bool several = comboSelectFilter->count() > 1;
    btnSelectFilterLeft->setEnabled(several);
    btnSelectFilterRight->setEnabled(several);
}

void EQWidget::eqReset()
{
    // The data comes from sender(), so a direct call finds none and does nothing.
    auto* data = qobject_cast<EQData*>(sender());
    if (!data)
        return;
    for (EQChannel* each : channels) {
        // Several channels can be listed, but just those fed by the data that was reset are
        // brought up to date.
        if (each->eqData() != data)
            continue;
        for (EQFilterW* filter : each->filterList()) {
            const BandValues* band = data->bandForFilter(filter->key);
            // A filter without a band is treated as off, but not as hidden.
            each->setEQFilterEnabled(filter->key, band && band->enabled.toBool());
            setEQFilterHidden(each, filter->key, band && band->hidden.toBool());
        }
    }
    setButtonsEnabled(data->isEnabled());
}

void EQWidget::setSablinkLoaded(bool loaded)
{
    sablinkLoadedChanged(loaded);
}

void EQWidget::sablinkLoadedChanged(bool) {}

void EQWidget::clickedEnableAllEQ()
{
    // Compares with the translated text that buildForm gave the button, so changing the caption in
    // one place alone would turn Enable into a disable request.
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        emit enableAllEQ(button->text() == tr("Enable"));
}

void EQWidget::clickedFlattenEQ()
{
    flattenChannel();
}

QString EQWidget::channelName(AudioChannelInfo channel) const
{
    // Inputs are lettered and other kinds numbered from 1: index 0 is A for an input and 1 for an
    // output.
    if (channel.kind() == AudioChannelInfo::Input)
        return QString(QChar('A' + channel.index()));
    return QString::number(channel.index() + 1);
}

QString EQWidget::channelName() const
{
    if (currentChannel.kind() == AudioChannelInfo::Input)
        return tr("Input %1").arg(channelName(currentChannel));
    if (currentChannel.kind() == AudioChannelInfo::Output)
        return tr("Output %1").arg(channelName(currentChannel));
    // Other kinds show the bare index, counted from 0.
    return QString::number(currentChannel.index());
}

void EQWidget::flattenChannel()
{
    auto box = initThemedMessageBox(this);
    box->setWindowTitle(tr("Flatten EQ"));
    box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box->setText(tr("EQ settings for %1 will be reset.").arg(channelName()));
    if (box->exec() != QMessageBox::Ok)
        return;
    // Looked up after the dialog, whose own event loop may have let the channel be closed in the
    // meantime.
    EQChannel* current = channel();
    if (!current)
        return;
    for (EQFilterW* filter : current->filterList()) {
        // Hidden bands keep their settings.
        if (!filter->visible)
            continue;
        // The rows are copied: a write may reach the filter's own notices.
        const std::vector<EQRow> rows = filter->rows;
        for (const EQRow& row : rows) {
            if (!row.control)
                continue;
            if (row.control->kind == EQRowControl::SpinBox)
                filter->controlValueChanged(row.control, eq_rows::toDisplay(row, row.defaultValue));
            else if (row.control->kind == EQRowControl::Combo)
                filter->controlIndexChanged(row.control, int(row.defaultValue));
            else if (row.control->kind == EQRowControl::Button)
                filter->controlToggled(row.control, row.defaultValue != 0.0f);
        }
    }
    // The defaults were written to the parameters, not to the widgets, so the band on screen is
    // loaded again to show them.
    if (EQFilterW* filter = current->currentFilterW())
        filter->refreshRows();
}

} // namespace zok::processor_ui
