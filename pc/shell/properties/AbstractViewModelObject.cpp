/*
 * Gives view-model objects their list of Qt properties, read from the meta-object once and then
 * kept, and the helpers their rows share. The global lock is read from the settings at each call.
 */
#include "shell/properties/AbstractViewModelObject.h"

#include "core/WorkspaceSettings.h"

AbstractViewModelObject::AbstractViewModelObject(QObject* parent)
    : QObject(parent)
{
}

const QVector<QMetaProperty>& AbstractViewModelObject::properties() const
{
    // Filled at the first call, not in the constructor, where metaObject() would still describe
    // the base class and miss the derived rows.
    if (properties_.isEmpty()) {
        const QMetaObject* meta = metaObject();
        properties_.reserve(meta->propertyCount());
        for (int i = 0; i < meta->propertyCount(); ++i)
            properties_.append(meta->property(i));
    }
    return properties_;
}

int AbstractViewModelObject::comboOptionIndex(const QVariant& value)
{
    const int comboType = qMetaTypeId<ComboOption>();
    if (value.userType() == comboType)
        return value.value<ComboOption>();
    // convert() changes the variant in place, so it works on a copy.
    QVariant converted = value;
    if (!converted.convert(comboType))
        return NoComboOption;
    return converted.value<ComboOption>();
}

QString AbstractViewModelObject::decibelSuffix()
{
    return QStringLiteral(" dB");
}

bool isGloballyLocked()
{
    return WorkspaceSettings::instance()->value(QStringLiteral("globalLock")).toBool();
}
