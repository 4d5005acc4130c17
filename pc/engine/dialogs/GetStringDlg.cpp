/*
 * Lets the user edit one string: showing the window puts the current title and text into it, and
 * the exchange reads the field back into m_strText.
 */
#include "engine/dialogs/GetStringDlg.h"

#include <QLineEdit>

CGetStringDlg::CGetStringDlg(const QString& title, const QString& text, QWidget* parent)
    : EngineDialog(templateId, parent)
    , m_strTitle(title)
    , m_strText(text)
{
    Make<QLineEdit>(idText, 0, 0, 1, 2)->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    OkCancel(1);
}

void CGetStringDlg::showEvent(QShowEvent* event)
{
    setWindowTitle(m_strTitle);
    UpdateData(false);
    EngineDialog::showEvent(event);
}

void CGetStringDlg::DoDataExchange(DataExchange& dx)
{
    dx.Text(idText, m_strText, longestText);
}
