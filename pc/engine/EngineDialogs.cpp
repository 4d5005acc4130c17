/*
 * Holds the single program-wide pointer to the installed dialogs and the default answers for
 * questions an implementation does not override. The defaults cancel, return null or an empty
 * path, or do nothing.
 */
#include "engine/EngineDialogs.h"

namespace {

EngineDialogs* installedDialogs = nullptr;

}

EngineDialogs* EngineDialogs::Installed()
{
    return installedDialogs;
}

void EngineDialogs::Install(EngineDialogs* dialogs)
{
    // The previous object is not deleted and the new one is not owned, so whoever installs it must
    // keep it alive until it is replaced or null is installed.
    installedDialogs = dialogs;
}

int EngineDialogs::AskFormula(const QString&, FormulaEdit&)
{
    return Cancel;
}

QString EngineDialogs::AskFileName(const FileRequest&)
{
    return QString();
}

int EngineDialogs::AskSource(SourceEdit&)
{
    return Cancel;
}

int EngineDialogs::ShowMessage(const QString&)
{
    return Cancel;
}

void EngineDialogs::ShowBusy(bool)
{
}

int EngineDialogs::AskCurveExport(CurveExport&)
{
    return Cancel;
}

int EngineDialogs::AskPolarExport(PolarExport&)
{
    return Cancel;
}

int EngineDialogs::AskBalloon(BalloonEdit&)
{
    return Cancel;
}

int EngineDialogs::AskArray(ArrayEdit&)
{
    return Cancel;
}

FilterControlDialog* EngineDialogs::MakeFilterDialog(CFilterCtrl&, QWidget*)
{
    return nullptr;
}

EngineWindow* EngineDialogs::MakeFilterEditor(XF_Filter&)
{
    return nullptr;
}

OptimizerDialog* EngineDialogs::MakeOptimizerDialog(XF_Optimizer&)
{
    return nullptr;
}

EngineWindow* EngineDialogs::MakeTimeWindowDialog(XF_TWnd&)
{
    return nullptr;
}

void EngineDialogs::RunEaseExport(CEaseFile&)
{
}
