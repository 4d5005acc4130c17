#pragma once

#include <QDialog>
#include <QString>

namespace zok {

class Model;

// The manager of the presets kept in the modules of the document's arrays, for the
// open project's file name. This form of it shows the file it works for; it stores
// and recalls nothing yet.
class PresetManagerDialog : public QDialog
{
    Q_OBJECT

public:
    PresetManagerDialog(QWidget* parent, Model* model, const QString& projectFileName);

    Model* model() const { return model_; }
    const QString& projectFileName() const { return projectFileName_; }

private:
    Model* model_;
    QString projectFileName_;
};

} // namespace zok
