/*
 * Reads the XML manifest of a firmware package and works out how many progress steps an upgrade
 * with it takes. Both manifest readers go through productOf, so they agree on what a valid root
 * is. The components that readHaverstrandManifest collects are the input of
 * haverstrandUpgradeSteps.
 */
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"

#include "core/CheckedXml.h"

#include <QDomDocument>
#include <QDomElement>

namespace zok {

const char haverstrandPackageSuffix[] = ".zokfw";
const char haverstrandHostComponent[] = "Host";
const char haverstrandHostImageSuffix[] = ".bin";

namespace {

const QString nameAttribute = QStringLiteral("name");

// The caller owns the document and keeps it alive while it walks the returned element. A null
// element stands for every kind of failure.
QDomElement productOf(const QByteArray& manifest, QDomDocument& document)
{
    if (manifest.isEmpty() || !parseCheckedDom(manifest, document))
        return QDomElement();
    const QDomElement root = document.documentElement();
    return root.tagName() == QLatin1String("product") ? root : QDomElement();
}

} // namespace

std::optional<QString> haverstrandManifestProduct(const QByteArray& manifest)
{
    QDomDocument document;
    const QDomElement product = productOf(manifest, document);
    if (product.isNull())
        return std::nullopt;
    // A product without a name gives an empty string, which is distinct from the nullopt of an
    // unusable manifest.
    return product.attribute(nameAttribute);
}

int readHaverstrandManifest(const QByteArray& manifest, const QString& model, ManifestScope* scope)
{
    QDomDocument document;
    const QDomElement product = productOf(manifest, document);
    if (product.isNull())
        return HvUpgradeBadManifest;
    if (product.attribute(nameAttribute) != model)
        return HvUpgradeOtherProduct;
    const QDomElement package = product.firstChildElement(QStringLiteral("package"));
    if (package.isNull() || package.attribute(nameAttribute) != QLatin1String("main"))
        return HvUpgradeBadManifest;
    const QDomElement chosen = package.firstChildElement(QStringLiteral("scope"));
    if (chosen.isNull() || chosen.attribute(nameAttribute) != QLatin1String("amplifier"))
        return HvUpgradeBadManifest;
    // Cleared only after the checks have passed, so a refused manifest leaves the caller's scope
    // untouched.
    scope->components.clear();
    for (QDomElement component = chosen.firstChildElement(QStringLiteral("component")); !component.isNull();
         component = component.nextSiblingElement(QStringLiteral("component"))) {
        ManifestComponent entry;
        entry.name = component.attribute(nameAttribute);
        for (QDomElement file = component.firstChildElement(QStringLiteral("file")); !file.isNull();
             file = file.nextSiblingElement(QStringLiteral("file")))
            entry.files << file.attribute(nameAttribute);
        scope->components << entry;
    }
    return HvUpgradeFinished;
}

int haverstrandUpgradeSteps(const ManifestScope& scope, const QString& danteType)
{
    int steps = 0;
    for (const ManifestComponent& component : scope.components) {
        const int files = component.files.size();
        // Three host files make 4 steps, and two files for the Dante type bring the total to 6. A
        // host component without files adds nothing, not even the reboot step.
        if (component.name == QLatin1String(haverstrandHostComponent))
            steps += files > 0 ? files + 1 : 0;
        else if (!danteType.isEmpty() && component.name == danteType)
            steps += files;
    }
    return steps;
}

} // namespace zok
