#pragma once

#include "engine/ExportData.h"

#include <string>

class XF_Model;

// Hears the progress of an EASE export (the export task).
class EASEExportListener
{
public:
    virtual ~EASEExportListener() = default;
    virtual void progress(double fraction, std::string text);
};

// Passes the balloon computation's progress of an export model on to the export's
// listener; one lives on the stack of each export.
class GLMIExportDataListener : public ExportDataListener
{
public:
    GLMIExportDataListener(XF_Model* model, EASEExportListener* exportListener);

    // The model's progress while a computation runs, else 0 and an empty text.
    void progressChanged() override;

    XF_Model* model; // not owned
    EASEExportListener* exportListener; // not owned
};
