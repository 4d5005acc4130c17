#pragma once

#include "core/Point3D.h"

#include <QObject>
#include <QString>

#include <memory>

class QButtonGroup;
class QDialog;

namespace zok {

// Asks how to clone an array, a surface or a microphone: mirrored about the
// venue's X or Y axis, or moved by an offset, under a new name. It only collects
// the choice; the caller reaches the form's widgets by name, runs the form and
// makes the clone on OK.
class CloneDialog : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* formPath = ":/sonoplexisUiFiles/dialogs/cloneDialog/cloneDialog.ui";

    // The source's position in millimetres and its horizontal aim in radians.
    CloneDialog(const QString& name, const Point3D& sourcePosition, float sourceAim);
    ~CloneDialog() override;

    // Null when the form could not be loaded.
    QDialog* form() const { return form_.get(); }

    // The clone's position in millimetres: the mirrored one, or the source's plus
    // the offset.
    Point3D position() const;
    QString name() const;
    bool isMirrorX() const;
    bool isMirrorY() const;
    // The clone's horizontal aim in radians, as entered.
    float aim() const;
    void hideAim();

public slots:
    void radioButtonClicked(int id);

private:
    bool isChecked(const char* radio) const;

    std::unique_ptr<QDialog> form_;
    Point3D source_;
    float sourceAim_ = 0.0f;
};

} // namespace zok
