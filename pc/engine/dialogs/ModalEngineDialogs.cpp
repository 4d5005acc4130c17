#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/dialogs/GetStringDlg.h"

#include <QCoreApplication>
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
    const auto answer = QMessageBox::warning(nullptr, QCoreApplication::applicationName(), text);
    return answer == QMessageBox::Ok ? Ok : Cancel;
}

void ModalEngineDialogs::Install()
{
    static ModalEngineDialogs dialogs;
    EngineDialogs::Install(&dialogs);
}
