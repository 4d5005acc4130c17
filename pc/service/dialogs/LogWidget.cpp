/*
 * Shows a device log as a table, newest record first, either fetched from a device at intervals or
 * read from a file. Both ways end in logReceived, which keeps the raw bytes in data, decodes them
 * record by record into decoded and then places all rows at once. The raw bytes are also what
 * exportLog writes and what a change of temperature unit decodes again. The column count comes
 * from the device's drivers, from an identity record in the log, or grows with the records of a
 * file.
 */
#include "service/dialogs/LogWidget.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "service/GovernorSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "gui/FileDialogs.h"
#include "gui/ThemedMessageBox.h"
#include "service/GetFileWorker.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace zok {

namespace {

enum : int {
    // The same byte value means different things by record type: -128 is a missing temperature in
    // one and a low impedance in the other. The last two entries are the bytes each channel takes
    // up in its record.
    MissingTemperature = -128,
    LowImpedance = -128,
    MutedImpedance = -127,
    ImpedanceBytes = 2,
    FaultBytes = 4
};

enum FaultBit : quint8 { AmpFaultBit = 0x01, AmpMuteBit = 0x08, TempFaultBit = 0x10, DspUnresponsiveBit = 0x40 };

const QColor faultBackground(255, 60, 60);
const QLatin1String temperatureLog("TemperatureLog.dat");

} // namespace

// The device form. The timer is only created here; showEvent starts it, so a widget that is never
// shown does not fetch by itself. A device without governor specifics gets the timestamp column
// alone.
LogWidget::LogWidget(QWidget* parent, DanteDevice* device, const QString& logName, QPushButton* fetchButton)
    : QTableWidget(parent), logName(logName), fetchButton(fetchButton), device(device)
{
    setUp();
    refreshTimer = new QTimer(this);
    refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    connect(refreshTimer, &QTimer::timeout, this, &LogWidget::getLog);
    if (fetchButton)
        connect(fetchButton, &QPushButton::clicked, this, &LogWidget::getLog);
    if (DanteDeviceSpecificsYub* specifics = governorSpecifics(device))
        setDriverColumns(specifics->driverCount(LowBand), specifics->driverCount(MidBand),
                         specifics->driverCount(HighBand));
    else
        setNumberedColumns(0);
    setRowCount(0);
}

// The file form has no timer, device or button, which is why other methods test refreshTimer and
// fetchButton for null. An empty path or a file that cannot be opened leaves the table empty.
LogWidget::LogWidget(QWidget* parent, const QString& path) : QTableWidget(parent), logName(path), growColumns(true)
{
    setUp();
    setNumberedColumns(FileFormColumns);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        logReceived(true, file.readAll());
}

void LogWidget::stopRefresh()
{
    if (refreshTimer)
        refreshTimer->stop();
}

