#pragma once

#include "engine/dialogs/EngineDialog.h"

// One line of text, at most 256 characters, under a title.
class CGetStringDlg : public EngineDialog
{
public:
    static constexpr int templateId = 189;
    static constexpr int idText = 1134;
    static constexpr int longestText = 256;

    explicit CGetStringDlg(const QString& title = tr("Edit Text"), const QString& text = QString(),
        QWidget* parent = nullptr);

    QString m_strTitle;
    // EngineDialogs::Ok from DoModal leaves the entered text here.
    QString m_strText;

protected:
    void DoDataExchange(DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
};
