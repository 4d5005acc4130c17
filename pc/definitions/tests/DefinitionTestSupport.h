#pragma once

#include "testing/MessageCapture.h"

#include <QDomDocument>
#include <QFile>
#include <QString>

namespace zok::testing {

// The text of a hand-written fixture in the tests' data folder; empty when missing.
inline QString fixtureText(const QString& name)
{
    QFile file(QStringLiteral(DEFINITIONS_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The document element of a small XML text written in a test.
inline QDomElement elementOf(QDomDocument& document, const QString& xml)
{
    document.setContent(xml);
    return document.documentElement();
}

} // namespace zok::testing