void LogWidget::setUp()
{
    setObjectName(QStringLiteral("logWidget"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Remembers the unit the cells are shown in, so that changeListenerCallback can tell a unit
    // change from other settings changes.
    metric = isMetric();
    WorkspaceSettings::instance()->addChangeListener(this);
}

// Leaving the settings' listener list is essential: they would otherwise call a deleted widget at
// the next change.
LogWidget::~LogWidget()
{
    if (refreshTimer)
        refreshTimer->stop();
    stopWorker();
    WorkspaceSettings::instance()->removeChangeListener(this);
}

// The first show starts the timer and fetches at once, as the first timeout comes only after a
// full interval. Showing the widget again while the timer runs does not fetch again; after
// stopRefresh it does.
void LogWidget::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    if (!refreshTimer) {
        resizeColumnsToContents();
        return;
    }
    if (refreshTimer->isActive())
        return;
    refreshTimer->start(RefreshIntervalMs);
    getLog();
}

void LogWidget::getLog()
{
    if (fetchButton)
        fetchButton->setEnabled(false);
    // A finished job is released first, so that pending below is true only for a fetch still under
    // way. Timer and button both lead here, and this keeps them from starting two fetches.
    job.releaseFinished();
    // The button stays disabled until the pending fetch's result is in.
    if (!device || job.pending())
        return;
    clearContents();
    setRowCount(1);
    setItem(0, 0, new QTableWidgetItem(tr("Loading...")));
    // While the new log is on its way there is nothing to export, and exportLog says so.
    data.clear();
    auto* worker = new GetFileWorker(device, logName);
    // Queued, so that logReceived runs from this widget's event loop and not inside the worker's
    // emit.
    connect(worker, &GetFileWorker::success, this, &LogWidget::logReceived, Qt::QueuedConnection);
    job.start(worker, &GetFileWorker::getFile);
}

void LogWidget::stopWorker() { job.release(); }

// Replaces the table's content with the given log. It relies on decoded being empty at the start,
// which placeDecodedRows ensures at the end of each successful pass.
void LogWidget::logReceived(bool ok, const QByteArray& bytes)
{
    // On a unit change the argument is the member data itself; the local copy keeps the bytes
    // independent of it.
    const QByteArray received = bytes;
    clearContents();
    data = received;
    if (ok) {
        setRowCount(0);
        int position = 0;
        LogRecordHeader header;
        QByteArray payload;
        // The position is carried from one call to the next, and reading goes on until no further
        // record is found.
        while (readLogRecord(data, position, header, payload) != NoRecord)
            handleRecord(header, payload);
        placeDecodedRows();
    } else {
        // The message needs row 0 to exist. Clearing data afterwards keeps a failed log from being
        // exported.
        if (rowCount() == 0)
            setRowCount(1);
        setItem(0, 0, new QTableWidgetItem(tr("Failed to receive log file")));
        data.clear();
    }
    resizeColumnsToContents();
    if (fetchButton)
        fetchButton->setEnabled(true);
}

void LogWidget::setText(int column, const QString& text) { setCell(column, new QTableWidgetItem(text)); }

// Takes ownership of the item and puts it into the record decoded last. The row grows as needed:
// column 3 in an empty row makes four cells, the first three null. An item already in that place
// is deleted.
void LogWidget::setCell(int column, QTableWidgetItem* item)
{
    std::vector<QTableWidgetItem*>& row = decoded.back();
    if (size_t(column) >= row.size())
        row.resize(size_t(column) + 1, nullptr);
    delete row[size_t(column)];
    row[size_t(column)] = item;
}

// With three records, record 0, the oldest, lands in row 2 and record 2 in row 0.
void LogWidget::placeDecodedRows()
{
    // Filled once, newest first: inserting each row at the top would move every row
    // before it, which a long log cannot afford.
    const int rows = int(decoded.size());
    setRowCount(rows);
    for (int k = 0; k < rows; ++k) {
        std::vector<QTableWidgetItem*>& cells = decoded[size_t(k)];
        for (int column = 0; column < int(cells.size()); ++column) {
            // A later identity record can leave fewer columns than earlier records were decoded
            // for. The table takes ownership only of the cells it is given, so the surplus ones
            // are deleted here.
            if (column < QTableWidget::columnCount())
                setItem(rows - 1 - k, column, cells[size_t(column)]);
            else
                delete cells[size_t(column)];
        }
    }
    decoded.clear();
}

// An identity record changes the table's layout and adds no row; unknown types are skipped. The
// other types get a new row in decoded, which must exist before the show methods write their cells
// into it.
void LogWidget::handleRecord(const LogRecordHeader& header, const QByteArray& payload)
{
    QString startText;
    switch (header.type) {
    case GovernorStartRecord:
        startText = tr("Start up Gov");
        break;
    case DanteStartRecord:
        startText = tr("Start up Dived");
        break;
    case Dsp1StartRecord:
        startText = tr("Start up DSP1");
        break;
    case Dsp2StartRecord:
        startText = tr("Start up DSP2");
        break;
    case Dsp3StartRecord:
        startText = tr("Start up DSP3");
        break;
    case TemperatureRecord:
    case ImpedanceRecord:
    case FaultRecord:
        break;
    case IdentityRecord:
        applyIdentityRecord(payload);
        return;
    default:
        return;
    }
    decoded.emplace_back();
    if (header.type == TemperatureRecord)
        showTemperatures(payload);
    else if (header.type == ImpedanceRecord)
        showImpedances(payload);
    else if (header.type == FaultRecord)
        showFaults(payload);
    else if (dataColumns > 0)
        setText(1, startText);
    setText(0, QLocale().toString(header.time().toLocalTime(), QLocale::LongFormat));
}

// Gives the number of channels to show and widens the table first if it may grow. For 6 values and
// 4 data columns that is 6 while growColumns is set; otherwise the last 2 values are left out.
int LogWidget::channelsOf(int values)
{
    if (growColumns && values > dataColumns)
        setNumberedColumns(values);
    return qMin(values, dataColumns);
}

// One signed byte per channel, in degrees Celsius before conversion to the display unit; column 0
// belongs to the timestamp, so channel i goes to column i + 1.
void LogWidget::showTemperatures(const QByteArray& payload)
{
    const int channels = channelsOf(payload.size());
    for (int i = 0; i < channels; ++i) {
        const int value = qint8(payload[i]);
        setText(i + 1, value == MissingTemperature ? QStringLiteral("-")
                                              : QString::number(double(toDisplayTemperature(float(value))), 'g', 6)
                                                    + temperatureUnitText());
    }
}

void LogWidget::showImpedances(const QByteArray& payload)
{
    const int channels = channelsOf(payload.size() / ImpedanceBytes);
    for (int i = 0; i < channels; ++i) {
        // Only the second byte of each pair is read: a payload of 6 bytes gives 3 channels, taken
        // from bytes 1, 3 and 5.
        const int value = qint8(payload[ImpedanceBytes * i + 1]);
        setText(i + 1, value == LowImpedance     ? tr("Low")
                       : value == MutedImpedance ? tr("Muted")
                                                 : QString::number(value));
    }
}

void LogWidget::showFaults(const QByteArray& payload)
{
    const int channels = channelsOf(payload.size() / FaultBytes);
    for (int i = 0; i < channels; ++i) {
        // The first of a channel's four bytes holds the flags. 0x11 has two of them set and reads
        // "Amp Fault, Temp Fault"; a byte with none of the four known bits reads "Pass".
        const quint8 bits = quint8(payload[FaultBytes * i]);
        QStringList faults;
        if (bits & AmpFaultBit)
            faults << tr("Amp Fault");
        if (bits & AmpMuteBit)
            faults << tr("Amp Mute On");
        if (bits & TempFaultBit)
            faults << tr("Temp Fault");
        if (bits & DspUnresponsiveBit)
            faults << tr("DSP Unresponsive");
        auto* cell = new QTableWidgetItem(faults.isEmpty() ? tr("Pass") : faults.join(QStringLiteral(", ")));
        if (!faults.isEmpty())
            cell->setBackground(faultBackground);
        setCell(i + 1, cell);
    }
}

// Lays the table out for the device that the log names. A payload that cannot be read changes
// nothing; an unknown model still adds the name to the dialog's title but keeps the columns as
// they are.
void LogWidget::applyIdentityRecord(const QByteArray& payload)
{
    LogIdentity identity;
    if (!LogIdentity::read(payload, identity))
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
        // A re-decode of the same log names the device once.
        const QString suffix = QStringLiteral(" - ") + identity.name;
        if (!dialog->windowTitle().endsWith(suffix))
            dialog->setWindowTitle(dialog->windowTitle() + suffix);
    }
    std::unique_ptr<DanteDeviceSpecifics> specifics(findPrototype(identity.manufacturerId, identity.modelId));
    if (!specifics)
        return;
    if (auto* yub = dynamic_cast<DanteDeviceSpecificsYub*>(specifics.get()))
        setDriverColumns(yub->driverCount(LowBand), yub->driverCount(MidBand), yub->driverCount(HighBand));
    else
        setNumberedColumns(0);
    specifics->setParent(nullptr);
    // The device's driver count is now authoritative, so longer records no longer widen the table.
    growColumns = false;
}

