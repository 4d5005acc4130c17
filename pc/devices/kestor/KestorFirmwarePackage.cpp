#include "devices/kestor/KestorFirmwarePackage.h"

#include "core/CheckedXml.h"
#include "core/ZipArchive.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>

namespace zok::kestorfirmware {

namespace {

const char mainPackage[] = "main";

ComponentKind kindOf(const QString& name, const QString& moduleName)
{
    if (name == QLatin1String("Main"))
        return ComponentKind::Main;
    if (name == QLatin1String("Bootloader"))
        return ComponentKind::Bootloader;
    if (name == QLatin1String("Sharc"))
        return ComponentKind::Sharc;
    if (!moduleName.isEmpty() && name == moduleName)
        return ComponentKind::Module;
    return ComponentKind::Other;
}

bool holdsEntry(const ZipArchive& archive, const QString& name)
{
    const std::string wanted = name.toStdString();
    for (int index = 0;; ++index) {
        const std::string entry = archive.entryName(index);
        if (entry.empty())
            return false;
        if (entry == wanted)
            return true;
    }
}

// The manifest's root, or a null element when it is no product.
QDomElement productOf(QDomDocument& document, const QByteArray& manifest)
{
    if (manifest.isEmpty() || !parseCheckedDom(manifest, document))
        return {};
    const QDomElement root = document.documentElement();
    return root.tagName() == QLatin1String("product") ? root : QDomElement();
}

template <typename Visit>
void forEachChild(const QDomElement& parent, const char* tag, Visit visit)
{
    for (QDomElement child = parent.firstChildElement(QLatin1String(tag)); !child.isNull();
         child = child.nextSiblingElement(QLatin1String(tag)))
        if (!visit(child))
            return;
}

} // namespace

const char packageSuffix[] = ".zokfw";

bool packageFits(const ZipArchive& archive, const QString& productName, quint64 modelId)
{
    if (!archive.isOpen())
        return false;
    QByteArray manifest;
    if (!archive.readEntry(QString::fromLatin1(manifestEntryName), manifest))
        return false;
    QDomDocument document;
    const QDomElement product = productOf(document, manifest);
    if (product.isNull() || product.attribute(QStringLiteral("name")) != productName)
        return false;
    const QDomElement package = product.firstChildElement(QStringLiteral("package"));
    if (package.isNull())
        return false;
    bool anyModel = false;
    bool fits = false;
    forEachChild(package, "scope", [&](const QDomElement& scope) {
        if (!scope.hasAttribute(QStringLiteral("model_id")))
            return true;
        anyModel = true;
        fits = manifestModelId(scope.attribute(QStringLiteral("model_id"))) == modelId;
        return !fits;
    });
    if (anyModel)
        return fits;
    const quint64 packed = packedModelId(productName);
    return packed != 0 && packed == modelId;
}

int readUpgradePlan(const ZipArchive& archive, const QString& productName, quint64 modelId, int hardwareVariant,
                    const QString& moduleName, UpgradePlan& plan)
{
    plan = UpgradePlan();
    // An archive that does not open, or whose manifest cannot be read, has
    // no manifest to go by: that is no upgrade done.
    QByteArray manifest;
    if (!archive.isOpen() || !archive.readEntry(QString::fromLatin1(manifestEntryName), manifest))
        return UpgradeNoManifest;
    QDomDocument document;
    const QDomElement product = productOf(document, manifest);
    if (product.isNull())
        return UpgradeBadManifest;
    const QDomElement package = product.firstChildElement(QStringLiteral("package"));
    if (package.isNull() || package.attribute(QStringLiteral("name")) != QLatin1String(mainPackage))
        return UpgradeBadManifest;
    if (product.attribute(QStringLiteral("name")) != productName)
        return UpgradeOtherProduct;
    if (hardwareVariant < 0)
        return UpgradeOtherProduct;
    const quint64 target = hardwareVariant == 1 ? modelId | 1u : modelId;
    QDomElement chosen;
    forEachChild(package, "scope", [&](const QDomElement& scope) {
        if (scope.hasAttribute(QStringLiteral("model_id"))
            && manifestModelId(scope.attribute(QStringLiteral("model_id"))) == target)
            chosen = scope;
        return chosen.isNull();
    });
    if (chosen.isNull())
        return UpgradeBadManifest;

    int answer = UpgradeFinished;
    forEachChild(chosen, "component", [&](const QDomElement& element) {
        Component component;
        component.kind = kindOf(element.attribute(QStringLiteral("name")), moduleName);
        bool anyFile = false;
        forEachChild(element, "file", [&](const QDomElement& file) {
            anyFile = true;
            const QString name = file.attribute(QStringLiteral("name"));
            if (!holdsEntry(archive, name))
                return true;
            component.entry = name;
            return false;
        });
        if (component.kind != ComponentKind::Other && anyFile)
            ++plan.total;
        const bool image = component.kind == ComponentKind::Main || component.kind == ComponentKind::Bootloader;
        if (image && !component.entry.isEmpty()) {
            // An entry that is there but cannot be read whole is as unfit as a
            // damaged header.
            if (!archive.readEntry(component.entry, component.image)) {
                answer = UpgradeOtherProduct;
                return false;
            }
            answer = checkImageHeader(component.image, component.kind, hardwareVariant);
            if (answer != UpgradeFinished)
                return false;
        }
        plan.components.append(component);
        return true;
    });
    return answer;
}

int checkImageHeader(const QByteArray& image, ComponentKind kind, int hardwareVariant)
{
    if (image.size() < HeaderBytes)
        return UpgradeOtherProduct;
    const auto* bytes = reinterpret_cast<const uchar*>(image.constData());
    const quint32 format = qFromLittleEndian<quint32>(bytes);
    const quint32 size = qFromLittleEndian<quint32>(bytes + SizeOffset);
    if (qint64(size) != qint64(image.size()) - HeaderBytes)
        return UpgradeOtherProduct;
    quint32 type = format;
    int builtFor = 0;
    if (format == ExtendedFormat) {
        type = bytes[ExtendedTypeOffset];
        builtFor = bytes[ExtendedVariantOffset];
        if (type > HighestExtendedType)
            return UpgradeOtherProduct;
    }
    if (builtFor != hardwareVariant)
        return UpgradeOtherProduct;
    const quint32 wanted = kind == ComponentKind::Bootloader ? BootloaderImageType : MainImageType;
    return type == wanted ? UpgradeFinished : UpgradeOtherProduct;
}

} // namespace zok::kestorfirmware
