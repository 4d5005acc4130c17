#pragma once

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ViewModelAttributes.h"

#include <QStringList>

namespace zok {
class Processor;
}

// A processor of the document: its device name and, for the Quembra amplifiers,
// the state they take when powered up. A new name makes an undo step.
class ProcessorViewModelObject : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    VIEW_MODEL_ON_EDIT_FINISHED
    Q_PROPERTY(AbstractViewModelObject::ComboOption Power_Up_Mode READ powerUpMode WRITE setPowerUpMode USER true)
    Q_PROPERTY(QStringList enumNames READ powerUpModeNames CONSTANT)
    Q_PROPERTY(bool visible READ isQuembraFamily)
    Q_PROPERTY(bool enabled READ isQuembraFamily)

public:
    static constexpr int standbyEntry = 0;
    static constexpr int powerOnEntry = 1;

    explicit ProcessorViewModelObject(zok::Processor* processor);

    QString name() const;
    void setName(const QString& name);
    // "Power On" unless the amplifier's parameter holds false; a processor without
    // the parameter ignores a new mode.
    ComboOption powerUpMode() const;
    void setPowerUpMode(ComboOption mode);

    bool isQuembraFamily() const;

private:
    static QStringList powerUpModeNames();

    zok::Processor* processor_;
};
