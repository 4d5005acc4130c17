#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace zok {

// One array of a measurement with its meaning.
class CMeasurementDatum
{
public:
    // The quantity.
    enum Key { SignalKey = 0, MagnitudeKey = 2, RealKey = 5, ImaginaryKey = 6 };
    enum Domain { TimeDomain = 0, FrequencyDomain = 1 };
    enum Kind {
        OtherKind = 0,
        MagnitudeSpectrumKind = 5,
        RecordedKind = 9,
        ExcitationKind = 10,
        ImpulseKind = 11
    };

    CMeasurementDatum() = default;
    CMeasurementDatum(int kind, int channel);
    // Deep copies of the values.
    CMeasurementDatum(const CMeasurementDatum& other);
    CMeasurementDatum& operator=(const CMeasurementDatum& other);
    CMeasurementDatum(CMeasurementDatum&&) noexcept = default;
    CMeasurementDatum& operator=(CMeasurementDatum&&) noexcept = default;
    virtual ~CMeasurementDatum() = default;

    // n fresh zero values in place of different-sized ones, the values zeroed
    // when n is the count, none for 0; whether values exist.
    bool resize(unsigned n);
    // Same key, domain and count, and values on both sides or on neither.
    bool compatible(const CMeasurementDatum& other) const;
    bool hasValues() const { return count > 0 && values; }
    // 0 beyond the count.
    double valueAt(unsigned i) const;

    int key = SignalKey;
    int domain = TimeDomain;
    int kind = OtherKind;
    // -1: none.
    int channel = -1;
    // For an impulse response, the time of its peak in milliseconds.
    double value = 0.0;
    unsigned count = 0;
    std::unique_ptr<double[]> values;
};

// A measurement result: its arrays, their sample rate and count, and whose
// they are. Copies take the arrays only (see the copy constructor).
class CMeasurementData
{
public:
    CMeasurementData() = default;
    // The datums; rate and count 0, channel and extra -1.
    CMeasurementData(const CMeasurementData& other);
    // A copy by the copy constructor, assigned: the datums with rate and
    // count 0, channel and extra -1.
    CMeasurementData& operator=(const CMeasurementData& other);
    virtual ~CMeasurementData() = default;

    // The first index at or after start with the key; -1 when none.
    int indexOf(int key, int start = 0) const;
    // The first datum with the key, or null.
    const CMeasurementDatum* datum(int key) const;
    bool hasValues(int key) const;
    // The first impulse response up to the last key-0 datum; -1 or null
    // when none.
    int impulseIndex() const;
    const CMeasurementDatum* impulse() const;
    // Appends a copy of a datum that holds values; false for one without.
    bool add(const CMeasurementDatum& datum);
    // Takes over the datums and the fields, dropping the former datums.
    void assign(std::vector<CMeasurementDatum> datums, unsigned sampleRate, unsigned sampleCount, int channel,
                int extra);

    // The debugging text export "<name>.txt" in the export folder setting;
    // whether a file was written. Nothing for an empty name, no datums, or
    // none of keys 0, 2, 5 and 6.
    bool exportText(const QString& name) const;
    // The export folder: the "measurementExportFolder" setting, by default
    // "FFT" below the settings folder.
    static QString exportFolder();
    // A name made from device texts kept inside the export folder: "/",
    // "\" and ".." replaced.
    static QString exportFileName(const QString& name);

    std::vector<CMeasurementDatum> datums;
    unsigned sampleRate = 0;
    unsigned sampleCount = 0;
    // -1: none.
    int channel = -1;
    int extra = -1;
};

} // namespace zok
