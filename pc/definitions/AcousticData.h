#pragma once

#include "definitions/OperatingMode.h"

#include <QDomElement>
#include <QString>
#include <QVector>

#include <memory>

namespace zok {

enum class AcousticType : qint32 { None = 0, Subwoofer = 1, Processor = 2, Amplifier = 3 };

// How often the meters of devices of a firmware version may be polled; an empty
// firmware is the fallback.
struct MeterRefreshEntry
{
    QString firmware;
    qint32 rate = 500;
};

// What the array assistant expects of the product.
struct ArrayAssistantLimits
{
    bool read(const QDomElement& element);

    double rough_modifier = 0.0;
    double power_per_box = 0.0;
    double power_expectation_modifier = 0.0;
    double spl_requirement_modifier = 0.0;
    qint32 max_mains = 0;
    qint32 max_fills = 0;
};

// One crossover filter a product offers for a crossover choice.
struct XoverFilter
{
    bool read(const QDomElement& element);

    QString name;
    // "HPF" or "LPF".
    QString type;
    bool enable = false;
    float freq = 0.0f;
    QString slope;
    QString response;
    bool hpfoutenable = false;
    bool override_fir_disable = false;
    // Set at load time from the device's crossover enumeration, never from the file.
    qint32 xoverIndex = 0;
    bool hasXoverIndex = false;
};

class AcousticData
{
public:
    AcousticData() = default;
    AcousticData(const AcousticData& other);
    AcousticData& operator=(const AcousticData& other);
    ~AcousticData();

    // False when an operating mode fails to read; the section is then unusable.
    bool read(const QDomElement& element);
    // The rate of the newest entry not newer than the firmware; an exact match wins.
    qint32 meterRefreshRate(const QString& firmwareVersion) const;

    double positive_horizontal = 0.0;
    double positive_vertical = 0.0;
    double negative_horizontal = 0.0;
    double negative_vertical = 0.0;
    bool steerable = false;
    bool element_processing = true;
    double spl_1m = 0.0;
    AcousticType type = AcousticType::None;
    QVector<MeterRefreshEntry> meterRefresh;
    QVector<OperatingMode> operatingModes;
    QVector<XoverFilter> xoverFilters;
    std::unique_ptr<ArrayAssistantLimits> arrayAssistantLimits;
};

} // namespace zok
