/*
 * Builds the window for an EASE export and moves values between its widgets and the m_Dialog
 * fields of the export object. Widgets are looked up by object name, so the constructor has to
 * create each one before List or Edit asks for it. DoModal loads the fields, fills the lists and
 * runs the window; from then on UpdateData carries values in either direction, and the handlers
 * read the controls before they change a field. OnExport asks for a path, applies the fields to
 * the export object and writes the file unless the ranges are refused.
 */
#include "engine/dialogs/EaseDlg.h"

#include "engine/EaseFile.h"
#include "engine/EngineText.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int speakerNameEdit = 1039;
constexpr int manufacturerEdit = 1289;
// Range r (1 to 4) owns the control of each base plus r.
constexpr int lowerListBase = 1289;
// With r from 1 to 4 the numbers stay apart although lowerListBase equals manufacturerEdit: the
// lower lists take 1290 to 1293, the upper lists 1035 to 1038, the impedances 1276 to 1279 and the
// powers 1285 to 1288.
constexpr int upperListBase = 1034;
constexpr int impedanceBase = 1275;
constexpr int powerBase = 1284;
constexpr int rangeCountList = 1294;
constexpr int versionButtons[] = {6047, 6048, 6049};
constexpr int pathEdit = 6063;
constexpr int normaliseGroup = 6123;
constexpr int exportButton = 1122;
constexpr int closeButton = 1123;
const char* const rangesErrorText = "Selected frequency ranges error.";

QString EaseControlName(int control)
{
    return QStringLiteral("ctl%1").arg(control);
}

// Passes the extra arguments ahead of the parent, as in QGroupBox(title, parent), and sets the
// object name on which the lookups by control number depend.
template <class Widget, class... Arguments>
Widget* MakeEaseControl(QWidget* parent, int control, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(EaseControlName(control));
    return widget;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

}

CEaseDlg::CEaseDlg(CEaseFile& file, QWidget* parent)
    : QDialog(parent)
    , m_File(file)
    , m_Fields(file.m_Dialog)
{
    setWindowTitle(tr("EASE Export"));
    auto* layout = new QVBoxLayout(this);
    auto* names = new QFormLayout;
    names->addRow(tr("Loudspeaker"), MakeEaseControl<QLineEdit>(this, speakerNameEdit));
    names->addRow(tr("Manufacturer"), MakeEaseControl<QLineEdit>(this, manufacturerEdit));
    names->addRow(tr("Ranges"), MakeEaseControl<QComboBox>(this, rangeCountList));
    layout->addLayout(names);

    auto* ranges = new QGroupBox(tr("Frequency ranges"), this);
    auto* rangeRows = new QVBoxLayout(ranges);
    for (int r = 1; r <= EaseRangeCount; ++r) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("%1:").arg(r), ranges));
        row->addWidget(MakeEaseControl<QComboBox>(ranges, lowerListBase + r));
        row->addWidget(new QLabel(tr("to"), ranges));
        row->addWidget(MakeEaseControl<QComboBox>(ranges, upperListBase + r));
        row->addWidget(new QLabel(tr("Hz, ohms"), ranges));
        row->addWidget(MakeEaseControl<QLineEdit>(ranges, impedanceBase + r));
        row->addWidget(new QLabel(tr("max. W"), ranges));
        row->addWidget(MakeEaseControl<QLineEdit>(ranges, powerBase + r));
        rangeRows->addLayout(row);
    }
    layout->addWidget(ranges);

    auto* versions = new QGroupBox(tr("Format"), this);
    auto* versionRow = new QHBoxLayout(versions);
    const QString versionTexts[] = {tr("EASE 2.1"), tr("EASE 3.0"), tr("EASE 4.1")};
    for (int v = 0; v < 3; ++v) {
        m_pVersion[v] = MakeEaseControl<QRadioButton>(versions, versionButtons[v], versionTexts[v]);
        versionRow->addWidget(m_pVersion[v]);
        // clicked comes from a user's click and not from setChecked, so UpdateData can set the
        // buttons without running OnVersionChosen.
        connect(m_pVersion[v], &QRadioButton::clicked, this, [this, v] { OnVersionChosen(v); });
    }
    layout->addWidget(versions);

    auto* normalise = MakeEaseControl<QGroupBox>(this, normaliseGroup, tr("Attenuation relative to"));
    auto* normaliseRow = new QHBoxLayout(normalise);
    const QString normaliseTexts[] = {tr("On-axis level"), tr("Highest level of the band"),
        tr("Highest level of all bands")};
    for (int n = 0; n < 3; ++n) {
        // Radio buttons exclude each other among siblings; their own group box as parent keeps
        // this choice independent of the version buttons.
        m_pNormalise[n] = new QRadioButton(normaliseTexts[n], normalise);
        normaliseRow->addWidget(m_pNormalise[n]);
    }
    layout->addWidget(normalise);

    auto* output = new QFormLayout;
    output->addRow(tr("File"), MakeEaseControl<QLineEdit>(this, pathEdit));
    layout->addLayout(output);

    auto* buttons = new QHBoxLayout;
    m_pExport = MakeEaseControl<QPushButton>(this, exportButton, tr("Export"));
    auto* close = MakeEaseControl<QPushButton>(this, closeButton, tr("Close"));
    buttons->addStretch();
    buttons->addWidget(m_pExport);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_pExport, &QPushButton::clicked, this, &CEaseDlg::OnExport);
    connect(close, &QPushButton::clicked, this, &CEaseDlg::OnClose);
    // activated reports a user's choice only, so OnRangeCountChanged does not run while
    // OnInitDialog clears and refills this list.
    connect(List(rangeCountList), QOverload<int>::of(&QComboBox::activated), this, &CEaseDlg::OnRangeCountChanged);
}

