#pragma once

#include "core/StartupTables.h"
#include "core/ValueRangeList.h"
#include "core/VersionNumber.h"
#include "devices/quembra/services/QuembraMakerIds.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

namespace zok {

// One choice of a speaker preset's section.
struct SectionItem
{
    QString text;
    int value = 0;
};

// One option group of a speaker preset (voicing, cardioid, parallel speakers ...).
struct SpeakerSection
{
    // The index the parallel-speakers section takes, outside the running indices.
    static constexpr int parallelIndex = 99;

    QString name;
    // Lower case.
    QString units;
    int index = 0;
    int defaultValue = 0;
    std::vector<SectionItem> items;
};

// A factory preset for one loudspeaker model, valid for a set of revisions.
struct SpeakerPreset
{
    enum Origin { FromDevice = 1, FromXml = 2 };

    // The upper end of the last revision range, 0 without any.
    int latestRevision() const;

    QString name;
    int id = 0;
    ValueRangeList revisions;
    // The number of amplifier channels the preset uses: 1, 2 or 4.
    int mode = 1;
    int origin = FromXml;
    std::vector<SpeakerSection> sections;
};

struct SpeakerPresetCategory
{
    // Files the preset under its id, after those already held under it.
    void insert(std::unique_ptr<SpeakerPreset> preset);

    QString name;
    std::map<int, std::vector<std::unique_ptr<SpeakerPreset>>> speakers;
};

// The speaker presets of a Quembra product's presets file, or of the library an
// amplifier reports holding.
class QuembraSpeakerPresets
{
public:
    // A speaker as the device layer files it in one table, without categories.
    struct SpeakerRecord
    {
        quint32 id = 0;
        QVector<quint16> revisions;

        // The last revision number, 0 without any.
        quint16 lastRevision() const { return revisions.isEmpty() ? 0 : revisions.last(); }
    };

    QuembraSpeakerPresets() = default;
    virtual ~QuembraSpeakerPresets() = default;
    QuembraSpeakerPresets(const QuembraSpeakerPresets&) = delete;
    QuembraSpeakerPresets& operator=(const QuembraSpeakerPresets&) = delete;

    // Reads a presets file. True when the text is well-formed XML, even without a
    // "presets" element; a parse error is logged with its position and gives false,
    // leaving the object as it was.
    bool readXml(const QString& text);
    // Reads the comma-separated "system/lib_info" text of an amplifier. False when the
    // library number, maker id, model id or a speaker of it is malformed; the
    // categories completed before stay.
    bool readLibraryInfo(const QString& text);
    // Reads the version item of the library information ("1;v24.3.0.7"): the leading
    // number sets the amplifier flag, a token "v..." the version. Never fails.
    void parseVersionText(const QString& text);

    // The first preset of the device preset's id, category by category, that shares a
    // revision with it; the highest shared revision goes to revision. Null when none.
    const SpeakerPreset* findOverlapping(const SpeakerPreset& devicePreset, int& revision) const;
    // The first preset of the id whose revisions hold the revision, or null.
    const SpeakerPreset* findByRevision(int id, int revision) const;
    // The main maker when the category holds one of its speakers that the partner's
    // amplifiers report (ids 3000 to 3999 whose last preset is an "RQ470" or "RQ970"),
    // else the current maker id.
    quint32 makerFromSpeakers(const SpeakerPresetCategory& category) const;

    // Files the record under its id, in ascending order of last revision; a record goes
    // before those with an equal or higher last revision.
    void addSpeaker(const SpeakerRecord& record);
    const QMap<quint32, QVector<SpeakerRecord>>& speakers() const { return speakerRecords; }

    const QString& product() const { return product_; }
    const QString& speaker() const { return speaker_; }
    int libraryNumber() const { return libraryNumber_; }
    int revision() const { return revision_; }
    // The release type holds the version kind.
    const VersionNumber& version() const { return version_; }
    quint32 makerId() const { return makerId_; }
    bool isAmplifier() const { return amplifier_; }
    quint32 modelId() const { return modelId_; }
    const std::vector<SpeakerPresetCategory>& categories() const { return categories_; }

private:
    // The layout row of the library number, or the one of the highest number when it
    // has none.
    static const std::vector<QuembraSpeakerPresetMode>& libraryLayout(int libraryNumber);

    QString product_;
    QString speaker_;
    int libraryNumber_ = -1;
    int revision_ = -1;
    VersionNumber version_;
    quint32 makerId_ = vospa::makerIdZok;
    bool amplifier_ = true;
    quint32 modelId_ = vospa::modelIdAmplifier;
    std::vector<SpeakerPresetCategory> categories_;
    QMap<quint32, QVector<SpeakerRecord>> speakerRecords;
};

} // namespace zok
