#include "devices/tarix/KVQFirmwareSupport.h"

#include "core/DecompressionStreamReader.h"
#include "core/TextScanner.h"
#include "core/ZipArchive.h"
#include "definitions/DefinitionLimits.h"
#include "definitions/DefinitionXml.h"
#include "zipkit/Archive.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

namespace zok {

namespace {

const QString packageExtension = QStringLiteral(".zokfw");
const QString manifestEntry = QStringLiteral("manifest.xml");
constexpr int versionParts = 4;
constexpr unsigned largestVersionPart = 0xFFFF;
constexpr int highestRevision = 1;

bool isDecimalDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// Manifests pass the bounds of the definition texts before the recursive parser sees them.
QDomDocument parseManifest(const QByteArray& bytes)
{
    QDomDocument document;
    DefinitionXmlError error;
    if (!parseDefinitionXml(QString::fromUtf8(bytes), document, error))
        return QDomDocument();
    return document;
}

// An attribute as it stands: null when absent, empty (not null) when empty.
QString attributeAsItStands(const QDomElement& element, const QString& name)
{
    if (!element.hasAttribute(name))
        return QString();
    const QString value = element.attribute(name);
    return value.isNull() ? QLatin1String("") : value;
}

int intOf(unsigned value)
{
    return int(std::min(value, unsigned(std::numeric_limits<int>::max())));
}

} // namespace

int KVQFirmwareSupport::openPackage(const QString& path, std::unique_ptr<zipkit::Archive>& archive)
{
    archive.reset();
    if (!path.endsWith(packageExtension, Qt::CaseInsensitive) || !QFileInfo(path).isFile())
        return NotAPackage;
    archive = zipkit::Archive::open(QFile::encodeName(path).toStdString());
    if (!archive)
        return NotAPackage;
    const std::shared_ptr<zipkit::Entry> manifest = archive->entry(manifestEntry.toStdString());
    return manifest && manifest->statedSize() > 0 ? PackageFits : NoManifest;
}

QDomDocument KVQFirmwareSupport::readManifest(const QString& path)
{
    std::unique_ptr<zipkit::Archive> archive;
    if (openPackage(path, archive) != PackageFits)
        return QDomDocument();
    const std::optional<QByteArray> bytes = DecompressionStreamReader::readEntryUpTo(
        archive->entry(manifestEntry.toStdString()), definition_limits::maxDocumentCharacters);
    return bytes ? parseManifest(*bytes) : QDomDocument();
}

QDomElement KVQFirmwareSupport::findProduct(const QDomNode& root, const QString& modelName, int modelNumber)
{
    for (QDomElement product = root.firstChildElement(QStringLiteral("product")); !product.isNull();
         product = product.nextSiblingElement(QStringLiteral("product"))) {
        const QString name = product.attribute(QStringLiteral("name"));
        const QString model = product.attribute(QStringLiteral("model"));
        if (name.isEmpty() || model.isEmpty() || !modelName.startsWith(name, Qt::CaseInsensitive))
            continue;
        TextScanner scanner(model);
        const unsigned number = scanner.readUnsigned();
        // Only ":r" brings a revision; whatever else follows the number is ignored.
        const unsigned revision = scanner.acceptText(QStringLiteral(":r")) ? scanner.readUnsigned() : 0;
        if (number != 0 && modelNumber > 0 && number == unsigned(modelNumber) && revision <= highestRevision)
            return product;
    }
    return QDomElement();
}

QDomElement KVQFirmwareSupport::findNamedChild(const QDomNode& parent, const QString& tag, const QString& name)
{
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag)) {
        if (child.attribute(QStringLiteral("name")) == name)
            return child;
    }
    return QDomElement();
}

bool KVQFirmwareSupport::parseVersion(const QString& text, quint64& version)
{
    const QString trimmed = text.trimmed();
    TextScanner scanner(trimmed);
    if (!isDecimalDigit(scanner.peek()))
        return false;
    quint64 packed = 0;
    for (int part = 0; part < versionParts; ++part) {
        // A number never spills into its neighbour's 16 bits.
        const unsigned number = std::min(scanner.readUnsigned(), largestVersionPart);
        packed |= quint64(number) << (16 * (versionParts - 1 - part));
        if (part + 1 == versionParts || !scanner.accept(QLatin1Char('.')) || !isDecimalDigit(scanner.peek()))
            break;
    }
    scanner.accept(QLatin1Char('b'), true);
    if (!scanner.atEnd())
        return false;
    version = packed;
    return true;
}

