#pragma once

#include <QByteArray>
#include <QString>

namespace zok::meshimport {

// Models come from outside, and the import library crashes or loops on some broken
// files. So a program of its own, sonoplexis-mesh-import, imports each model: it
// reads the model's bytes from its standard input and the format hint and folder
// from its arguments, and writes the imported scene to its standard output in the
// import library's own binary form, which the design view reads back.

// The post-processing of every import: Assimp's preset for real-time quality.
// Each import also checks the data structure the reader made, so that a broken file
// is refused before those steps work on it.
extern const unsigned postProcessFlags;

// The binary form the scene is handed over in (an Assimp format id).
extern const char sceneFormat[];

// The scene of the model in the binary form, or nothing when the library refuses
// the bytes. The hint is the format's file suffix; the files the model names are
// read from the folder and from nowhere else, and from nowhere at all when the
// folder is empty.
QByteArray importScene(const QByteArray& data, const QString& formatHint, const QString& folder);

// The file a name from a model stands for inside the folder, or an empty text when
// the name is absolute or leads out of it.
QString fileInFolder(const QString& folder, const QString& name);

} // namespace zok::meshimport
