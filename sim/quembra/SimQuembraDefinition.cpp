#include "sim/quembra/SimQuembraDefinition.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace sim {

namespace {

int typeWidth(const QString& type)
{
    if (type == QLatin1String("u16") || type == QLatin1String("i16"))
        return 2;
    if (type == QLatin1String("u32") || type == QLatin1String("i32") || type == QLatin1String("f32") ||
        type == QLatin1String("float"))
        return 4;
    return 1;
}

bool isParameter(const QDomElement& element)
{
    return element.tagName() == QLatin1String("Param") || element.tagName() == QLatin1String("Meter");
}

// The names a name with one "[0-3]" or "[A-D]" range stands for; the name itself
// without one.
QStringList expandedNames(const QString& name)
{
    static const QRegularExpression range(QStringLiteral("\\[(\\d+|[A-Za-z])-(\\d+|[A-Za-z])\\]"));
    const QRegularExpressionMatch match = range.match(name);
    if (!match.hasMatch())
        return {name};
    const bool letters = !match.captured(1).at(0).isDigit();
    const int from = letters ? match.captured(1).at(0).unicode() : match.captured(1).toInt();
    const int to = letters ? match.captured(2).at(0).unicode() : match.captured(2).toInt();
    QStringList names;
    for (int value = from; value <= to && names.size() < 256; ++value) {
        const QString text = letters ? QString(QChar(value)) : QString::number(value);
        names << QString(name).replace(match.capturedStart(), match.capturedLength(), text);
    }
    return names;
}

int parameterSize(const QDomElement& element)
{
    return typeWidth(element.attribute(QStringLiteral("type")))
           * qMax(1, element.attribute(QStringLiteral("len"), QStringLiteral("1")).toInt())
           * int(expandedNames(element.attribute(QStringLiteral("name"))).size());
}

bool isGroup(const QDomElement& element)
{
    return isParameter(element) || element.tagName() == QLatin1String("band");
}

void readSection(const QDomElement& section, const QString& parentPath, QMap<QString, int>& sizes)
{
    for (const QString& name : expandedNames(section.attribute(QStringLiteral("name")))) {
        const QString path = parentPath.isEmpty() ? name : parentPath + QLatin1Char('/') + name;
        if (isGroup(section.firstChildElement())) {
            int size = 0;
            for (QDomElement child = section.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
                if (isParameter(child))
                    size += parameterSize(child);
                if (child.tagName() != QLatin1String("band"))
                    continue;
                const int copies = qMax(0, child.attribute(QStringLiteral("to")).toInt()
                                               - child.attribute(QStringLiteral("from")).toInt() + 1);
                for (QDomElement member = child.firstChildElement(); !member.isNull(); member = member.nextSiblingElement())
                    if (isParameter(member))
                        size += copies * parameterSize(member);
            }
            sizes.insert(path, size);
            continue;
        }
        for (QDomElement child = section.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (child.tagName() == QLatin1String("Section") || child.tagName() == QLatin1String("Channel"))
                readSection(child, path, sizes);
        }
    }
}

} // namespace

QMap<QString, int> simReadResourceSizes(const QString& path)
{
    QMap<QString, int> sizes;
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return sizes;
    const QDomElement device = document.documentElement().firstChildElement(QStringLiteral("Device"));
    const QDomElement segment = device.firstChildElement(QStringLiteral("Segment"));
    for (QDomElement child = segment.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        readSection(child, QString(), sizes);
    return sizes;
}

} // namespace sim
