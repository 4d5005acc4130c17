#pragma once

#include "definitions/DefinitionImage.h"
#include "definitions/HangMode.h"

#include <QByteArray>
#include <QDomElement>
#include <QImage>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace zok {

class AcousticData;
class ConnectionData;
struct GeometricData;
struct MeshData;
class NetworkData;
struct PullbackData;
struct SafetyData;

struct ReleaseNote
{
    QString text;
    QString version;
    QString date;
};

// One product of the maker, read from a ".zokdf" package (a ZIP archive holding
// "definition.xml" and the entries it names), or the placeholder of a bare engine
// model file (".glo", ".pglo"). A value: copies are deep, except for the parsed
// parameter files of the network data, which copies share. Read-only once loaded.
class ZokDefinitionFile
{
public:
    ZokDefinitionFile();
    explicit ZokDefinitionFile(const QString& path);
    ZokDefinitionFile(const ZokDefinitionFile& other);
    ZokDefinitionFile& operator=(const ZokDefinitionFile& other);
    ~ZokDefinitionFile();

    // True only when the package's "definition.xml" was read and accepted. A bare
    // engine model file gets the placeholder and false. On false, errorMessage names
    // the file and says why.
    bool open();
    // Why the last open or readDefinitionXml refused; empty after an acceptance.
    const QString& errorMessage() const { return error; }

    bool readDefinitionXml(const QString& text);
    void makePlaceholder();

    // The whole inflated entry (the whole file for a bare engine model); none when the
    // package or the entry is missing, damaged or larger than a package entry may be.
    // Names match exactly, with case.
    std::optional<QByteArray> packageEntry(const QString& entryName) const;
    // The name of the first entry whose name ends in "." and the suffix (exact case);
    // a bare engine model file answers with its own file name when it has that suffix.
    // Empty when there is none.
    QString packageEntryNameWithSuffix(const QString& suffix) const;
    // Empty when the entry is missing.
    QByteArray readPackageEntryText(const QString& entryName) const;
    QString readPackageEntryString(const QString& entryName) const;
    // The decoded picture of an entry, cached in the library for the life of the
    // program; null when the entry is missing or does not decode.
    const QImage* packageImage(const QString& entryName) const;
    const QImage* packageImage(const QString& entryName, DefinitionImageCache& cache) const;

    // Whether the connection list chosen by the flags holds an entry under the ident.
    bool hasConnection(const QString& otherIdent, bool flown, bool inverted) const;
    // Whether the product can be hung or stacked in any way at all.
    bool hasHangModes() const;
    // Flown: whether some hang mode hangs the product; else whether one stacks it.
    bool hasHangModes(bool flown) const;

    // Gives a ground-stackable subwoofer that stands on itself turned a copy of each
    // stacking hang mode turned by 180 degrees; run once after the library has loaded
    // and indexed every definition.
    void addTurnedHangModes();
    // Parses the parameter-definition and presets entries the network data names.
    void loadParameterFiles();

    bool isBareEngineModel() const;
    // Milliseconds between meter reports for a device of the software version:
    // the acoustic data's refresh rate, 500 when the definition sets none.
    int meterInterval(const QString& softwareVersion) const;

    QString package;
    bool flag = true;
    QString ident;
    QString display_name;
    QString description;
    QString status;
    QString brand;
    QString url;
    qint32 file_format_version = 0;
    QString file_version;
    QString dxf_file;
    QVector<DefinitionImage> images;
    std::unique_ptr<AcousticData> acousticData;
    std::unique_ptr<GeometricData> geometricData;
    std::unique_ptr<SafetyData> safetyData;
    std::unique_ptr<ConnectionData> connectionData;
    std::unique_ptr<PullbackData> pullbackData;
    std::unique_ptr<NetworkData> networkData;
    std::unique_ptr<MeshData> meshData;
    QVector<HangMode> hangModes;
    QVector<ReleaseNote> releaseNotes;

private:
    bool refuse(const QString& reason);
    void readItem(const QDomElement& item);

    QString error;
};

} // namespace zok
