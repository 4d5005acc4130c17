/*
 * Builds one grid row per input of a Tovra processor and ties each row to a record that caches
 * parameter ids and values. Edits run from a widget's signal through the sender's row to its
 * record, then on to setChannelParam(). Changes from the processor arrive in the record's
 * valueChanged(), which updates the cache first and then the widgets with their signals blocked,
 * so they are not sent back. The source type decides which trim the shared spin box shows and
 * whether the Dante box is usable. Records must outlive their subscriptions, which the destructor
 * releases.
 */
#include "panels/ProcessorInputDialogTovra.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ProcEnumI.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "panels/DanteSelector.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

namespace zok::processor_ui {

namespace {

const char* const tovraInputDanteIdName = "MervokDanteID";
const char* const tovraInputFalloverSuffix = "PhysicalInputAutoFallover";
const char* const tovraInputSourceTypeSuffix = "PhysicalInputSourceType";
const char* const tovraInputAesTrimSuffix = "PhysicalInputAESTrim";
const char* const tovraInputDanteTrimSuffix = "PhysicalInputDanteTrim";
// The two sample texts are only measured, to size the trim box and the Dante box.
const char* const tovraInputTrimSample = "999999.999 dB";
const char* const tovraInputDanteSample = "ZOK-LOSK-888888 => TX LOSK MAIN";
constexpr double tovraInputDanteWidthFactor = 1.5;
// A Tovra device has four inputs.
constexpr int tovraInputRows = 4;

PParam* tovraInputParam(TovraChanMap* map, const char* suffix)
{
    const auto found = map->findParamObjectBySuffix(QLatin1String(suffix));
    // The pointer refers to the entry inside the channel map, so it is borrowed and must not be
    // deleted. Null means that this input lacks the parameter.
    return found == map->params().end() ? nullptr : &found->second;
}

} // namespace

namespace inp_dlg {

void ChanData::valueChanged(int parameterId, const QVariant& value)
{
    const int row = index + 1;
    if (parameterId == falloverId) {
        fallover = value.toInt();
        auto* combo = qobject_cast<QComboBox*>(dialog->widgetAt(row, ProcessorInputDialogTovra::FalloverColumn));
        // Without the blocker the selection would run onFalloverGUIChanged() and write the
        // received value straight back. QSignalBlocker accepts a null combo, and so does the
        // selection below.
        const QSignalBlocker blocker(combo);
        dialog->selectComboAt(row, ProcessorInputDialogTovra::FalloverColumn, fallover);
    } else if (parameterId == sourceTypeId) {
        // Cached before refreshRow(), which picks the trim and the Dante box state from it. If the
        // combo does not offer the value, its selection stays while the record still takes the new
        // one.
        sourceType = value.toInt();
        auto* combo = qobject_cast<QComboBox*>(dialog->widgetAt(row, ProcessorInputDialogTovra::SourceTypeColumn));
        const QSignalBlocker blocker(combo);
        dialog->selectComboAt(row, ProcessorInputDialogTovra::SourceTypeColumn, sourceType);
        dialog->refreshRow(row);
    } else if (parameterId == aesTrimId) {
        // A trim may arrive while another source is selected; it is stored all the same, and
        // refreshRow() shows only the trim of the active source.
        aesTrim = value.toDouble();
        dialog->refreshRow(row);
    } else if (parameterId == danteTrimId) {
        danteTrim = value.toDouble();
        dialog->refreshRow(row);
    }
}

} // namespace inp_dlg

ProcessorInputDialogTovra::ProcessorInputDialogTovra(TovraProcessor* tovra, QWidget* parent)
    : ProcessorInputDialog(parent)
    , processor(tovra)
{
    auto* cells = new QGridLayout;
    TovraParamMap* parameters = tovra ? tovra->paramMap() : nullptr;
    int danteIdParam = -1;
    // The id found here only proves that the parameter exists. If it is missing or the device is
    // offline, no name is set now, and deviceChanged() can supply one later.
    if (parameters && parameters->findParamId(&danteIdParam, QLatin1String(tovraInputDanteIdName), 0, 0)
        && tovra->onlineDevice())
        setDanteDeviceName(tovra->onlineDevice()->danteId());
    // Amplifier models carry their own amplifier stage and protect their drivers:
    // their second input pair cannot take AES3.
    const bool driverProtect = tovra && tovra->isAmplifier();
    // The layout must be installed before the first row is added, because addInputRow() reaches it
    // through grid() and uses it without a null check.
    setLayout(cells);
    for (int i = 0; parameters && i < parameters->inputCount(); ++i)
        addInputRow(parameters->input(i), !(driverProtect && i >= 2));

    const bool danteOn = danteAvailable();
    // Rows that do not exist return no box and are skipped. The refresh that follows must come
    // second, as it disables the box again on rows whose source is not Dante.
    for (int row = 1; row <= tovraInputRows; ++row)
        if (DanteCxnWidget* box = danteConnectionWidget(row))
            box->setEnabled(danteOn);
    for (int row = 1; row <= tovraInputRows && row <= int(rows.size()); ++row)
        refreshRow(row);
    // Up to this point a connection change is only recorded; from here on it is also sent as a
    // subscription.
    building = false;
    // Registered last, so a callback finds the rows complete.
    OnlineDeviceManager::instance()->addListener(this);
}

ProcessorInputDialogTovra::~ProcessorInputDialogTovra()
{
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    // The parameter map was given raw record pointers, and the records are destroyed right after
    // this body, so they have to be released first.
    if (processor && processor->paramMap())
        for (const auto& record : rows)
            processor->paramMap()->releaseListener(record.get());
}

bool ProcessorInputDialogTovra::danteAvailable() const
{
    return !danteDeviceName().isEmpty() && processor && processor->networkDevice()
           && processor->networkDevice()->hasDevice();
}

void ProcessorInputDialogTovra::addInputRow(TovraChanMap* map, bool aesAllowed)
{
    QGridLayout* cells = grid();
    // The first input also writes the header row, so a processor without inputs gets no header.
    if (rows.empty()) {
        const QStringList headers{tr("Input"), tr("Fallover"), tr("Source Type"), tr("Trim"), tr("Dante Source")};
        for (int column = 0; column < headers.size(); ++column)
            cells->addWidget(newSizedLabel(headers[column], column == DanteColumn ? QSizePolicy::MinimumExpanding
                                                                                    : QSizePolicy::Minimum),
                             0, column);
    }
    // Taken before the record is added: the first input gets row 1 and index 0.
    const int n = int(rows.size()) + 1;
    auto record = std::make_unique<inp_dlg::ChanData>(this, int(rows.size()));
    // Stays valid after the move and when the vector grows, since only the owning pointer moves,
    // not the record. The subscriptions below depend on that.
    inp_dlg::ChanData* data = record.get();
    rows.push_back(std::move(record));

    QLabel* number = newSizedLabel(QString::number(n), QSizePolicy::Minimum);
    number->setAlignment(Qt::AlignCenter);
    cells->addWidget(number, n, NumberColumn);

    QComboBox* fallover = buildEnumCombo(map, tovraInputFalloverSuffix, &data->falloverId, &data->fallover, data);
    QComboBox* sourceType =
        buildEnumCombo(map, tovraInputSourceTypeSuffix, &data->sourceTypeId, &data->sourceType, data);
    if (sourceType) {
        // The numeric source types are learned from the item labels and kept for the whole dialog.
        // The AES value is noted even where the entry is then dropped, so comparisons with it
        // still work.
        int blockedAes = -1;
        for (int i = 0; i < sourceType->count(); ++i) {
            const QString text = sourceType->itemText(i);
            const int value = sourceType->itemData(i).toInt();
            if (text.startsWith(QLatin1String("Analog"))) {
                analogType = value;
            } else if (text.startsWith(QLatin1String("AES"))) {
                aesType = value;
                if (!aesAllowed)
                    blockedAes = i;
            } else if (text.startsWith(QLatin1String("Dante"))) {
                danteType = value;
            }
        }
        // Removed after the loop, as removing an item during the scan would shift the indexes
        // behind it. The combo is not connected yet, so no slot runs.
        if (blockedAes >= 0)
            sourceType->removeItem(blockedAes);
    }

    QDoubleSpinBox* trim = nullptr;
    // The spin box exists only if the input has an AES trim; a Dante trim shares that box and
    // creates none of its own.
    if (PParam* aes = tovraInputParam(map, tovraInputAesTrimSuffix)) {
        // The limits come from the first input and serve every row.
        if (n == 1) {
            aesTrimMin = aes->minimum().toDouble();
            aesTrimMax = aes->maximum().toDouble();
        }
        trim = new QDoubleSpinBox;
        trim->setRange(aesTrimMin, aesTrimMax);
        trim->setSuffix(QStringLiteral(" dB"));
        // A fixed width keeps the column steady when the source type changes the range or the
        // value.
        trim->setFixedWidth(QFontMetrics(trim->font()).horizontalAdvance(QLatin1String(tovraInputTrimSample)));
        data->aesTrimId = aes->id();
        data->aesTrim = aes->value().toDouble();
        map->requestSubscription(data->aesTrimId, data, true);
    }
    if (PParam* dante = tovraInputParam(map, tovraInputDanteTrimSuffix)) {
        if (n == 1) {
            danteTrimMin = dante->minimum().toDouble();
            danteTrimMax = dante->maximum().toDouble();
        }
        data->danteTrimId = dante->id();
        data->danteTrim = dante->value().toDouble();
        map->requestSubscription(data->danteTrimId, data, true);
    }

    auto* box = new DanteCxnWidget;
    box->onDanteChanged(0, QString(), QString());
    box->setMinimumWidth(
        int(tovraInputDanteWidthFactor * QFontMetrics(box->font()).horizontalAdvance(QLatin1String(tovraInputDanteSample))));

    for (QWidget* widget : std::initializer_list<QWidget*>{fallover, sourceType, trim}) {
        if (widget)
            widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    box->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    if (fallover)
        cells->addWidget(fallover, n, FalloverColumn);
    if (sourceType)
        cells->addWidget(sourceType, n, SourceTypeColumn);
    if (trim) {
        cells->addWidget(trim, n, TrimColumn);
        // Sets the range, value and enabled state before the signal is connected, so loading the
        // box does not count as an edit.
        showTrim(trim, *data);
    }
    cells->addWidget(box, n, DanteColumn);

    // Connected only once the widgets hold their first values and sit in the grid: the slots find
    // their record by the sender's grid position.
    if (fallover)
        connect(fallover, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ProcessorInputDialogTovra::onFalloverGUIChanged);
    if (sourceType)
        connect(sourceType, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ProcessorInputDialogTovra::onSourceTypeGUIChanged);
    if (trim)
        connect(trim, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &ProcessorInputDialogTovra::onTrimGUIChanged);
    connect(box, &DanteCxnWidget::danteConnectionChanged, this, &ProcessorInputDialogTovra::onDanteConnectionChanged);
}

QComboBox* ProcessorInputDialogTovra::buildEnumCombo(TovraChanMap* map, const char* name, int* id, int* value,
                                                    inp_dlg::ChanData* record)
{
    PParam* parameter = tovraInputParam(map, name);
    // The caller's id and value stay untouched here, and the row simply has no such control.
    if (!parameter)
        return nullptr;
    auto* combo = new QComboBox;
    const int minimum = parameter->minimum().toInt();
    const int maximum = parameter->maximum().toInt();
    if (ProcEnumI* enumeration = parameter->enumeration()) {
        for (int i = 0; i < enumeration->count(); ++i) {
            const ProcEnumI::Item item = enumeration->item(i);
            // Both limits are included: with a range of 0 to 2, an item of value 3 is not offered.
            if (item.value >= minimum && item.value <= maximum)
                combo->addItem(item.label, int(item.value));
        }
    }
    *id = parameter->id();
    *value = parameter->value().toInt();
    // A value the combo does not offer is cached as 0, while the combo keeps whatever item it had.
    // That is also the result without an enumeration, as the combo is then empty.
    if (!selectComboByData(combo, *value))
        *value = 0;
    // Subscribed after the id is stored, because valueChanged() recognises its parameter by
    // comparing with that id.
    map->requestSubscription(*id, record, true);
    return combo;
}

QDoubleSpinBox* ProcessorInputDialogTovra::trimBox(int row) const
{
    return qobject_cast<QDoubleSpinBox*>(widgetAt(row, TrimColumn));
}

DanteCxnWidget* ProcessorInputDialogTovra::danteConnectionWidget(int row)
{
    return qobject_cast<DanteCxnWidget*>(widgetAt(row, DanteColumn));
}

QComboBox* ProcessorInputDialogTovra::sourceCombo(int row)
{
    // This is the same cell as the connection box, so listedSourceCombo() filters it out and
    // device names are not inserted into it.
    return qobject_cast<QComboBox*>(widgetAt(row, DanteColumn));
}

int ProcessorInputDialogTovra::inputSource(int input)
{
    return input >= 0 && input < int(rows.size()) ? rows[size_t(input)]->sourceType : -1;
}

bool ProcessorInputDialogTovra::setChannelParam(int input, int paramId, const QVariant& value)
{
    // A parameter the input lacks has no control that could change it.
    if (!processor || paramId < 0)
        return false;
    // The input's own channel map comes first; the processor-wide call is used only when there is
    // no map for that input.
    if (TovraChanMap* map = processor->chanMapForKey(AudioChannelInfo::input(input)))
        return map->setParam(paramId, value, ParamManagerI::FromProgram, false);
    return processor->setParamAnywhere(paramId, value, ParamManagerI::FromProgram, false);
}

void ProcessorInputDialogTovra::showTrim(QDoubleSpinBox* trim, const inp_dlg::ChanData& record)
{
    if (!trim)
        return;
    // Loading the box is no edit: nothing goes to the device.
    const QSignalBlocker blocker(trim);
    if (record.sourceType == danteType) {
        trim->setEnabled(true);
        // The range goes before the value because the spin box clamps to its current range: with a
        // maximum still at 10, a trim of 15 would be cut to 10. Changing the range can itself
        // alter the value, which is why the signals are already blocked.
        trim->setRange(danteTrimMin, danteTrimMax);
        trim->setValue(record.danteTrim);
    } else if (record.sourceType == aesType) {
        trim->setEnabled(true);
        trim->setRange(aesTrimMin, aesTrimMax);
        trim->setValue(record.aesTrim);
    } else {
        // Other sources have no trim to edit; the cached trims stay in the record and return with
        // their source type.
        trim->setEnabled(false);
        trim->setValue(0.0);
    }
}

void ProcessorInputDialogTovra::refreshRow(int n)
{
    // The row number is 1-based, so row 3 uses record 2. The header and rows past the last input
    // are ignored.
    if (n < 1 || n > int(rows.size()))
        return;
    inp_dlg::ChanData& record = *rows[size_t(n - 1)];
    showTrim(trimBox(n), record);
    DanteCxnWidget* box = danteConnectionWidget(n);
    if (record.sourceType == danteType) {
        // Read again on each refresh, so the box shows the current subscription rather than the
        // strings cached earlier.
        getDanteRxSubscription(n - 1, record.danteFirst, record.danteSecond);
        if (box) {
            box->setEnabled(danteAvailable());
            box->onDanteChanged(0, record.danteFirst, record.danteSecond);
        }
    } else if (box) {
        box->setEnabled(false);
        // Only the shown text is cleared; the connection strings stay in the record.
        box->setItemText(0, QString());
    }
}

void ProcessorInputDialogTovra::deviceChanged(OnlineDevice* device)
{
    if (!processor || !processor->networkDevice() || !device)
        return;
    // Events come for other devices too, so the name decides whether this one belongs to the
    // processor.
    if (device->deviceName().toStdString() != processor->networkDevice()->name())
        return;
    // Read before the name is replaced. Only the change from no name to a name restarts the Dante
    // rows; later calls just store the new name.
    const bool wasEmpty = danteDeviceName().isEmpty();
    setDanteDeviceName(device->danteId());
    if (wasEmpty)
        danteStarted();
}

inp_dlg::ChanData* ProcessorInputDialogTovra::senderRecord(int column, int* row)
{
    *row = rowOfWidget(qobject_cast<QWidget*>(sender()), column);
    // sender() is set only while a slot runs for a signal, so this is for slots alone. A widget
    // not found in the column gives row -1 and a null record.
    if (*row < 1 || *row > int(rows.size()))
        return nullptr;
    return rows[size_t(*row - 1)].get();
}

void ProcessorInputDialogTovra::onFalloverGUIChanged(int index)
{
    int row = 0;
    inp_dlg::ChanData* record = senderRecord(FalloverColumn, &row);
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!record || !combo)
        return;
    // No other cell depends on the fallover, so the row needs no refresh.
    record->fallover = combo->itemData(index).toInt();
    setChannelParam(record->index, record->falloverId, record->fallover);
}

void ProcessorInputDialogTovra::onSourceTypeGUIChanged(int index)
{
    int row = 0;
    inp_dlg::ChanData* record = senderRecord(SourceTypeColumn, &row);
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!record || !combo)
        return;
    const int value = combo->itemData(index).toInt();
    // Also ends the work when the selected entry carries the value already cached, so nothing is
    // sent twice.
    if (value == record->sourceType)
        return;
    record->sourceType = value;
    // AES3 inputs work in pairs: 1 with 2, 3 with 4.
    const int partnerRow = ((row - 1) ^ 1) + 1;
    if (auto* partner = qobject_cast<QComboBox*>(widgetAt(partnerRow, SourceTypeColumn))) {
        // AES pulls the partner along; Analog does so only if the partner is on AES; Dante changes
        // this row alone. Setting the partner runs this slot for its row, which saves and sends
        // its value; the call back finds this combo already at that index and emits nothing. The
        // index is reused as it is, so both combos of a pair must list the same items in the same
        // order.
        if (value == aesType || (value == analogType && partner->currentData().toInt() == aesType))
            partner->setCurrentIndex(index);
    }
    refreshRow(row);
    setChannelParam(record->index, record->sourceTypeId, value);
}

void ProcessorInputDialogTovra::onTrimGUIChanged(double value)
{
    int row = 0;
    inp_dlg::ChanData* record = senderRecord(TrimColumn, &row);
    if (!record)
        return;
    int id = -1;
    // One box edits both trims, so the cached source type decides which value and parameter the
    // number belongs to.
    if (record->sourceType == danteType) {
        record->danteTrim = value;
        id = record->danteTrimId;
    } else if (record->sourceType == aesType) {
        record->aesTrim = value;
        id = record->aesTrimId;
    } else {
        return;
    }
    setChannelParam(record->index, id, value);
}

void ProcessorInputDialogTovra::onDanteConnectionChanged(const QString& first, const QString& second)
{
    int row = 0;
    inp_dlg::ChanData* record = senderRecord(DanteColumn, &row);
    if (!record)
        return;
    // Stored even while the dialog is being built; the check below holds back only the
    // subscription.
    record->danteFirst = first;
    record->danteSecond = second;
    if (!building)
        setDanteRxSubscription(danteDeviceName(), record->index, first, second);
}

} // namespace zok::processor_ui
