/*
 * Builds the station's window, restores its paths and port from the workspace settings and shows
 * results in text boxes. The constructor reads the settings, creates the widgets, fills them and
 * then starts the worker thread; the destructor stops that thread before the members go. Result
 * texts reach their boxes either through refreshResults(), which copies the status strings held as
 * members, or through the log methods, which write at once and let pending events run. The browse
 * slots update a path in the window or in a member and store it for the next start.
 */
#include "service/dialogs/QCWidgetQK5.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteVersions.h"
#include "gui/FileDialogs.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "service/dialogs/QCFilesDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zok {

namespace {

const QString qcWorkingDirKey = QStringLiteral("QK5_QC/workingDir");
const QString qcClioExeKey = QStringLiteral("QK5_QC/clioExePath");
// The placeholder takes the preset's number counted from 1, so presetFiles[0] is stored under
// "QK5_QC/preset1" and the last of the four under "QK5_QC/preset4".
const QString qcPresetKey = QStringLiteral("QK5_QC/preset%1");
const QString qcFactoryDefaultsKey = QStringLiteral("QK5_QC/factoryDefaults");
const QString qcUserDefaultsKey = QStringLiteral("QK5_QC/userDefaults");
const QString qcClioPortKey = QStringLiteral("QK5_QC/clioPort");
const QString qcDefaultClioExe = QStringLiteral("C:\\Program Files (x86)\\Audiomatica\\CLIO12\\clio.exe");
constexpr int qcWideButtonStretch = 2;

// The workspace's own settings object, not a copy: a value set through this reference is seen by
// other users of the workspace settings. The workspace settings must exist before the station is
// built, as the constructor already reads from them.
QSettings& qcSettings()
{
    return *WorkspaceSettings::instance()->settings;
}

// A key that was never stored gives an empty string, which the constructor takes as "not set" when
// it picks a default.
QString qcSetting(const QString& key)
{
    return qcSettings().value(key, QString()).toString();
}

QFont qcFixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

// The order matters: the settings are read into locals and members first, buildLayout() then
// creates the boxes, and only after that can the paths be written into them. The device may be
// null; refreshResults() checks for it.
QCWidgetQK5::QCWidgetQK5(QWidget* parent, DanteDevice* device)
    : QWidget(parent)
    , device(device)
    , delays(std::make_unique<QCClioDelays>())
{
    workerThread.setObjectName(QStringLiteral("workerThread"));
    // The thread is a member and not a heap object, so the destructor has to take this parent link
    // away again.
    workerThread.setParent(this);
    QString workingDir = qcSetting(qcWorkingDirKey);
    if (workingDir.isEmpty())
        workingDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString clioExe = qcSetting(qcClioExeKey);
    if (clioExe.isEmpty())
        clioExe = qcDefaultClioExe;
    for (size_t i = 0; i < presetFiles.size(); ++i)
        presetFiles[i] = qcSetting(qcPresetKey.arg(i + 1));
    factoryDefaultsFile = qcSetting(qcFactoryDefaultsKey);
    userDefaultsFile = qcSetting(qcUserDefaultsKey);
    // A stored port counts only if it converts to a number from 1 to 65535. With "abc", 0 or 70000
    // clioPort keeps its initial value, ExchangePort; the range check also has to come before the
    // cast, which would turn 70000 into 4464.
    bool portOk = false;
    const uint port = qcSettings().value(qcClioPortKey, int(ExchangePort)).toUInt(&portOk);
    if (portOk && port > 0 && port <= 0xFFFF)
        clioPort = quint16(port);

    buildLayout();
    workDirEdit->setText(workingDir);
    clioExeEdit->setText(clioExe);
    // Passing the restored path through the setter fills the box with its prompt, or with the
    // invalid-file note if the file has gone since it was stored.
    setFactoryDefaultsFile(factoryDefaultsFile);
    setUserDefaultsFile(userDefaultsFile);
    refreshResults();
    workerThread.start(QThread::InheritPriority);
}

QCWidgetQK5::~QCWidgetQK5()
{
    // quit() only asks the thread's event loop to end. wait() blocks until a job already running
    // has returned, so no job on this thread is still at work when the members are destroyed;
    // closing the station can take as long as that job.
    workerThread.quit();
    workerThread.wait();
    if (ampStatusTimer) {
        ampStatusTimer->stop();
        delete ampStatusTimer;
    }
    // The member goes before the widget's children would delete it.
    workerThread.setParent(nullptr);
}

QString QCWidgetQK5::workingDirectory() const
{
    // The separator of the platform's paths, so "<dir>/tcpresult.txt" names a file.
    const QString text = workDirEdit->text();
    // Either separator is accepted because the text may be typed by hand: "D:\qc\" comes back
    // unchanged, while "D:\qc" becomes "D:\qc/".
    if (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

// Adding the edit to the row's layout makes the row its parent in place of the station. The
// caller's member pointer stays valid, since the row itself is a child of the station.
QWidget* QCWidgetQK5::pathRow(const QString& label, QLineEdit* edit, const char* browseName,
                              void (QCWidgetQK5::*browse)())
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QToolButton(row);
    button->setObjectName(QLatin1String(browseName));
    button->setIcon(theme::icon(QStringLiteral("file-open")));
    connect(button, &QToolButton::clicked, this, browse);
    layout->addWidget(new QLabel(label, row));
    layout->addWidget(edit);
    layout->addWidget(button);
    return row;
}

// The box is only created here; the caller has to place it in a layout. The given text is the
// prompt shown until a result or a log line replaces it.
QTextEdit* QCWidgetQK5::resultBox(const char* name, const QString& text)
{
    auto* box = new QTextEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setFont(qcFixedFont());
    box->setPlainText(text);
    return box;
}

// Widgets are created with the station as parent, while the column and row layouts start without
// one and are owned once they are added to an outer layout. The member pointers set here stay null
// until this method has run, so nothing may write to a box earlier.
void QCWidgetQK5::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    clioExeEdit = new QLineEdit(this);
    clioExeEdit->setObjectName(QStringLiteral("clioExeEdit"));
    workDirEdit = new QLineEdit(this);
    workDirEdit->setObjectName(QStringLiteral("workDirEdit"));
    layout->addWidget(pathRow(QStringLiteral("CLIO Executable"), clioExeEdit, "clioExeBrowse",
                              &QCWidgetQK5::onClioExeClicked));
    layout->addWidget(pathRow(QStringLiteral("CLIO Working Directory"), workDirEdit, "workDirBrowse",
                              &QCWidgetQK5::onClioWorkDirClicked));

    // The push buttons share one slot, which tells them apart by object name. The name is
    // therefore part of the behaviour and must match the dispatch table, whereas the caption can
    // change freely.
    const auto button = [this](const char* text, const char* name) {
        auto* pushButton = new QPushButton(QLatin1String(text), this);
        pushButton->setObjectName(QLatin1String(name));
        connect(pushButton, &QPushButton::clicked, this, &QCWidgetQK5::handleButtonClicked);
        return pushButton;
    };
    // The push button goes through the shared slot, but the small browse button is connected
    // straight to its own. Only the push button has a stretch factor, so it takes the spare width
    // of the row.
    const auto buttonWithBrowse = [this, &button](const char* text, const char* name, const char* browseName,
                                                  void (QCWidgetQK5::*browse)()) {
        auto* row = new QHBoxLayout;
        row->addWidget(button(text, name), qcWideButtonStretch);
        auto* browseButton = new QToolButton(this);
        browseButton->setObjectName(QLatin1String(browseName));
        browseButton->setIcon(theme::icon(QStringLiteral("file-open")));
        connect(browseButton, &QToolButton::clicked, this, browse);
        row->addWidget(browseButton);
        return row;
    };
    const auto column = [] {
        auto* box = new QVBoxLayout;
        box->setAlignment(Qt::AlignTop);
        return box;
    };

    serialEdit = new QLineEdit(QStringLiteral("12345"), this);
    serialEdit->setObjectName(QStringLiteral("serialEdit"));
    serialEdit->setFont(qcFixedFont());
    versionsText = resultBox("versionsText", QStringLiteral("Please press \"Get Version Info\""));
    dantePortsText = resultBox("dantePortsText", QStringLiteral("Please press \"Test Dante Ports\""));
    snapshotText = resultBox("snapshotText", QStringLiteral("Please press \"Set Snapshot\""));
    soloChannelSpin = new QSpinBox(this);
    soloChannelSpin->setObjectName(QStringLiteral("soloChannelSpin"));
    // The spin box counts outputs from 1 across both bands: 6 is LF 6, 7 is HF 1 and 36 is HF 30.
    soloChannelSpin->setRange(1, OutputCount);
    muteStateLabel = new QLabel(QStringLiteral("All Unmuted"), this);
    muteStateLabel->setObjectName(QStringLiteral("muteStateLabel"));
    QVBoxLayout* first = column();
    first->addWidget(new QLabel(QStringLiteral("Serial Number"), this));
    first->addWidget(serialEdit);
    first->addWidget(new QLabel(QStringLiteral("Versions"), this));
    first->addWidget(button("Get Version Info", "version"));
    first->addWidget(versionsText);
    first->addWidget(button("Test Dante Ports", "test_Dante_ports"));
    first->addWidget(dantePortsText);
    first->addLayout(buttonWithBrowse("Set Snapshot", "set_snapshots", "snapshotsBrowse", &QCWidgetQK5::onDefineSnapsClicked));
    first->addWidget(snapshotText);
    auto* solo = new QHBoxLayout;
    solo->addWidget(soloChannelSpin);
    solo->addWidget(muteStateLabel);
    solo->addWidget(button("SoloChan", "solo"));
    first->addLayout(solo);
    first->addWidget(button("Unmute All", "unmute_all"));
    first->addWidget(button("CLIO Single Test", "clio_single_test"));

    // This box starts empty because the constructor fills it through setFactoryDefaultsFile()
    // right after the layout is built; userDefaultsText is filled the same way.
    factoryDefaultsText = resultBox("factoryDefaultsText", QString());
    irdaText = resultBox("irdaText", QStringLiteral("Press \"Test IRDA\""));
    ledText = resultBox("ledText", QStringLiteral("Press \"Test LED\""));
    uiTestText = resultBox("uiTestText", QStringLiteral("Press \"Test UI\" and follow instructions on the LCD screen"));
    ampStatusText = resultBox("ampStatusText", QStringLiteral("Press \"Test Amp Status\""));
    QVBoxLayout* second = column();
    second->addWidget(new QLabel(QStringLiteral("General"), this));
    second->addLayout(buttonWithBrowse("Set Msmt Defaults", "set_factory_defaults", "factoryDefaultsBrowse",
                                       &QCWidgetQK5::onDefineFactoryDefaultsClicked));
    second->addWidget(factoryDefaultsText);
    second->addWidget(button("Test IRDA", "test_Irda"));
    second->addWidget(irdaText);
    second->addWidget(button("Test LED", "test_LED"));
    second->addWidget(ledText);
    second->addWidget(button("Test UI", "test_UI"));
    second->addWidget(uiTestText);
    second->addWidget(button("Test Amp Status", "test_Amp"));
    second->addWidget(ampStatusText);

    clioSubAssemblyText = resultBox("clioSubAssemblyText", QStringLiteral("Press \"CLIO Sub-Assembly Test\""));
    clioSubRubText = resultBox("clioSubRubText", QStringLiteral("Press \"CLIO Sub-Assembly Buzz and Rub Test\""));
    clioFullText = resultBox("clioFullText", QStringLiteral("Press \"CLIO Full Test\""));
    clioFullRubText = resultBox("clioFullRubText", QStringLiteral("Press \"CLIO Full Buzz and Rub Test\""));
    userDefaultsText = resultBox("userDefaultsText", QString());
    clioConsoleText = resultBox("clioConsoleText", QString());
    QVBoxLayout* third = column();
    third->addWidget(new QLabel(QStringLiteral("Acoustic"), this));
    third->addWidget(button("CLIO Sub-Assembly Test", "clio_sub_assembly"));
    third->addWidget(clioSubAssemblyText);
    third->addWidget(button("CLIO Sub-Assembly Buzz and Rub Test", "clio_sub_rub"));
    third->addWidget(clioSubRubText);
    third->addWidget(button("CLIO Full Test", "clio_full_test"));
    third->addWidget(clioFullText);
    third->addWidget(button("CLIO Full Buzz and Rub Test", "clio_buzz_rub"));
    third->addWidget(clioFullRubText);
    third->addLayout(
        buttonWithBrowse("Set User Defaults", "set_user_defaults", "userDefaultsBrowse",
                         &QCWidgetQK5::onUserDefsFileClicked));
    third->addWidget(userDefaultsText);
    third->addWidget(button("Clear Logs", "clear_logs"));
    third->addWidget(clioConsoleText);
    third->addWidget(button("STOP CLIO", "clio_stop"));

    // Equal stretch factors share the width evenly among the three columns, whatever the length of
    // their button captions.
    auto* columns = new QHBoxLayout;
    columns->addLayout(first, 1);
    columns->addLayout(second, 1);
    columns->addLayout(third, 1);
    layout->addLayout(columns);
}

// Can be called at any time after buildLayout(). An empty member means that no result has arrived
// yet, and its box then keeps what it shows, so the call at construction leaves the prompts in
// place.
void QCWidgetQK5::refreshResults()
{
    if (!softwareInfo.isEmpty()) {
        // The two version records are optional on their own: without a device, or with one record
        // missing, that part reads "Not Available" and the rest is still shown.
        const DanteManfVersions* manf = device ? device->manfVersions() : nullptr;
        const DanteVersions* dante = device ? device->versions() : nullptr;
        const QString notAvailable = QStringLiteral("Not Available");
        versionsText->setPlainText(QStringLiteral("Governor Software Info\n") + softwareInfo + QStringLiteral("\n\n")
                                   + (manf ? manf->dumpText() : notAvailable) + QStringLiteral("\n\n")
                                   + (dante ? dante->dumpText() : notAvailable) + QStringLiteral("\n\n"));
    }
    // Each box is paired with the address of its status string. Once an upload status is set, it
    // replaces the file prompt that labelDefaultsFile() wrote into the same box.
    const std::pair<QTextEdit*, const QString*> boxes[] = {{irdaText, &irdaInfo},
                                                           {uiTestText, &uiTestResults},
                                                           {factoryDefaultsText, &factoryUploadStatus},
                                                           {userDefaultsText, &userUploadStatus},
                                                           {snapshotText, &snapshotStatus}};
    for (const auto& [box, text] : boxes)
        if (!text->isEmpty())
            box->setPlainText(*text);
}

// Shows which file the button will use and remembers it only if it exists. A missing or empty path
// leaves the stored setting alone, so the next start brings back the last path that was found.
void QCWidgetQK5::labelDefaultsFile(QTextEdit* box, const QString& key, const QString& buttonText,
                                    const QString& path)
{
    const QFileInfo file(path);
    if (!path.isEmpty() && file.exists()) {
        if (!key.isEmpty())
            qcSettings().setValue(key, path);
        // Only the file name is shown, behind a fixed "~/" that does not stand for the home
        // directory: "D:/qc/defs.txt" appears as "~/defs.txt". The two-argument arg() fills both
        // places in one pass, so a file name containing "%1" is not substituted again.
        box->setPlainText(QStringLiteral("Press \"%1\"\n~/%2").arg(buttonText, file.fileName()));
    } else {
        box->setPlainText(QStringLiteral("Press \"%1\"\n** Invalid File **").arg(buttonText));
    }
}

void QCWidgetQK5::setFactoryDefaultsFile(const QString& path)
{
    // The member takes the path even if the file does not exist; only the stored setting is held
    // back. The argument may be the member itself, as in the constructor, so the member must not
    // be cleared before this assignment.
    factoryDefaultsFile = path;
    labelDefaultsFile(factoryDefaultsText, qcFactoryDefaultsKey, QStringLiteral("Factory Defaults"), path);
}

void QCWidgetQK5::setUserDefaultsFile(const QString& path)
{
    userDefaultsFile = path;
    labelDefaultsFile(userDefaultsText, qcUserDefaultsKey, QStringLiteral("Set User Defaults"), path);
}

void QCWidgetQK5::writeLog(QTextEdit* box, const QString& text, bool append)
{
    if (append)
        box->append(text);
    else
        box->setPlainText(text);
    box->setFont(qcFixedFont());
    // Moves to the end after the text is in, because the scroll bar's maximum grows with the text;
    // the newest line stays in view.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    // Other slots of this widget can run inside this call. Code that logs must expect members such
    // as clioStopRequested to have changed when it returns, and should read them again.
    QApplication::processEvents();
}

// This method and the four after it differ only in their box. They share the signature of
// ResultWriter, so a pointer to one of them can tell a run where to write its results.
void QCWidgetQK5::logSubAssembly(const QString& text, bool append)
{
    writeLog(clioSubAssemblyText, text, append);
}

void QCWidgetQK5::logSubRub(const QString& text, bool append)
{
    writeLog(clioSubRubText, text, append);
}

void QCWidgetQK5::logFull(const QString& text, bool append)
{
    writeLog(clioFullText, text, append);
}

void QCWidgetQK5::logFullRub(const QString& text, bool append)
{
    writeLog(clioFullRubText, text, append);
}

void QCWidgetQK5::logConsole(const QString& text, bool append)
{
    writeLog(clioConsoleText, text, append);
}

void QCWidgetQK5::showQcMessage(const QString& text)
{
    showThemedMessageBox(QMessageBox::NoIcon, QStringLiteral("QK5 QC"), text, QMessageBox::Ok, this);
}

void QCWidgetQK5::onClioExeClicked()
{
    const QString file =
        getOpenFileName(this, tr("CLIO Executable"), clioExeEdit->text(), QStringLiteral("exe (*.exe)"));
    // An empty name leaves both the setting and the field as they were. Otherwise both are updated
    // together, so the field shows what the next start will restore; a path typed into the field
    // does not pass through here.
    if (file.isEmpty())
        return;
    qcSettings().setValue(qcClioExeKey, file);
    clioExeEdit->setText(file);
}

void QCWidgetQK5::onClioWorkDirClicked()
{
    const QString folder = getExistingDirectory(this, tr("CLIO Working Directory"), workDirEdit->text());
    if (folder.isEmpty())
        return;
    qcSettings().setValue(qcWorkingDirKey, folder);
    workDirEdit->setText(folder);
}

void QCWidgetQK5::onDefineSnapsClicked()
{
    QCFilesDialog dialog(tr("QC Preset Files"), workingDirectory(),
                         QStringList(presetFiles.begin(), presetFiles.end()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Each row goes into the member, even if it is empty or names no existing file, but only
    // existing files are stored. Clearing row 3 thus empties presetFiles[2] for this session,
    // while "QK5_QC/preset3" keeps its old path and returns at the next start.
    const QStringList paths = dialog.paths();
    for (int i = 0; i < int(presetFiles.size()) && i < paths.size(); ++i) {
        presetFiles[size_t(i)] = paths[i];
        if (!paths[i].isEmpty() && QFileInfo::exists(paths[i]))
            qcSettings().setValue(qcPresetKey.arg(i + 1), paths[i]);
    }
}

void QCWidgetQK5::onDefineFactoryDefaultsClicked()
{
    QCFilesDialog dialog(tr("Factory Defaults Filename"), workingDirectory(), {factoryDefaultsFile}, this);
    if (dialog.exec() == QDialog::Accepted)
        setFactoryDefaultsFile(dialog.paths().value(0));
}

void QCWidgetQK5::onUserDefsFileClicked()
{
    QCFilesDialog dialog(tr("User Defaults Filename"), workingDirectory(), {userDefaultsFile}, this);
    if (dialog.exec() == QDialog::Accepted)
        setUserDefaultsFile(dialog.paths().value(0));
}

} // namespace zok
