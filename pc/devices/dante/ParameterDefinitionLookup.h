#pragma once

#include "assistant/services/Param.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/ParameterNames.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace zok {

// The id and value range of one parameter of a product's loaded definitions:
// the first segment whose name equals the segment name without regard to case,
// then the parameter by its exact name within that segment only. False when
// either is missing, leaving id and range untouched.
bool parameterDefinition(quint32& id, Param& range, const QString& segmentName, const QString& parameterName,
                         const LoudspeakerParameterFile::SegmentIndex& definitions);

// Whether value, default and limits carry the same tags and payloads.
bool sameParam(const Param& a, const Param& b);

// The entries of every group of a map of group id to (parameter id, Param).
int entryCount(const QMap<int, QMap<int, Param>>& parameters);

// Every group, and every parameter of it, that merged lacks; an entry merged
// holds is never replaced.
void addMissingParameters(QMap<int, QMap<int, Param>>& merged, const QMap<int, QMap<int, Param>>& lower);
// Takes every parameter of the given group into the targets, with its range,
// default and type, where the two differ; whether any did.
bool takeParameters(QMap<int, Param>& targets, const QMap<int, Param>& given);
// A copy of the parameter at the group and id, read under the mutex. False when
// the map lacks it, and when the mutex is not had within the wait, which is
// written to the debugger output.
bool readParameterWithin(QMutex& mutex, int waitMs, const QMap<int, QMap<int, Param>>& parameters, int group, int id,
                         Param& value);

// The name of the parameter at the id (its 1-based position) in the list of
// the segment of that name; empty without a dictionary or such a parameter.
QString parameterNameAt(const LoudspeakerParameterFile* dictionary, const QString& segment, int id);

// A device line for internal users: written to the network log window, as an
// internal line, only in internal mode.
void logInternal(const QString& text);

} // namespace zok
