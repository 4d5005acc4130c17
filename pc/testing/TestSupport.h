#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace zok::testing {

// The folder in which this test program's settings stores live; a fresh one per program.
QString settingsFolder();

// Points the user and system settings stores into the folder, away from the
// user's own; before the application object is made.
void keepSettingsIn(const QString& folder);

// Runs the Qt event loop (which also serves JUCE) until the predicate holds or the
// time is up; returns the predicate's last answer.
bool runEventLoopUntil(const std::function<bool()>& predicate, int timeoutMs);

// Runs the Qt event loop for the given time.
void runEventLoopFor(int milliseconds);

// The bytes deflated at the best compression: windowBits 15 + 16 writes the gzip
// wrapper, 15 the zlib one, -15 none.
QByteArray deflated(const QByteArray& data, int windowBits);
// The bytes as a gzip file.
QByteArray gzipped(const QByteArray& data);

} // namespace zok::testing
