#include "devices/dante/YubFirmwarePackage.h"

#include "core/CheckedXml.h"
#include "definitions/ProductCodes.h"

#include <QDomDocument>
#include <QDomElement>

namespace zok {

namespace {

enum : int {
    PackedNameLimit = 7,
    OsExtraSteps = 3,
    PerFileSteps = 2,
    GovernorRebootStep = 1,
    DspWaitStep = 1,
    MaxModelIdDigits = 16
};

bool nameStaysInFolder(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QStringLiteral(".."));
}

} // namespace

const char manifestEntryName[] = "manifest.xml";

quint64 manifestModelId(const QString& text)
{
    quint64 value = 0;
    int digits = 0;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        int digit = -1;
        if (code >= '0' && code <= '9')
            digit = code - '0';
        else if (code >= 'a' && code <= 'f')
            digit = code - 'a' + 10;
        else if (code >= 'A' && code <= 'F')
            digit = code - 'A' + 10;
        if (digit < 0)
            continue;
        // Leading zeros do not count; a seventeenth digit would push the
        // first ones out and make another id of the rest.
        if (value != 0 || digit != 0)
            ++digits;
        if (digits > MaxModelIdDigits)
            return 0;
        value = value << 4 | quint64(digit);
    }
    return value;
}

quint64 packedModelId(const QString& name)
{
    if (name.size() > PackedNameLimit)
        return 0;
    return packedAsciiCode(name.toLatin1());
}

ManifestCheck readManifestScope(const QByteArray& manifest, const QString& productName, quint64 modelId, bool main,
                                ManifestScope* scope)
{
    QDomDocument document;
    if (manifest.isEmpty() || !parseCheckedDom(manifest, document))
        return ManifestCheck::Unreadable;
    const QDomElement product = document.documentElement();
    if (product.isNull() || product.tagName() != QLatin1String("product"))
        return ManifestCheck::NotAProduct;
    const QString name = product.attribute(QStringLiteral("name"));
    if (name != productName)
        return ManifestCheck::OtherProduct;
    const QDomElement package = product.firstChildElement(QStringLiteral("package"));
    if (package.isNull() || (main && package.attribute(QStringLiteral("name")) != QLatin1String("main")))
        return ManifestCheck::NoPackage;
    QDomElement chosen;
    bool anyModel = false;
    for (QDomElement candidate = package.firstChildElement(QStringLiteral("scope")); !candidate.isNull();
         candidate = candidate.nextSiblingElement(QStringLiteral("scope"))) {
        if (!candidate.hasAttribute(QStringLiteral("model_id")))
            continue;
        anyModel = true;
        if (manifestModelId(candidate.attribute(QStringLiteral("model_id"))) == modelId) {
            chosen = candidate;
            break;
        }
    }
    if (chosen.isNull()) {
        if (anyModel || packedModelId(name) == 0 || packedModelId(name) != modelId)
            return ManifestCheck::NoScope;
        chosen = package.firstChildElement(QStringLiteral("scope"));
    }
    if (!scope)
        return ManifestCheck::Matches;
    if (chosen.isNull())
        return ManifestCheck::NoScope;
    scope->components.clear();
    for (QDomElement component = chosen.firstChildElement(QStringLiteral("component")); !component.isNull();
         component = component.nextSiblingElement(QStringLiteral("component"))) {
        ManifestComponent entry;
        entry.name = component.attribute(QStringLiteral("name"));
        for (QDomElement file = component.firstChildElement(QStringLiteral("file")); !file.isNull();
             file = file.nextSiblingElement(QStringLiteral("file"))) {
            const QString fileName = file.attribute(QStringLiteral("name"));
            if (!nameStaysInFolder(fileName))
                return ManifestCheck::BadFileName;
            entry.files << fileName;
        }
        scope->components << entry;
    }
    return ManifestCheck::Matches;
}

ComponentKind componentKind(const QString& name, const QString& moduleComponent)
{
    if (name == QLatin1String("OS"))
        return ComponentKind::OperatingSystem;
    if (name == QLatin1String("Governor"))
        return ComponentKind::Governor;
    if (name == QLatin1String("Sharc"))
        return ComponentKind::DspImages;
    if (!moduleComponent.isEmpty() && name == moduleComponent)
        return ComponentKind::Module;
    return ComponentKind::Other;
}

int countUpgradeSteps(const ManifestScope& scope, const QString& moduleComponent)
{
    int total = 0;
    for (const ManifestComponent& component : scope.components) {
        const int files = component.files.size();
        switch (componentKind(component.name, moduleComponent)) {
        case ComponentKind::OperatingSystem:
            total += files + (files > 0 ? OsExtraSteps : 0);
            break;
        case ComponentKind::Governor:
            total += PerFileSteps * files;
            break;
        case ComponentKind::DspImages:
            total += PerFileSteps * files + (files > 0 ? DspWaitStep : 0);
            break;
        case ComponentKind::Module:
            total += files;
            break;
        case ComponentKind::Other:
            break;
        }
    }
    if (scopeHasFiles(scope, ComponentKind::Governor, moduleComponent))
        total += GovernorRebootStep;
    return total;
}

bool scopeHasFiles(const ManifestScope& scope, ComponentKind kind, const QString& moduleComponent)
{
    for (const ManifestComponent& component : scope.components) {
        if (componentKind(component.name, moduleComponent) == kind && !component.files.isEmpty())
            return true;
    }
    return false;
}

const ManifestComponent* firstComponent(const ManifestScope& scope, ComponentKind kind, const QString& moduleComponent)
{
    for (const ManifestComponent& component : scope.components) {
        if (componentKind(component.name, moduleComponent) == kind)
            return &component;
    }
    return nullptr;
}

} // namespace zok
