#include "sim/quembra/SimQuembraDefinition.h"

#include <QDomDocument>
#include <QFile>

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

void readSection(const QDomElement& section, const QString& parentPath, QMap<QString, int>& sizes)
{
    const QString name = section.attribute(QStringLiteral("name"));
    const QString path = parentPath.isEmpty() ? name : parentPath + QLatin1Char('/') + name;
    if (isParameter(section.firstChildElement())) {
        int size = 0;
        for (QDomElement child = section.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (isParameter(child))
                size += typeWidth(child.attribute(QStringLiteral("type"))) *
                        qMax(1, child.attribute(QStringLiteral("len"), QStringLiteral("1")).toInt());
        }
        sizes.insert(path, size);
        return;
    }
    for (QDomElement child = section.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("Section") || child.tagName() == QLatin1String("Channel"))
            readSection(child, path, sizes);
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
