#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace zok {

// Runs the import program over the model's bytes (any thread, which it blocks) and
// gives its scene in the hand-over form; nothing when the program refuses the model,
// fails, crashes, runs longer than the limit, or the flag is raised while it runs.
QByteArray runMeshImport(const QByteArray& data, const QString& formatHint, const QString& folder, int limitMs,
                         const std::atomic<bool>* stop);

// The import program: beside the running program when it is there, else where the
// build made it.
QString meshImportProgram();

} // namespace zok