// The count leaves out the timestamp column, so 4 data columns make 5 in the table. An unchanged
// count returns early and keeps the present labels.
void LogWidget::setNumberedColumns(int count)
{
    if (count == dataColumns)
        return;
    dataColumns = count;
    setColumnCount(count + 1);
    QStringList labels{tr("Timestamp")};
    for (int i = 1; i <= count; ++i)
        labels << QStringLiteral("%1").arg(i);
    setHorizontalHeaderLabels(labels);
}

// The labels are set even if the total stays the same, because 2+1+1 and 1+1+2 drivers both make 4
// columns but need different headings.
void LogWidget::setDriverColumns(int lf, int mf, int hf)
{
    setNumberedColumns(lf + mf + hf);
    setHorizontalHeaderLabels(QStringList{tr("Timestamp")} + driverLabels(lf + mf + hf, lf, mf));
}

void LogWidget::exportLog()
{
    if (data.isEmpty()) {
        showThemedMessageBox(QMessageBox::Warning, tr("No Logs"),
                             tr("You cannot export the log file because nothing was loaded."), QMessageBox::Ok, this);
        return;
    }
    const QString path = getSaveFileName(this, tr("Export Log File"), QString(),
                                         tr("ZOK Log File(*.zoklog);;All Files (*.*)"));
    if (path.isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so a failure before that leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The identity record goes in front of the raw log, so that on import applyIdentityRecord can
    // set the columns before the records that follow are decoded.
    if (DanteDeviceSpecificsYub* specifics = governorSpecifics(device)) {
        const LogIdentity identity{specifics->manufacturerId64(), specifics->modelId64(), device->name()};
        file.write(identity.record(QDateTime::currentDateTimeUtc()));
    }
    file.write(data);
    file.commit();
}

void LogWidget::importLog()
{
    const QString path = getOpenFileName(this, tr("Import Log File"), QString(),
                                         tr("ZOK Log Files (*.zoklog);;All Files (*.*)"));
    // A cancelled prompt keeps the log that is shown.
    if (path.isEmpty())
        return;
    QFile file(path);
    // An unreadable file is treated like a failed fetch: the message appears and the previous log
    // is dropped.
    if (!file.open(QIODevice::ReadOnly)) {
        logReceived(false, QByteArray());
        return;
    }
    logReceived(true, file.readAll());
}

void LogWidget::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl+C acts; every other key is taken without effect.
    event->accept();
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier)
        copySelection();
}

