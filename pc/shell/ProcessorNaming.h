#pragma once

#include <QString>
#include <QStringList>

// The name a wizard gives a processor left unnamed: by the model's kind.
QString defaultProcessorName(int modelKind);

// The name a new processor takes beside those present: unchanged while no present
// name starts with it, else followed by a blank and the first number above those the
// present names carry after it ("Amplifier 3" counts 3; a bare "Amplifier" keeps the
// count at 1). Digits that do not fit 32 bits, or any other text, count as no number.
QString numberedProcessorName(const QString& name, const QStringList& present);
