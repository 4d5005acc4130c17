/*
 * Chooses a dialog class by the control's m_nDlgID, builds it as a child of parent and ties it to
 * the control. The dialog is returned without OnInitDialog having been called here.
 */
#include "engine/dialogs/FilterDialogFactory.h"

#include "engine/dialogs/FilterAirlossDlg.h"
#include "engine/dialogs/FilterAllpassDlg.h"
#include "engine/dialogs/FilterDelayDlg.h"
#include "engine/dialogs/FilterDynEQDlg.h"
#include "engine/dialogs/FilterGainDlg.h"
#include "engine/dialogs/FilterHPLPDlg.h"
#include "engine/dialogs/FilterInvertDlg.h"
#include "engine/dialogs/FilterLimiterDlg.h"
#include "engine/dialogs/FilterMuteDlg.h"
#include "engine/dialogs/FilterOnlineDlg.h"
#include "engine/dialogs/FilterPEQDlg.h"

FilterControlDialog* MakeFilterControlDialog(CFilterCtrl& control, QWidget* parent)
{
    // Held as the common base so that SetControl below serves every kind; a new kind needs a class
    // derived from CFilterDlg and a case of its own.
    CFilterDlg* dialog = nullptr;
    // The class number names the kind, as it names the dialog's template.
    switch (control.m_nDlgID) {
    case CFilterCtrl::classHPLP:
        dialog = new CFilterHPLPDlg(parent);
        break;
    case CFilterCtrl::classGain:
        dialog = new CFilterGainDlg(parent);
        break;
    case CFilterCtrl::classAirloss:
        dialog = new CFilterAirlossDlg(parent);
        break;
    case CFilterCtrl::classDelay:
        dialog = new CFilterDelayDlg(parent);
        break;
    case CFilterCtrl::classPEQ:
        dialog = new CFilterPEQDlg(parent);
        break;
    case CFilterCtrl::classLimiter:
        dialog = new CFilterLimiterDlg(parent);
        break;
    case CFilterCtrl::classMute:
        dialog = new CFilterMuteDlg(parent);
        break;
    case CFilterCtrl::classInvert:
        dialog = new CFilterInvertDlg(parent);
        break;
    case CFilterCtrl::classOnline:
        dialog = new CFilterOnlineDlg(parent);
        break;
    case CFilterCtrl::classDynamicEQ:
        dialog = new CFilterDynEQDlg(parent);
        break;
    case CFilterCtrl::classAllpass:
        dialog = new CFilterAllpassDlg(parent);
        break;
    // Callers must expect null here: an unlisted number builds nothing.
    default:
        return nullptr;
    }
    // Set after construction, so a dialog's constructor still finds m_pCtrl null and its handlers
    // have to look the control up when they run. The dialog keeps only the pointer, so the control
    // must stay alive while the dialog uses it.
    dialog->SetControl(&control);
    return dialog;
}
