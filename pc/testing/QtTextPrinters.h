#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Texts are printed as text when a check fails.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << texts.join(QLatin1String(" | ")).toStdString();
}
