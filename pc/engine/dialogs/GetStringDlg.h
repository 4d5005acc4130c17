#pragma once

#include <QString>

class QWidget;

// Asks for one line of text under a title.
class CGetStringDlg
{
public:
    CGetStringDlg(const QString& title, const QString& text, QWidget* parent = nullptr);

    // EngineDialogs::Ok leaves the entered text in m_strText.
    int DoModal();

    QString m_strTitle;
    QString m_strText;

private:
    QWidget* m_pParent;
};
