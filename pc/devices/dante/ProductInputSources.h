#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zok {

// The input sources a product's definition offers: the labels, and their
// values in the parallel list. Empty without a definition, for products of
// a processor family, and for a dictionary without an input source or
// automatic audio-mode enumeration.
QStringList productInputSources(const QString& product, QList<int>& values);

} // namespace zok
