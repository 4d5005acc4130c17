#pragma once

#include "engine/Optimizer.h"
#include "engine/dialogs/EngineDialog.h"
#include "engine/dialogs/OptimizingDlg.h"

#include <cstdint>
#include <vector>

class XF_Model;

// The optimiser's window: its criteria, the control keys naming the chains it
// moves, the method, and the commands that edit and run them.
class COptimizerDlg : public EngineDialog, public OptimizerDialog
{
public:
    static constexpr int templateId = 168;
    static constexpr int idCriteria = 1011;
    static constexpr int idHide = 1097;
    static constexpr int idOptimize = 1126;
    static constexpr int idEdit = 1129;
    static constexpr int idAdd = 1130;
    static constexpr int idKeys = 1131;
    static constexpr int idDelete = 1132;
    static constexpr int idMethod = 1160;

    explicit COptimizerDlg(XF_Optimizer& optimizer);

    void ShowScore(const std::string& score) override;
    void ShowWindow(const std::string& title) override;

    // The keys of the text: tokens cut at ',', '/' or ';' after leading blanks
    // and any of "#.,/;", each the key and, after a ':', the sub-key; entries
    // that come to 0 or less, or past the range of a key, are dropped.
    static std::vector<std::int32_t> ParseKeyText(const QString& text);
    // The keys as "#12:3,#14".
    static QString KeyText(const std::vector<std::int32_t>& keys);

    void ParseControlKeys();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnOptimize();

    QString keyText;
    int criterionIndex = -1;
    int methodIndex = 0;
    // Not owned.
    XF_Model* model = nullptr;
    XF_Optimizer* optimizer;
    COptimizingDlg progress;

protected:
    void DoDataExchange(DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
};
