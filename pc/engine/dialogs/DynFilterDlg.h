#pragma once

#include "engine/EngineWindow.h"
#include "engine/dialogs/EngineDialog.h"
#include "engine/dialogs/FilterDlg.h"

class XF_Filter;

// The editor of a processor filter chain: a window holding the dialogs of the
// chain's controls in rows, in the chain's order. Closing it hides it. The
// dialogs belong to their controls and the controls to the chain: the editor
// hands the dialogs back when it goes and deletes neither.
class CDynFilterDlg : public EngineDialog, public EngineWindow
{
public:
    static constexpr int templateId = 6007;
    // The width the editor starts with: three standard control dialogs and a margin.
    static constexpr int initialWidth = 3 * CFilterDlg::standardWidth + 20;
    // What the editor adds to the rightmost and lowest dialog edges.
    static constexpr int rightMargin = 6;
    static constexpr int bottomMargin = 4;

    explicit CDynFilterDlg(XF_Filter& chain);
    ~CDynFilterDlg() override;

    // Places the chain's control dialogs and sizes the editor around them.
    void OnInitDialog();
    // Enter does not close the editor.
    void OnOK() override {}

    void ShowWindow(const std::string& title) override;
    void HideWindow() override { hide(); }
    bool IsWindowVisible() const override { return isVisible(); }
    void SetWindowTitle(const std::string& title) override;
    void Refresh() override;

    // Not owned.
    XF_Filter* m_pFilter;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<CFilterDlg*> Dialogs() const;
    // Sizes the window around the dialogs, its frame included.
    void FitFrame();

    QSize m_contentSize;
    bool m_bFitted = false;
};
