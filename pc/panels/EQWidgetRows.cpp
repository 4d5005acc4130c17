/*
 * Turns processor parameters into rows of an EQControls, tying each row to a control record from a
 * pool. The add functions fetch a control, work out default and range, copy the flags and then
 * call addRow. A control is created only when the pool has no match, so several targets under one
 * parent end up sharing the same widgets. Spin boxes and buttons are matched by how many rows of
 * that kind the target already holds, so the order of the add calls decides which widget a row
 * gets; combo boxes are matched by enumeration. The parent must already have a layout, as new rows
 * are appended to it.
 */
#include "panels/EQWidget.h"

#include "devices/processor/services/PParam.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/ProcessorButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>
#include <limits>

namespace zok::processor_ui {

namespace {

constexpr int rowSpacing = 6;
constexpr int appendedSpacing = 3;
// Band frequencies of a Quembra equalizer spread over its range in this many steps.
constexpr float quembraBandSteps = 17.0f;

// Counts from 0 in pool order, which is creation order. One pool can serve several parents, so the
// parent is compared too. Null means the caller has to create the control.
EQRowControl* nthControl(const QList<EQRowControl*>& pool, int kind, int n, QWidget* parent)
{
    for (EQRowControl* control : pool) {
        // The decrement comes last so that n drops only for a control whose kind and parent both
        // match.
        if (control->kind == kind && control->rowWidget->parentWidget() == parent && n-- == 0)
            return control;
    }
    return nullptr;
}

// The result doubles as the index of the next control to use: with two spin box rows present it is
// 2, which selects the third spin box. It must therefore be taken before the new row is added.
int rowsOfKind(const EQControls* target, int kind)
{
    int count = 0;
    for (const EQRow& row : target->rows)
        count += row.control && row.control->kind == kind ? 1 : 0;
    return count;
}

QLabel* rowLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A row of label and control at the end of the parent's layout.
EQRowControl* labelledControl(QList<EQRowControl*>& pool, int kind, QWidget* control, QWidget* parent)
{
    auto* record = new EQRowControl;
    record->kind = kind;
    record->control = control;
    record->label = rowLabel(QStringLiteral("untitled"));
    record->rowWidget = new QWidget(parent);
    auto* layout = new QHBoxLayout(record->rowWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    layout->addWidget(record->label);
    layout->addWidget(control);
    record->rowWidget->adjustSize();
    // The row widget becomes the last item of the parent's layout, where buttonControl looks for a
    // row to append to.
    parent->layout()->addWidget(record->rowWidget);
    pool.append(record);
    return record;
}

// Copies both flags as they are at this moment; the row does not follow later changes of the
// parameter through this.
void takeFlags(EQRow& row, const ProcParamI* parameter)
{
    row.hidden = parameter->isHidden();
    row.parameterEnabled = parameter->isEnabled();
}

} // namespace

EQRowControl* EQWidget::spinControl(QList<EQRowControl*>& pool, int n, QWidget* parent)
{
    if (EQRowControl* found = nthControl(pool, EQRowControl::SpinBox, n, parent))
        return found;
    auto* box = new OffThresholdDoubleSpinBox;
    // Without keyboard tracking, valueChanged waits until the typed entry is finished instead of
    // firing for each keystroke.
    box->setKeyboardTracking(false);
    return labelledControl(pool, EQRowControl::SpinBox, box, parent);
}

namespace {

// The items come with the channel bound after the box was first laid out, and a
// combo box keeps the minimum it had then: this one is never narrower than its
// longest item.
class EQRowComboBox : public QComboBox
{
public:
    // With this policy sizeHint follows the current items, which minimumSizeHint relies on.
    EQRowComboBox() { setSizeAdjustPolicy(QComboBox::AdjustToContents); }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

EQRowControl* EQWidget::comboControl(const EQEnumSource& source, QList<EQRowControl*>& pool, QWidget* parent)
{
    for (EQRowControl* control : pool) {
        if (control->kind == EQRowControl::Combo && control->rowWidget->parentWidget() == parent &&
            control->source.enumeration == source.enumeration)
            return control;
    }
    auto* combo = new EQRowComboBox;
    EQRowControl* record = labelledControl(pool, EQRowControl::Combo, combo, parent);
    record->source = source;
    return record;
}

// Style, text and appendToLastRow take effect only on creation; a control found in the pool is
// returned as it is. A style other than 0 or 1 yields a record with a null control, which still
// counts as a button.
EQRowControl* EQWidget::buttonControl(QList<EQRowControl*>& pool, int n, QWidget* parent, bool appendToLastRow,
                                      int style, const QString& text)
{
    if (EQRowControl* found = nthControl(pool, EQRowControl::Button, n, parent))
        return found;
    auto* record = new EQRowControl;
    record->kind = EQRowControl::Button;
    QLabel* label = nullptr;
    if (style == 0) {
        auto* box = new QCheckBox(QStringLiteral("untitled"));
        // Right-to-left layout puts the caption to the left of the check box.
        box->setLayoutDirection(Qt::RightToLeft);
        record->control = box;
    } else if (style == 1) {
        label = rowLabel(text);
        record->control = new UsefulButton(1);
    }
    auto* parentLayout = parent->layout();
    QLayoutItem* last = parentLayout->count() ? parentLayout->itemAt(parentLayout->count() - 1) : nullptr;
    // Stays null for an empty layout, a spacer or a row without a horizontal layout; a new row is
    // then made even if appending was requested.
    auto* lastRow = last && last->widget() ? qobject_cast<QHBoxLayout*>(last->widget()->layout()) : nullptr;
    if (appendToLastRow && lastRow) {
        if (lastRow->count() >= 2)
            lastRow->setStretch(1, 2);
        lastRow->setSpacing(appendedSpacing);
        // The record shares the row widget of the earlier control, so hiding or moving that widget
        // affects both.
        record->rowWidget = last->widget();
    } else {
        record->rowWidget = new QWidget(parent);
        lastRow = new QHBoxLayout(record->rowWidget);
        lastRow->setContentsMargins(0, 0, 0, 0);
        lastRow->setSpacing(rowSpacing);
        // The empty widget takes position 0, where other rows have their label, so the button
        // starts at position 1.
        lastRow->addWidget(new QWidget);
        parentLayout->addWidget(record->rowWidget);
    }
    if (label)
        lastRow->addWidget(label);
    if (record->control)
        lastRow->addWidget(record->control);
    pool.append(record);
    return record;
}

void EQWidget::addFloatRows(EQControls* target, const QString& label, ProcParamI* parameter, int unit, int decimals,
                            QList<EQRowControl*>& pool, QWidget* parent)
{
    EQRowControl* control = spinControl(pool, rowsOfKind(target, EQRowControl::SpinBox), parent);
    float defaultValue = parameter->defaultValue().toFloat();
    float minimum = parameter->minimum().toFloat();
    float maximum = parameter->maximum().toFloat();
    // A stored-value display takes precedence over a range override, and the frequency default
    // below applies only to parameters that are not a PParam.
    if (PParam* tovra = parameter->toPParam()) {
        if (tovra->showsStoredValue()) {
            minimum = -std::numeric_limits<float>::infinity();
            maximum = std::numeric_limits<float>::infinity();
        } else if (tovra->sablink.rangeOverride) {
            minimum = tovra->sablink.rangeOverrideMin;
            maximum = tovra->sablink.rangeOverrideMax;
        }
    } else if (parameter->eqRole == ProcParamI::FrequencyRole && parameter->toQuembraParameter()) {
        const float low = std::log2(minimum);
        const float step = (std::log2(maximum) - low) / quembraBandSteps;
        // Spaces the defaults evenly in octaves. With a range of 1 to 131072, low is 0 and step is
        // 1, so index 0 gives 2 and index 3 gives 16. The minimum must be above zero for the
        // logarithm.
        defaultValue = std::exp2(low + float(parameter->eqKey.index() + 1) * step);
    }
    EQRow row(parameter->eqRole, label, parameter->id(), defaultValue, minimum, maximum, control, unit, decimals);
    takeFlags(row, parameter);
    target->addRow(row);
}

void EQWidget::addEnumRows(EQControls* target, const QString& label, ProcParamI* parameter,
                           const EQEnumSource& source, QList<EQRowControl*>& pool, QWidget* parent)
{
    EQRowControl* control = comboControl(source, pool, parent);
    // The values pass through float, which is exact for whole numbers up to 16777216.
    EQRow row(parameter->eqRole, label, parameter->id(), float(parameter->defaultValue().toUInt()),
              float(parameter->minimum().toUInt()), float(parameter->maximum().toUInt()), control, NoConversionUnit,
              0);
    takeFlags(row, parameter);
    target->addRow(row);
}

void EQWidget::addBoolRows(EQControls* target, const QString& label, ProcParamI* parameter, bool appendToLastRow,
                           int style, QList<EQRowControl*>& pool, QWidget* parent)
{
    EQRowControl* control =
        buttonControl(pool, rowsOfKind(target, EQRowControl::Button), parent, appendToLastRow, style, label);
    // The boolean is stored as a number, 1 for true and 0 for false, so it fits the same row type
    // as the other parameters.
    EQRow row(parameter->eqRole, label, parameter->id(), parameter->defaultValue().toBool() ? 1.0f : 0.0f, 0.0f,
              1.0f, control, NoConversionUnit, 2);
    takeFlags(row, parameter);
    target->addRow(row);
}

} // namespace zok::processor_ui
