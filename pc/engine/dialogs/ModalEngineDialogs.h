#pragma once

#include "engine/EngineDialogs.h"

// The engine's questions as modal Qt dialogs without a parent window.
class ModalEngineDialogs : public EngineDialogs
{
public:
    int AskString(const QString& title, QString& text) override;
    int ShowWarning(const QString& text) override;
    int AskFormula(const QString& title, FormulaEdit& edit) override;
    int AskSource(SourceEdit& edit) override;
    QString AskFileName(const FileRequest& request) override;

    // Makes one process-wide instance the engine's dialogs.
    static void Install();
};
