/*
 * Binds a panel's shared row controls to the data of one channel at a time. The static add
 * functions fill a channel's row table and create or reuse controls on the way; setCurrentChannel
 * then detaches the old channel, has the new data load its rows and connects the controls that
 * data now owns. A user edit arrives in a slot, is traced to its row by senderRow and goes to the
 * owning data. The owner pointer of a ProcRowControl decides which channel may use a shared
 * control, so loading has to come before connecting.
 */
#include "panels/ProcWidget.h"

#include "devices/processor/services/PParam.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/ProcWidgetData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <limits>

namespace zok::processor_ui {

ProcWidget::ProcWidget(QWidget* parent)
    : ProcBaseWidget(parent)
{
}

ProcWidget::~ProcWidget()
{
    // The row structs have no Qt parent, so they are deleted by hand, while their widgets go
    // through the event loop.
    for (ProcRowControl* row : rowList) {
        if (row->control)
            row->control->deleteLater();
        if (row->label)
            row->label->deleteLater();
        // A container outside any layout has no parent to take it along.
        if (!row->container->parentWidget())
            row->container->deleteLater();
        delete row;
    }
    // The row structs are already freed here, so the destructor of a data object must not follow
    // the control pointers in its rows.
    qDeleteAll(dataList);
}

ProcWidgetData* ProcWidget::currentData() const
{
    // setCurrentChannel keeps any non-negative index, so with two data objects an index of 5 is
    // stored and gives null here.
    return currentIndex >= 0 && currentIndex < dataList.size() ? dataList.at(currentIndex) : nullptr;
}

void ProcWidget::appendData(ProcWidgetData* data)
{
    dataList.append(data);
}

void ProcWidget::setWidgetData(ProcWidgetData* data)
{
    if (!data)
        return;
    // Loading makes the data the owner of the controls its rows use; the loop below relies on that
    // to tell this channel's controls from the rest.
    data->refreshRows();
    for (ProcRowControl* row : rowList) {
        if (row->owner != data) {
            row->owner = nullptr;
            row->parameterVisible = false;
            row->container->hide();
            continue;
        }
        // Connections add up, so the controls must be disconnected by now or one edit would call
        // its slot twice. setCurrentChannel ensures that by calling detachData first.
        if (row->kind == ProcRowControl::Numeric) {
            connect(static_cast<OffThresholdDoubleSpinBox*>(row->control),
                    qOverload<double>(&QDoubleSpinBox::valueChanged), this, &ProcWidget::guiChangedDbl);
        } else if (row->kind == ProcRowControl::Enumerated) {
            connect(static_cast<QComboBox*>(row->control), qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &ProcWidget::guiChangedComboIndex);
        } else if (row->kind == ProcRowControl::OnOff) {
            // The slot may open a modal question, which must not run inside the toggle.
            connect(static_cast<QCheckBox*>(row->control), &QAbstractButton::toggled, this,
                    &ProcWidget::guiChangedBool, Qt::QueuedConnection);
        }
    }
}

void ProcWidget::detachData()
{
    if (currentIndex < 0)
        return;
    for (ProcRowControl* row : rowList) {
        // Rows without an owner were left unconnected by setWidgetData. Only connections to this
        // panel are cut; other receivers of the control keep theirs.
        if (row->owner && row->control)
            disconnect(row->control, nullptr, this, nullptr);
    }
    currentIndex = -1;
}

void ProcWidget::clearData()
{
    // Detaching resets the index before the list is emptied. The data objects are not deleted, and
    // the destructor can no longer reach them.
    detachData();
    dataList.clear();
}

void ProcWidget::setCurrentChannel(AudioChannelInfo channel)
{
    detachData();
    const int index = channel.index();
    if (index < 0)
        return;
    // Set before loading, because currentData looks the data up by this index. Past the end of the
    // list nothing is loaded but channelChanged still runs, so an override must allow for a null
    // currentData.
    currentIndex = index;
    setWidgetData(currentData());
    channelChanged();
}

void ProcWidget::channelChanged() {}

namespace {

constexpr int rowSpacing = 6;

// A row's container with its optional label, in the parent's layout.
ProcRowControl* newRow(QList<ProcRowControl*>& rows, int kind, QWidget* control, QWidget* parent)
{
    auto* row = new ProcRowControl;
    row->kind = kind;
    row->control = control;
    // Starts without a parent; adding it to the parent's layout gives it one. nthOfKind compares
    // that parent, so a row left outside a layout would not be found again.
    row->container = new QWidget;
    auto* layout = new QHBoxLayout(row->container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    if (kind == ProcRowControl::OnOff) {
        // An empty widget stands in for the label, which keeps the check box in the second place
        // of the row like the other controls.
        layout->addWidget(new QWidget);
    } else {
        row->label = new QLabel(QStringLiteral("untitled"));
        row->label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(row->label);
    }
    layout->addWidget(control);
    if (parent->layout())
        parent->layout()->addWidget(row->container);
    rows.append(row);
    return row;
}

ProcRowControl* nthOfKind(const QList<ProcRowControl*>& rows, int kind, int n, QWidget* parent)
{
    for (ProcRowControl* row : rows) {
        // n is lowered only for rows of the right kind and parent, because the && stops early.
        // With n = 1 the first match lowers it to 0 and the second match is returned.
        if (row->kind == kind && row->container->parentWidget() == parent && n-- == 0)
            return row;
    }
    return nullptr;
}

// The number of rows of a kind the data already has is the position of its next one. The first
// numeric row of a second channel thus asks for n = 0 and gets the control made for the first
// channel.
int rowsOfKind(ProcWidgetData* data, int kind)
{
    int count = 0;
    for (const ProcRow& row : data->rows())
        count += row.control && row.control->kind == kind ? 1 : 0;
    return count;
}

// What every row takes from its parameter.
ProcRow rowFor(ProcParamI* parameter, const QString& label, ProcRowControl* control)
{
    ProcRow row;
    row.control = control;
    row.id = parameter->id();
    row.shown = !parameter->isHidden();
    row.enabled = parameter->isEnabled();
    row.label = label;
    return row;
}

} // namespace

ProcRowControl* ProcWidget::numericControl(QList<ProcRowControl*>& rows, int n, QWidget* parent)
{
    if (ProcRowControl* found = nthOfKind(rows, ProcRowControl::Numeric, n, parent))
        return found;
    auto* box = new OffThresholdDoubleSpinBox;
    // Without tracking the box reports a typed number once it is finished, so typing 120 does not
    // write 1 and 12 on the way.
    box->setKeyboardTracking(false);
    return newRow(rows, ProcRowControl::Numeric, box, parent);
}

ProcRowControl* ProcWidget::comboControl(QList<ProcRowControl*>& rows, ProcEnumI* enumeration, QWidget* parent)
{
    // Made anew each time, because the source is kept in the control and loadEnumerated reads the
    // items from it.
    ProcRowControl* row = newRow(rows, ProcRowControl::Enumerated, new QComboBox, parent);
    row->source = EQEnumSource(enumeration);
    return row;
}

ProcRowControl* ProcWidget::checkControl(QList<ProcRowControl*>& rows, int n, QWidget* parent)
{
    if (ProcRowControl* found = nthOfKind(rows, ProcRowControl::OnOff, n, parent))
        return found;
    auto* box = new QCheckBox(QStringLiteral("untitled"));
    // Right to left puts the box to the right of its text, where the other rows have their
    // controls.
    box->setLayoutDirection(Qt::RightToLeft);
    return newRow(rows, ProcRowControl::OnOff, box, parent);
}

void ProcWidget::addNumericRow(ProcWidgetData* data, const QString& label, ProcParamI* parameter, int unit,
                               int decimals, QWidget* parent, QList<ProcRowControl*>& rows)
{
    // Fetched before the row is appended; afterwards the row would count itself and ask for the
    // next position.
    ProcRowControl* control = numericControl(rows, rowsOfKind(data, ProcRowControl::Numeric), parent);
    ProcRow row = rowFor(parameter, label, control);
    // Equal units mean no conversion. Once displayUnit differs, loadNumeric converts towards it
    // and guiChangedDbl converts back.
    row.parameterUnit = row.displayUnit = unit;
    row.decimals = decimals;
    row.defaultValue = parameter->defaultValue().toFloat();
    row.minimum = parameter->minimum().toFloat();
    row.maximum = parameter->maximum().toFloat();
    // A parameter that follows its coupling master shows a value beyond its own limits.
    if (PParam* tovra = parameter->toPParam(); tovra && tovra->showsStoredValue()) {
        // A spin box clamps what it is given: with a maximum of 10, a stored value of 12 would be
        // shown as 10.
        row.minimum = -std::numeric_limits<float>::infinity();
        row.maximum = std::numeric_limits<float>::infinity();
    }
    row.readOnly = parameter->access() == ProcParamI::Readable;
    data->rows().push_back(row);
}

void ProcWidget::addComboRow(ProcWidgetData* data, const QString& label, ProcParamI* parameter,
                             ProcEnumI* enumeration, QWidget* parent, QList<ProcRowControl*>& rows)
{
    ProcRow row = rowFor(parameter, label, comboControl(rows, enumeration, parent));
    row.parameterUnit = row.displayUnit = NoConversionUnit;
    row.defaultValue = float(parameter->defaultValue().toUInt());
    row.minimum = float(parameter->minimum().toUInt());
    row.maximum = float(parameter->maximum().toUInt());
    data->rows().push_back(row);
}

void ProcWidget::addCheckRow(ProcWidgetData* data, const QString& label, ProcParamI* parameter,
                             int confirmationMode, QWidget* parent, QList<ProcRowControl*>& rows)
{
    ProcRowControl* control = checkControl(rows, rowsOfKind(data, ProcRowControl::OnOff), parent);
    ProcRow row = rowFor(parameter, label, control);
    row.parameterUnit = row.displayUnit = NoConversionUnit;
    row.confirmationMode = confirmationMode;
    row.decimals = 1;
    row.defaultValue = parameter->defaultValue().toBool() ? 1.0f : 0.0f;
    row.minimum = 0.0f;
    row.maximum = 1.0f;
    data->rows().push_back(row);
}

void ProcWidget::addCheckRow(QWidget* parent, ProcWidgetData* data, const QString& label, ProcParamI* parameter,
                             int confirmationMode)
{
    addCheckRow(data, label, parameter, confirmationMode, parent, rowList);
}

ProcRowControl* ProcWidget::senderRow() const
{
    // Relies on sender(), so it works only inside a slot that a signal has invoked. A control
    // whose owner was cleared gives null, which drops a queued toggle arriving after its row was
    // hidden by a channel change.
    for (ProcRowControl* row : rowList) {
        if (row->control == sender())
            return row->owner ? row : nullptr;
    }
    return nullptr;
}

void ProcWidget::guiChangedDbl(double val)
{
    ProcRowControl* control = senderRow();
    const ProcRow* row = control ? control->owner->rowForControl(control) : nullptr;
    if (!row)
        return;
    double x = val;
    // The box holds the displayed unit, the parameter its own. For a parameter in metres shown in
    // feet, an entry of 32.808 is written as 10.
    if (row->parameterUnit != row->displayUnit)
        x = convertUnit(ParameterUnit(row->displayUnit), ParameterUnit(row->parameterUnit), x);
    control->owner->setParamValue(row->id, QVariant(float(x)));
}

void ProcWidget::guiChangedComboIndex(int index)
{
    ProcRowControl* control = senderRow();
    const ProcRow* row = control ? control->owner->rowForControl(control) : nullptr;
    auto* combo = row ? qobject_cast<QComboBox*>(control->control) : nullptr;
    if (!combo || control->kind != ProcRowControl::Enumerated)
        return;
    // The item's data is written, not its index, because the list may start at a later position.
    // If it starts at position 2, index 0 is the item of position 2.
    control->owner->setParamValue(row->id, combo->itemData(index));
}

void ProcWidget::guiChangedBool(bool val)
{
    // The control itself is passed on, because onCheckToggled may have to set the button back
    // while it asks.
    if (ProcRowControl* control = senderRow())
        control->owner->onCheckToggled(control, val);
}

} // namespace zok::processor_ui
