#pragma once

#include <QDomElement>
#include <QString>
#include <QVector>

namespace zok {

// Channels a meter covers, first to last.
struct MeterRange
{
    void read(const QDomElement& element);

    qint32 first = 0;
    qint32 last = 0;
};

// The level references of one meter: marks in the meter's own unit.
struct MeterLevel
{
    void read(const QDomElement& element);

    QString name;
    QString ref;
    float max = 0.0f;
    float clip = 0.0f;
    float limit = 0.0f;
    float min = 0.0f;
    float defaultLevel = 0.0f;
    float zero = 0.0f;
};

struct MeterDisplay
{
    void read(const QDomElement& element);

    QString conn;
    QString name;
    QString ref;
};

struct MeterDefinition
{
    void read(const QDomElement& element);
    void readLevels(const QDomElement& levelsElement);
    // The first level of that name and ref, both without regard to case; an empty
    // ref matches any. Null when there is none.
    const MeterLevel* findLevel(const QString& levelName, const QString& levelRef) const;

    QString ident;
    bool flag = true;
    QVector<MeterLevel> levels;
    MeterRange input_range;
    MeterRange xover_range;
    MeterRange output_range;
    MeterDisplay display;
};

// How an operating mode's level meters are shown.
struct MeterLayout
{
    void read(const QDomElement& metersElement);
    // Reads like read but leaves the outputs in the order read, for a reader of many
    // meters elements that orders them once with orderOutputs at the end.
    void readUnordered(const QDomElement& metersElement);
    void orderOutputs();

    // The display of the output meter of that ident (the first output meter for an
    // empty ident) when it names both a name and a ref, else the layout's own.
    MeterDisplay meterTexts(const QString& meterIdent) const;
    // An empty ref matches any ref.
    bool findOutputLevel(MeterLevel& out, const QString& meterIdent, const QString& levelName,
                         const QString& levelRef) const;

    QVector<MeterDefinition> inputs;
    // Ordered by the first channel of their output range; equal ones in file order.
    QVector<MeterDefinition> outputs;
    MeterDisplay inputDisplay;
    MeterDisplay outputDisplay;
};

} // namespace zok