// Copies the selection as tab-separated text with a heading line taken from the cells of its first
// row. Two rows of two columns give three lines of two fields each, separated by CR LF.
void LogWidget::copySelection() const
{
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return;
    const auto header = [this](const QModelIndex& cell) {
        return model()->headerData(cell.column(), Qt::Horizontal).toString();
    };
    QString text = header(cells.front());
    for (int i = 1; i < cells.size() && cells[i].row() == cells[i - 1].row(); ++i)
        text += QLatin1Char('\t') + header(cells[i]);
    text += QLatin1String("\r\n");
    text += cells.front().data().toString();
    for (int i = 1; i < cells.size(); ++i) {
        text += cells[i].row() == cells[i - 1].row() ? QStringLiteral("\t") : QStringLiteral("\r\n");
        text += cells[i].data().toString();
    }
    QApplication::clipboard()->setText(text);
}

// Only the temperature log shows a unit. Its cells hold finished text, so a new unit means
// decoding the kept bytes again, without another fetch.
void LogWidget::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance() || logName != temperatureLog)
        return;
    const bool now = isMetric();
    if (now == metric)
        return;
    // Has to be updated before decoding, so that the next settings change is compared with the
    // unit now shown.
    metric = now;
    logReceived(true, data);
}

} // namespace zok
