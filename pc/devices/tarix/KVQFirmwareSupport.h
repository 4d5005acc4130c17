#pragma once

#include "devices/tarix/FirmwareComponent.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <memory>

namespace zipkit {
class Archive;
}

namespace zok {

class ZipArchive;

// Reads the firmware packages of the maker's amplifiers and processors: ZIP archives
// named "*.zokfw" whose "manifest.xml" says which products they fit and which
// components they carry. Mixed into the devices that can be upgraded; the readers
// use no member data and may run on any thread. Nothing is thrown: every reader
// answers false, a null element or a result code.
class KVQFirmwareSupport
{
public:
    // The result codes of the package readers, shared with the upgrade.
    enum PackageResult : int {
        PackageFits = 0,
        NoManifest = 3,
        NoFittingProduct = 4,
        MalformedPackage = 5,
        NotAPackage = 7,
    };

    virtual ~KVQFirmwareSupport() = default;

    // Whether the package names a product that fits the model.
    virtual bool isPackageForDevice(const QString& path, const QString& modelName, int modelNumber) const;
    // Whether this device may be upgraded from the package.
    virtual bool isPackageUsable(const QString& path) const = 0;

    // Opens an existing "*.zokfw" file (the extension in any case): PackageFits with
    // the archive when it holds a non-empty "manifest.xml", NoManifest when not,
    // NotAPackage for any other path or a file that is no ZIP archive.
    static int openPackage(const QString& path, std::unique_ptr<zipkit::Archive>& archive);
    // The package's manifest; a null document on any failure.
    static QDomDocument readManifest(const QString& path);
    // The first "product" child of root that fits: its "name" starts the model name
    // (without regard to case) and its "model" is the model number, optionally with
    // ":r" and a revision of 0 or 1. Null when none fits.
    static QDomElement findProduct(const QDomNode& root, const QString& modelName, int modelNumber);
    // The first child element with the tag whose "name" is exactly the name.
    static QDomElement findNamedChild(const QDomNode& parent, const QString& tag, const QString& name);
    // The scope's components with a "file" child, ascending by version. False, with
    // the list empty, when a "build" or a "require_min" is malformed.
    static bool parseComponents(const QDomElement& scope, FirmwareComponentList& components);
    // The components of the main package's processor scope of the product that fits.
    static int readPackageComponents(const ZipArchive* archive, FirmwareComponentList& components,
                                     const QString& modelName, int modelNumber);
    // Whether the fitting product's first component of that name has a build of at
    // least minBuild; true for any minBuild below 1 once the product fits.
    static bool packageHasComponentBuild(const QString& path, const QString& modelName, int modelNumber,
                                         const QString& componentName, int minBuild);

    // A component's "build", trimmed: one to four dot-separated decimal numbers, each
    // kept in 16 bits (larger ones saturate), optionally followed by the letter b in
    // either case. False when it does not start with a digit or leaves characters over.
    static bool parseVersion(const QString& text, quint64& version);
};

} // namespace zok
