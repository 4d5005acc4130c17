#pragma once

#include "definitions/MeterLayout.h"

#include <QDomElement>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

namespace zok {

class ZokDefinitionFile;

struct OperatingModeBand
{
    void read(const QDomElement& element);
    double headroom() const { return max_spl - sensitivity; }

    double starting_frequency = 0.0;
    double ending_frequency = 0.0;
    double sensitivity = 0.0;
    double max_spl = 0.0;
    double impedance = 0.0;
    double max_power = 0.0;
};

struct ModifierPoint
{
    double frequency = 0.0;
    double db = 0.0;
    double phase = 0.0;
};

// A count range such as the boxes of an array an option suits; a maximum of -1 is
// open above.
struct OptionRange
{
    bool operator==(const OptionRange& other) const
    {
        return minimum == other.minimum && maximum == other.maximum;
    }
    bool operator!=(const OptionRange& other) const { return !(*this == other); }
    bool isOpen() const { return maximum == -1; }

    qint16 minimum = 0;
    qint16 maximum = 0;
};

// "N", "N<separator>M" or "N+", white space allowed around the parts; (0, 0) for
// anything else.
OptionRange parseOptionRange(const QString& text, QChar separator);

// One option of an operating mode's modifier groups, with its response correction.
class Modifier
{
public:
    bool read(const QDomElement& element);
    // The flat option: 31 third-octave points from 20 Hz to 20480 Hz at 0 dB.
    void makeNone();

    QString name;
    QString type;
    QString key;
    QString value;
    bool isDefault = false;
    OptionRange range;
    QVector<ModifierPoint> points;
    // Derived by OperatingMode::finalize.
    QVector<ModifierPoint> levelCurve;
    QVector<ModifierPoint> minimumHeadroomCurve;
};

struct ModifierGroup
{
    // The index must lie within the options.
    Modifier& at(int index) { return options[index]; }
    const Modifier& at(int index) const { return options[index]; }

    QString key;
    QVector<Modifier> options;
};

class OperatingMode
{
public:
    OperatingMode() = default;
    OperatingMode(const OperatingMode& other);
    OperatingMode& operator=(const OperatingMode& other);
    ~OperatingMode();

    bool read(const QDomElement& element);
    // Derives the grid bands, the minimum headroom and the level curves.
    void finalize();
    double headroomAt(double frequency) const;
    // The mode of a product that only has an engine model.
    void makeDummy();

    // Exact key; null when the mode has no such group.
    ModifierGroup* findModifier(const QString& key);
    const ModifierGroup* findModifier(const QString& key) const;
    // Appends the option to the group of that key, adding the group at the end when
    // it is new.
    void addOption(const QString& key, const Modifier& option);

    QString name;
    QString glo_file;
    QString text_settings;
    QString pglo_file;
    QString sablink_version;
    // Ordered by starting frequency.
    QVector<OperatingModeBand> bands;
    // The bands with their edges on the third-octave grid.
    QVector<OperatingModeBand> gridBands;
    MeterLayout meters;
    // In order of first appearance of each key.
    QVector<ModifierGroup> modifierGroups;
    double minimumHeadroom = 0.0;
    std::unique_ptr<Modifier> dyneq;

private:
    struct ModifierReading;
    bool readModifiers(const QDomElement& element, ModifierReading& reading);
};

// (value, name) of every "profile" option with a value, over all operating modes,
// sorted by value then name, each pair once.
QVector<QPair<int, QString>> profileOptions(const ZokDefinitionFile& definition);

} // namespace zok
