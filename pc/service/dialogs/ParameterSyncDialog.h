#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QTreeWidget;

namespace zok {

class Model;

// Brings the bound loudspeaker modules of the design in step with the design's
// parameters. The main window builds one for the document, says whether the upload
// starts at once, populates it and destroys it when it returns. This form of it
// lists each array with the device names of its bound modules; it transfers
// nothing yet, so its Upload and Check Status Details buttons stay disabled.
class ParameterSyncDialog : public QObject
{
    Q_OBJECT

public:
    ParameterSyncDialog(QWidget* parentWidget, Model* model);
    ~ParameterSyncDialog() override;

    void setUploadAtOnce(bool atOnce) { uploadAtOnce_ = atOnce; }
    bool uploadAtOnce() const { return uploadAtOnce_; }

    // Fills the list and runs the dialog modally; whether every module was brought
    // in step.
    bool populate();

    QDialog* dialog() const { return dialog_; }

private:
    void fillTree();

    Model* model_;
    QPointer<QDialog> dialog_;
    QTreeWidget* tree_ = nullptr;
    bool uploadAtOnce_ = true;
    bool allSucceeded_ = false;
};

} // namespace zok
