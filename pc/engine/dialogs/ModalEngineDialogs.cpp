/*
 * Answers the engine's questions by running Qt dialogs and turning the outcome into Ok or Cancel,
 * a file name or a window. Where an Ask method copies a result out of its dialog, it does so only
 * on Ok, so a cancelled dialog leaves the caller's object as it was. AskBalloon, AskArray and
 * AskSource instead hand over the caller's fields and return the answer unchanged. The Make
 * methods return what they make and keep no pointer to it.
 */
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/dialogs/BalloonDlg.h"
#include "engine/dialogs/CurveEtxExportDlg.h"
#include "engine/dialogs/DirSourceDlg.h"
#include "engine/dialogs/DsaDlg.h"
#include "engine/dialogs/DynFilterDlg.h"
#include "engine/dialogs/EaseDlg.h"
#include "engine/dialogs/EditFormulaDlg.h"
#include "engine/dialogs/FilterDialogFactory.h"
#include "engine/dialogs/GetStringDlg.h"
#include "engine/dialogs/OptimizerDlg.h"
#include "engine/dialogs/PolarEtxExportDlg.h"
#include "engine/dialogs/TimeWndDlg.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

int ModalEngineDialogs::AskString(const QString& title, QString& text)
{
    CGetStringDlg dialog(title, text);
    if (dialog.DoModal() != Ok)
        return Cancel;
    text = dialog.m_strText;
    return Ok;
}

int ModalEngineDialogs::ShowWarning(const QString& text)
{
    const int answer =
        showThemedMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok, nullptr);
    return answer == QMessageBox::Ok ? Ok : Cancel;
}

int ModalEngineDialogs::ShowMessage(const QString& text)
{
    // The box has one button, so its answer is not looked at and the result is Ok in every case.
    showThemedMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, nullptr);
    return Ok;
}

void ModalEngineDialogs::ShowBusy(bool busy)
{
    // Qt stacks override cursors, so each call with true needs one with false before the normal
    // cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

int ModalEngineDialogs::AskCurveExport(CurveExport& request)
{
    CCurveEtxExportDlg dialog(request);
    if (dialog.DoModal() != Ok)
        return Cancel;
    request = dialog.m_Request;
    return Ok;
}

int ModalEngineDialogs::AskPolarExport(PolarExport& request)
{
    CPolarEtxExportDlg dialog;
    // Only the folder is carried into the dialog; on Ok the whole request is replaced by the
    // dialog's.
    dialog.SetFolder(request.folder);
    if (dialog.DoModal() != Ok)
        return Cancel;
    request = dialog.m_Request;
    return Ok;
}

int ModalEngineDialogs::AskBalloon(BalloonEdit& edit)
{
    SourceEdit& source = edit.source;
    return RunBalloonDialog(source.position, source.aim, source.rotation, edit.interpolation, source.formula,
        source.units);
}

int ModalEngineDialogs::AskArray(ArrayEdit& edit)
{
    CDsaDlg dialog;
    return dialog.EditArray(edit.loc, edit.aim, edit.rotation, edit.units, edit.beamMode, edit.beamwidth,
        edit.steeringAngle, edit.asymmetry, edit.focalDistance, edit.venuePoints, edit.clusterType, edit.clusterFile,
        edit.formula, edit.projection, edit.clusterChanged, edit.maxAllowableGain, edit.frequencyLimit);
}

int ModalEngineDialogs::AskFormula(const QString& title, FormulaEdit& edit)
{
    CEditFormulaDlg dialog(title, edit);
    if (dialog.DoModal() != Ok)
        return Cancel;
    edit = dialog.m_Edit;
    return Ok;
}

int ModalEngineDialogs::AskSource(SourceEdit& edit)
{
    return RunDirSourceDialog(edit.position, edit.aim, edit.rotation, edit.sourceType, edit.r0, edit.width,
        edit.height, edit.formula, edit.units);
}

void ModalEngineDialogs::RunEaseExport(CEaseFile& file)
{
    CEaseDlg dialog(file);
    dialog.DoModal();
}

QString ModalEngineDialogs::AskFileName(const FileRequest& request)
{
    QFileDialog dialog(request.parent);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening demands a file that exists, while saving also takes a new name, to which Qt adds the
    // default suffix if it has none.
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(request.extension);
    // A request without a description of its files asks without a filter list.
    if (!request.description.isEmpty()) {
        // The two-argument arg fills both places at once, so a "%2" inside the description is not
        // filled in: "Wave" and "wav" give "Wave Files (*.wav)".
        dialog.setNameFilters({QStringLiteral("%1 Files (*.%2)").arg(request.description, request.extension),
            QStringLiteral("All Files (*.*)")});
    }
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    // Set after the folder, so that a name with a full path, which brings its own folder,
    // prevails.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

FilterControlDialog* ModalEngineDialogs::MakeFilterDialog(CFilterCtrl& control, QWidget* parent)
{
    return MakeFilterControlDialog(control, parent);
}

EngineWindow* ModalEngineDialogs::MakeFilterEditor(XF_Filter& chain)
{
    return new CDynFilterDlg(chain);
}

OptimizerDialog* ModalEngineDialogs::MakeOptimizerDialog(XF_Optimizer& optimizer)
{
    return new COptimizerDlg(optimizer);
}

EngineWindow* ModalEngineDialogs::MakeTimeWindowDialog(XF_TWnd& curve)
{
    return new CTimeWndDlg(curve);
}

void ModalEngineDialogs::Install()
{
    // Made on the first call and kept until the process ends, so the installed pointer stays valid
    // and a second call installs the same object.
    static ModalEngineDialogs dialogs;
    EngineDialogs::Install(&dialogs);
}