bool KVQFirmwareSupport::parseComponents(const QDomElement& scope, FirmwareComponentList& components)
{
    FirmwareComponentList parsed;
    for (QDomElement component = scope.firstChildElement(QStringLiteral("component")); !component.isNull();
         component = component.nextSiblingElement(QStringLiteral("component"))) {
        quint64 version = 0;
        if (!parseVersion(component.attribute(QStringLiteral("build")), version))
            return false;
        int requireMin = 0;
        if (component.hasAttribute(QStringLiteral("require_min"))) {
            TextScanner scanner(component.attribute(QStringLiteral("require_min")));
            requireMin = intOf(scanner.readUnsigned());
            if (!scanner.atEnd())
                return false;
        }
        const QDomElement file = component.firstChildElement(QStringLiteral("file"));
        if (file.isNull())
            continue;
        FirmwareComponent parsedComponent;
        parsedComponent.name = attributeAsItStands(component, QStringLiteral("name"));
        parsedComponent.version = version;
        parsedComponent.requireMin = requireMin;
        parsedComponent.file = attributeAsItStands(file, QStringLiteral("name"));
        parsedComponent.location = attributeAsItStands(file, QStringLiteral("location"));
        parsed.push_back(parsedComponent);
    }
    std::stable_sort(parsed.begin(), parsed.end(), [](const FirmwareComponent& a, const FirmwareComponent& b) {
        return a.version < b.version || (a.version == b.version && a.preferred && !b.preferred);
    });
    components = std::move(parsed);
    return true;
}

int KVQFirmwareSupport::readPackageComponents(const ZipArchive* archive, FirmwareComponentList& components,
                                              const QString& modelName, int modelNumber)
{
    if (!archive || !archive->isOpen())
        return NotAPackage;
    QByteArray manifest;
    if (!archive->readEntry(manifestEntry, manifest) || manifest.isEmpty())
        return NoManifest;
    const QDomDocument document = parseManifest(manifest);
    if (document.isNull())
        return NotAPackage;
    const QDomElement product = findProduct(document, modelName, modelNumber);
    if (product.isNull())
        return NoFittingProduct;
    const QDomElement package = findNamedChild(product, QStringLiteral("package"), QStringLiteral("main"));
    if (package.isNull())
        return MalformedPackage;
    const QDomElement scope = findNamedChild(package, QStringLiteral("scope"), QStringLiteral("processor"));
    if (scope.isNull())
        return NoFittingProduct;
    components.clear();
    return parseComponents(scope, components) ? PackageFits : MalformedPackage;
}

bool KVQFirmwareSupport::isPackageForDevice(const QString& path, const QString& modelName, int modelNumber) const
{
    const QDomDocument manifest = readManifest(path);
    return !manifest.isNull() && !findProduct(manifest, modelName, modelNumber).isNull();
}

bool KVQFirmwareSupport::packageHasComponentBuild(const QString& path, const QString& modelName, int modelNumber,
                                                  const QString& componentName, int minBuild)
{
    const QDomDocument manifest = readManifest(path);
    if (manifest.isNull())
        return false;
    const QDomElement product = findProduct(manifest, modelName, modelNumber);
    if (product.isNull())
        return false;
    if (minBuild < 1)
        return true;
    const QDomElement scope =
        product.firstChildElement(QStringLiteral("package")).firstChildElement(QStringLiteral("scope"));
    for (QDomElement component = scope.firstChildElement(QStringLiteral("component")); !component.isNull();
         component = component.nextSiblingElement(QStringLiteral("component"))) {
        if (component.attribute(QStringLiteral("name")) != componentName)
            continue;
        TextScanner scanner(component.attribute(QStringLiteral("build")));
        if (!isDecimalDigit(scanner.peek()))
            return false;
        return scanner.readUnsigned() >= unsigned(minBuild);
    }
    return false;
}

} // namespace zok