QComboBox* CEaseDlg::List(int control) const
{
    return findChild<QComboBox*>(EaseControlName(control));
}

QLineEdit* CEaseDlg::Edit(int control) const
{
    return findChild<QLineEdit*>(EaseControlName(control));
}

int CEaseDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CEaseDlg::OnInitDialog()
{
    m_Fields.LoadFromFile(m_File);
    UpdateData(false);
    // Filling clears the lists and with them the selections UpdateData made. Each range therefore
    // opens spanning the first to the last band, and the count opens at one range, whatever the
    // fields hold; the fields take these selections over at the next UpdateData(true).
    for (int r = 1; r <= EaseRangeCount; ++r) {
        FillFrequencyList(lowerListBase + r);
        FillFrequencyList(upperListBase + r);
        List(lowerListBase + r)->setCurrentIndex(0);
        List(upperListBase + r)->setCurrentIndex(EaseBandCount - 1);
    }
    QComboBox* count = List(rangeCountList);
    count->clear();
    for (int n = 1; n <= EaseRangeCount; ++n)
        count->addItem(QString::number(n));
    count->setCurrentIndex(0);
    EnableRange(1, true);
    for (int r = 2; r <= EaseRangeCount; ++r)
        EnableRange(r, false);
}

// Ranges count from 0 in the fields and from 1 in the control numbers, hence r + 1 throughout. The
// C locale keeps the decimal point the same on every system, for reading and for showing.
void CEaseDlg::UpdateData(bool fromControls)
{
    const QLocale c = QLocale::c();
    if (fromControls) {
        m_Fields.m_strSpeakerName = Edit(speakerNameEdit)->text().toStdString();
        m_Fields.m_strManufacturer = Edit(manufacturerEdit)->text().toStdString();
        for (int r = 0; r < EaseRangeCount; ++r) {
            m_Fields.m_nRangeFrom[r] = List(lowerListBase + r + 1)->currentIndex();
            m_Fields.m_nRangeTo[r] = List(upperListBase + r + 1)->currentIndex();
            bool ok = false;
            // An entry that does not parse, an empty one included, leaves the field at its
            // previous value, which the next UpdateData(false) shows again. The power below
            // follows the same rule.
            const double impedance = c.toDouble(Edit(impedanceBase + r + 1)->text().trimmed(), &ok);
            if (ok)
                m_Fields.m_dRangeImpedance[r] = impedance;
            const int power = c.toInt(Edit(powerBase + r + 1)->text().trimmed(), &ok);
            if (ok)
                m_Fields.m_nRangeMaxPower[r] = power;
        }
        // This is the list index, one less than the number of ranges: choosing "3" stores 2.
        m_Fields.m_nRangeCount = List(rangeCountList)->currentIndex();
        for (int v = 0; v < 3; ++v) {
            if (m_pVersion[v]->isChecked())
                m_Fields.m_nVersion = v;
        }
        m_Fields.m_strPath = Edit(pathEdit)->text().toStdString();
        for (int n = 0; n < 3; ++n) {
            if (m_pNormalise[n]->isChecked())
                m_Fields.m_nNormalise = n;
        }
        return;
    }
    Edit(speakerNameEdit)->setText(Text(m_Fields.m_strSpeakerName));
    Edit(manufacturerEdit)->setText(Text(m_Fields.m_strManufacturer));
    for (int r = 0; r < EaseRangeCount; ++r) {
        List(lowerListBase + r + 1)->setCurrentIndex(m_Fields.m_nRangeFrom[r]);
        List(upperListBase + r + 1)->setCurrentIndex(m_Fields.m_nRangeTo[r]);
        Edit(impedanceBase + r + 1)->setText(c.toString(m_Fields.m_dRangeImpedance[r]));
        Edit(powerBase + r + 1)->setText(c.toString(m_Fields.m_nRangeMaxPower[r]));
    }
    List(rangeCountList)->setCurrentIndex(m_Fields.m_nRangeCount);
    for (int v = 0; v < 3; ++v)
        m_pVersion[v]->setChecked(m_Fields.m_nVersion == v);
    Edit(pathEdit)->setText(Text(m_Fields.m_strPath));
    for (int n = 0; n < 3; ++n)
        m_pNormalise[n]->setChecked(m_Fields.m_nNormalise == n);
}

