#include "engine/dialogs/GetStringDlg.h"

#include "engine/EngineDialogs.h"

#include <QInputDialog>

CGetStringDlg::CGetStringDlg(const QString& title, const QString& text, QWidget* parent)
    : m_strTitle(title)
    , m_strText(text)
    , m_pParent(parent)
{
}

int CGetStringDlg::DoModal()
{
    bool ok = false;
    const QString entered = QInputDialog::getText(m_pParent, m_strTitle, QString(), QLineEdit::Normal, m_strText, &ok);
    if (!ok)
        return EngineDialogs::Cancel;
    m_strText = entered;
    return EngineDialogs::Ok;
}
