#pragma once

#include <QDomElement>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

#include <mutex>

namespace zok {

class ExpansionBudget;

// The parameters and meters of a governor-based loudspeaker, read from its
// parameter-definition XML: a tree of segments, snapshots, images, channels, effects
// and bands, the enum table that turns value labels into numbers, and the numbered
// lists and id tables for the device version through which the device layer
// addresses the loudspeaker. Read once, then copied into its owner; a copy carries
// the tables with it.
class LoudspeakerParameterFile
{
public:
    // The texts that parameters and meters carry alike, exactly as in the file.
    struct RecordTexts
    {
        // "ePID_" or "eMID_" and the upper-cased full name.
        QString id;
        QString name;
        // May name an enum type.
        QString format;
        QString defaultValue;
        QString min;
        QString max;
    };

    struct Parameter : RecordTexts
    {
        // The 1-based position given by the expansion for a version; 0 as read.
        int index = 0;
        int version = 0;

        void read(const QDomElement& element, const QString& prefix, int defaultVersion);
    };

    struct Meter : RecordTexts
    {
        int version = 0;
        // The 1-based position within its segment's meter list; 0 as read.
        int position = 0;

        void read(const QDomElement& element, const QString& prefix, int defaultVersion);
    };

    struct Band
    {
        int version = 0;
        QString fullName;
        QString name;
        QVector<Parameter> parameters;
    };

    struct Effect
    {
        int version = 0;
        QString fullName;
        QString name;
        QString type;
        QVector<Parameter> parameters;
        QVector<Band> bands;
        QVector<Meter> meters;

        void read(const QDomElement& element, const QString& prefix, int instance, int defaultVersion,
                  ExpansionBudget& budget);
        // The effect's own parameters of exactly that version, then each band's.
        QVector<Parameter> parametersAtVersion(int version) const;
    };

    struct Channel
    {
        int version = 0;
        QString fullName;
        QString name;
        QString type;
        QVector<Parameter> parameters;
        QVector<Effect> effects;
        QVector<Meter> meters;

        void read(const QDomElement& element, const QString& prefix, int instance, int defaultVersion,
                  ExpansionBudget& budget);
    };

    struct Snapshot
    {
        int version = 0;
        QString fullName;
        QString name;
        QVector<Parameter> parameters;
    };

    struct Image
    {
        int version = 0;
        QString fullName;
        QVector<Parameter> parameters;
    };

    struct Segment
    {
        int version = 0;
        QString name;
        QVector<Parameter> parameters;
        QVector<Snapshot> snapshots;
        QVector<Image> images;
        QVector<Channel> channels;
        QVector<Effect> effects;

        void read(const QDomElement& element, ExpansionBudget& budget);
        // The meters of the segment's channels and of their effects up to the version,
        // positions set. Meters of the segment's own effects are not listed.
        QVector<Meter> meters(int version) const;
    };

    struct EnumType
    {
        int min = 0;
        int max = 0;
        QMap<QString, int> values;
    };

    using ParameterMap = QMap<QString, Parameter>;
    using SegmentIndex = QMap<QString, ParameterMap>;

    // Fills the object from the XML text; false when the text is not well-formed XML,
    // has no "Device" element, or passes the bounds of DefinitionLimits.h.
    bool read(const QString& text);
    bool readEnums(const QDomElement& table);
    bool readDevice(const QDomElement& device, ExpansionBudget& budget);

    // The segment's parameters of versions 1 to the version: older versions first, file
    // order within a version, numbered from 1.
    static QVector<Parameter> expandSegment(const Segment& segment, int version);
    // The meters of all segments, positions restarting at 1 in each segment.
    QVector<Meter> collectMeters(int version) const;
    // Replaces enum labels in default, min and max by the numbers of the enum type
    // named by the record's format.
    void resolveEnumLabels(QVector<Parameter>& parameters) const;
    void buildParameterIndex();

    // Built by read for the file's version.
    const QVector<Meter>& allMeters() const { return meterList; }
    const SegmentIndex& segmentIndex() const { return segmentParameterIndex; }
    // The segment is looked up as given and then in lower case; null when neither
    // finds it or the segment has no parameter of that id.
    const Parameter* findInSegment(const QString& segmentName, const QString& id) const;
    // The segment index's own entry, exact names; null when there is none. For the
    // corrections of defaults that product-line rules make at load time.
    Parameter* findIndexedParameter(const QString& segmentName, const QString& id);
    // The expanded, label-resolved parameters of the segments whose name matches
    // without regard to case (the last one wins); cached under the name as given.
    // Safe from any thread.
    QVector<Parameter> segmentParameters(const QString& name) const;
    // The parameter at the 1-based position of the list cached under the name by
    // segmentParameters; null when none is cached or the position is outside it.
    // Valid while this object lives and is not read again.
    const Parameter* parameterAt(const QString& segmentName, int position) const;

    // 1-based positions within the segment's list; an id without an entry has none.
    const QHash<QString, int>& meterIndexById() const { return meterPositions; }
    const QHash<QString, int>& parameterIndexById() const { return parameterPositions; }

    // The wire group of a segment name: "current_state" is 0, "meters" 1 (both
    // without regard to case), any other name 2 plus the position of the first
    // segment of that name (without regard to case); -1 when none has it.
    int groupId(const QString& segmentName) const;
    // The 1-based id of a meter name in group 1, of a parameter name in any
    // other group: the group only chooses the table, so a name has one id in
    // every segment group. 0 and false when the name is empty or unknown.
    bool parameterId(int group, const QString& name, int& id) const;

    int version = 1;
    QString architecture;
    QString product;
    QMap<QString, EnumType> enums;
    QString deviceType;
    QVector<Segment> segments;

private:
    void buildSegmentIndex();
    void buildMeterIndex();

    // A copy gets a lock of its own.
    struct CacheLock
    {
        CacheLock() = default;
        CacheLock(const CacheLock&) {}
        CacheLock& operator=(const CacheLock&) { return *this; }
        std::mutex mutex;
    };

    SegmentIndex segmentParameterIndex;
    // Filled on request by readers of a definition the library shares.
    mutable QMap<QString, QVector<Parameter>> segmentParameterCache;
    mutable CacheLock cacheLock;
    QVector<Meter> meterList;
    QHash<QString, int> meterPositions;
    QHash<QString, int> parameterPositions;
};

// The version of one instance from a comma-separated list: entry i, the single entry
// of a one-entry list, else 1. A non-numeric entry gives 0.
int pickInstanceVersion(const QString& versions, int instance);

} // namespace zok
