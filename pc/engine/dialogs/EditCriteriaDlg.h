/*
 * Holds one criterion as plain integers that a caller can set before showing the dialog.
 */
#pragma once

#include "engine/dialogs/EngineDialog.h"

// The four numbers of one optimiser criterion, each checked against its range.
class CEditCriteriaDlg : public EngineDialog
{
public:
    static constexpr int templateId = 169;
    static constexpr int idResultKey = 1031;
    static constexpr int idTargetKey = 1032;
    static constexpr int idShapeVsLevel = 1033;
    static constexpr int idPriority = 1034;

    explicit CEditCriteriaDlg(QWidget* parent = nullptr);

    int priority = 0;
    // Starts at 0, as targetKey does, which is outside the accepted 1 to 256, so both need a real
    // value first.
    int resultKey = 0;
    int shapeVsLevel = 0;
    int targetKey = 0;

protected:
    void DoDataExchange(DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
};
