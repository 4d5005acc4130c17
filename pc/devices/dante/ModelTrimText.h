#pragma once

#include "assistant/services/Param.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace zok {

// A product's per-model corrections, as its definition package carries them:
// "#" comment lines, then for each model a header "[<model id in hexadecimal>]"
// and lines of a parameter name and a decimal delta ("ePID_X_GAIN -1.5").
// Only the first section headed by the model's id counts: the work ends at the
// first header after its first line. A delta is added to the parameter's value
// by its type (a float as it is, an integer or boolean the delta cut toward
// zero), kept inside the parameter's range and announced when it changed.
// Malformed lines and names the lookup does not resolve, or that the
// parameters lack, are passed over; numbers are read in the C locale.
using TrimNameLookup = std::function<bool(const QString& name, int& id)>;
void applyModelTrimText(const QString& text, quint64 modelId, const TrimNameLookup& parameterId,
                        QMap<int, Param>& parameters);

} // namespace zok