void CEaseDlg::FillFrequencyList(int control)
{
    QComboBox* list = List(control);
    list->clear();
    // Item k stands for band k, which lets UpdateData store the list index as the band index. The
    // cast drops any fraction, so 31.5 would be listed as 31.
    for (int k = 0; k < EaseBandCount; ++k)
        list->addItem(Text(IntToCString(static_cast<int>(m_File.m_BandSweep.NominalFrequencyAt(k)))));
}

// Switches the two lists and two edits of one range, numbered from 1. Disabled controls keep their
// contents, and UpdateData(true) still reads them.
void CEaseDlg::EnableRange(int range, bool enable)
{
    for (int base : {lowerListBase, upperListBase, impedanceBase, powerBase}) {
        if (QWidget* control = findChild<QWidget*>(EaseControlName(base + range)))
            control->setEnabled(enable);
    }
}

void CEaseDlg::OnRangeCountChanged()
{
    UpdateData(true);
    // The stored count is an index, so 2 enables ranges 1 to 3 and disables range 4.
    for (int r = 1; r <= EaseRangeCount; ++r)
        EnableRange(r, r <= m_Fields.m_nRangeCount + 1);
}

// Reads the controls first because UpdateData(false) rewrites them all from the fields; text typed
// but not yet read would be lost otherwise.
void CEaseDlg::OnVersionChosen(int version)
{
    UpdateData(true);
    m_Fields.m_nVersion = version;
    UpdateData(false);
}

int CEaseDlg::ApplyToFile()
{
    UpdateData(true);
    return m_Fields.ApplyToFile(m_File);
}

void CEaseDlg::OnExport()
{
    UpdateData(true);
    // An empty path counts as no choice and ends the export; the fields keep what was just read
    // from the controls.
    const std::string path = m_Fields.BrowseOutputFile();
    if (path.empty())
        return;
    m_Fields.m_strPath = path;
    // The new path has to be in its edit before ApplyToFile, which reads the controls again and
    // would put the old path back into the field.
    UpdateData(false);
    // While this is set OnClose does nothing, so the Close button cannot end the dialog in the
    // middle of an export.
    m_Fields.m_bBusy = true;
    if (ApplyToFile() == CEaseDlgFields::rangesWrong) {
        showThemedMessageBox(QMessageBox::NoIcon, windowTitle(), tr(rangesErrorText), QMessageBox::Ok, this);
    } else {
        m_pExport->setEnabled(false);
        // Qt stacks override cursors, so this call needs exactly one matching
        // restoreOverrideCursor after the write.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_File.WriteFile();
        QApplication::restoreOverrideCursor();
        m_pExport->setEnabled(true);
    }
    m_Fields.m_bBusy = false;
}

// Rejecting makes DoModal return 0. Entries changed since the controls were last read do not reach
// the fields.
void CEaseDlg::OnClose()
{
    if (!m_Fields.m_bBusy)
        reject();
}
