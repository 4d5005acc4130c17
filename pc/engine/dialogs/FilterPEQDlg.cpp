/*
 * Edits one parametric EQ band and keeps gain and Q tied together for the variable-Q passes. Each
 * field or spin handler reads the dialog into the control, changes the control, writes the result
 * back to the widgets and then notifies. GainFromQ and QFromGain do the coupling and leave other
 * types alone, so those handlers call them without checking the type.
 */
#include "engine/dialogs/FilterPEQDlg.h"

#include "engine/FilterPEQCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr double decibelsPerDecade = 20.0;

}

CFilterPEQDlg::CFilterPEQDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classPEQ, parent)
{
    Make<QLabel>(idLabel, 0, 0);
    Make<QComboBox>(idType, 0, 1, 1, 2);
    Label(tr("Freq (Hz)"), 1, 0);
    Make<QLineEdit>(idFrequency, 1, 1);
    Make<SpinButton>(idFrequencySpin, 1, 2);
    Label(tr("Gain (dB)"), 2, 0);
    Make<QLineEdit>(idGain, 2, 1);
    Make<SpinButton>(idGainSpin, 2, 2);
    Label(tr("Q"), 3, 0);
    Make<QLineEdit>(idQ, 3, 1);
    Make<SpinButton>(idQSpin, 3, 2);

    OnSelChange(idType, [this] { OnTypeChange(); });
    // Wraps a change to the control as a focus-loss handler. The change is captured by value
    // because the handler outlives this constructor.
    const auto edited = [this](auto change) {
        return [this, change] {
            if (auto* control = Ctrl<CFilterPEQCtrl>(); control && UpdateData(true)) {
                change(*control);
                UpdateData(false);
                control->NotifyChanged();
            }
        };
    };
    OnKillFocus(idGain, edited([](CFilterPEQCtrl& c) {
        // The typed gain is snapped first and the Q follows from it unsnapped; in the Q handler
        // below the roles are reversed.
        c.m_dBoostDB = c.m_sdBoost.SnapFrequency(c.m_dBoostDB);
        QFromGain(c);
    }));
    OnKillFocus(idFrequency, edited([](CFilterPEQCtrl& c) { c.m_dFHz = Snap(c.m_dFHz, c.m_sdFreq); }));
    OnKillFocus(idQ, edited([](CFilterPEQCtrl& c) {
        c.m_dQ = Snap(c.m_dQ, c.m_sdQ);
        GainFromQ(c);
    }));
    const auto stepped = [this](auto change) {
        return [this, change](int delta) {
            // Reading first keeps text typed in other fields, which writing the widgets back would
            // otherwise replace.
            if (auto* control = Ctrl<CFilterPEQCtrl>(); control && UpdateData(true)) {
                change(*control, delta);
                UpdateData(false);
                control->NotifyChanged();
            }
        };
    };
    OnSpin(idFrequencySpin, stepped([](CFilterPEQCtrl& c, int delta) { Step(c.m_dFHz, c.m_sdFreq, delta); }));
    OnSpin(idGainSpin, stepped([](CFilterPEQCtrl& c, int delta) {
        Step(c.m_dBoostDB, c.m_sdBoost, delta);
        QFromGain(c);
    }));
    OnSpin(idQSpin, stepped([](CFilterPEQCtrl& c, int delta) {
        Step(c.m_dQ, c.m_sdQ, delta);
        GainFromQ(c);
    }));
    // Filled here too, so that the dialog is sized for the longest type.
    FillTypes();
    FixSize();
}

bool CFilterPEQDlg::HasQ(int type)
{
    return type == CFilterPEQCtrl::Parametric || IsVarQ(type);
}

bool CFilterPEQDlg::IsVarQ(int type)
{
    return type == CFilterPEQCtrl::VarQHiPass || type == CFilterPEQCtrl::VarQLoPass;
}

void CFilterPEQDlg::GainFromQ(CFilterPEQCtrl& control)
{
    // A Q of 1 gives 0 dB and a Q of 2 about 6.02 dB. The Q must be above zero for the logarithm
    // to be finite.
    if (IsVarQ(control.m_nEQType))
        control.m_dBoostDB = decibelsPerDecade * std::log10(control.m_dQ);
}

void CFilterPEQDlg::QFromGain(CFilterPEQCtrl& control)
{
    // The inverse of GainFromQ: -6 dB gives 10^(-0.3), a Q of about 0.501.
    if (IsVarQ(control.m_nEQType))
        control.m_dQ = std::pow(10.0, control.m_dBoostDB / decibelsPerDecade);
}

void CFilterPEQDlg::FillTypes()
{
    auto* types = Item<QComboBox>(idType);
    types->blockSignals(true);
    types->clear();
    for (const char* name : PEQTypeNames)
        types->addItem(QString::fromLatin1(name));
    types->blockSignals(false);
}

void CFilterPEQDlg::OnInitDialog()
{
    FillTypes();
    if (auto* control = Ctrl<CFilterPEQCtrl>())
        SetText(idLabel, QString::asprintf("PEQ%i", control->m_nID));
    CFilterDlg::OnInitDialog();
}

void CFilterPEQDlg::showEvent(QShowEvent* event)
{
    CFilterDlg::showEvent(event);
    auto* control = Ctrl<CFilterPEQCtrl>();
    Enable(idQ, control && control->m_bActive && HasQ(control->m_nEQType));
}

void CFilterPEQDlg::OnTypeChange()
{
    auto* control = Ctrl<CFilterPEQCtrl>();
    if (!control || !UpdateData(true))
        return;
    Enable(idQ, HasQ(control->m_nEQType));
    if (IsVarQ(control->m_nEQType)) {
        // The coupling starts from the Q here, so a switch to a variable-Q pass keeps the Q and
        // replaces the gain.
        GainFromQ(*control);
        UpdateData(false);
    }
    control->NotifyChanged();
}

void CFilterPEQDlg::OnPaste()
{
    CFilterDlg::OnPaste();
    // A pasted band may be of another type, so the Q field and the gain are brought into line as
    // after a choice in the list.
    OnTypeChange();
}

void CFilterPEQDlg::DoDataExchange(DataExchange& dx)
{
    auto* control = Ctrl<CFilterPEQCtrl>();
    if (!control)
        return;
    dx.Index(idType, control->m_nEQType);
    dx.Number(idFrequency, control->m_dFHz);
    dx.Number(idGain, control->m_dBoostDB);
    dx.Number(idQ, control->m_dQ);
}
