#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <juce_core/juce_core.h>

namespace zok::testing {

// The committed demo's design without its amplifiers, for tests of the hall, the
// arrays and their predictions: the amplifier families are classes of the program's
// top, and a design with amplifiers keeps no undo history.

// The document element as read, its processors dropped.
inline void dropDemoProcessors(juce::XmlElement& document)
{
    if (juce::XmlElement* model = document.getChildByName("model"))
        model->deleteAllChildElementsWithTagName("processor");
}

// A copy of the demo file without its processors.
inline bool copyDemoDesignWithoutProcessors(const QString& demo, const QString& copy)
{
    QFile source(demo);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(source.readAll());
    text.remove(QRegularExpression(QStringLiteral("<processor\\b.*?</processor>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QFile target(copy);
    return target.open(QIODevice::WriteOnly) && target.write(text.toUtf8()) >= 0;
}

} // namespace zok::testing
