#pragma once

#include <QFileInfo>
#include <QString>

// Brings the per-user data folder up to date from the machine-wide one at start-up:
// definition packages (".zokdf") by their "file_version", Sablink files (".sbk2")
// by their version text, every other file by its modification time. Nothing is
// deleted, nothing goes the other way, and a per-user file newer than the
// installed one stays.
void syncInstalledDataFiles();
// The same between two given folders; the installed folder's files keep their
// place below it in the user's folder.
void syncInstalledDataFiles(const QString& installedFolder, const QString& userFolder);

// Copies the file over the destination (its folder made when missing) through a
// file beside it that takes the destination's place only once complete, so that a
// copy that fails half-way leaves the destination as it was. The copy keeps the
// source's modification time, as a file copied by the system does. False when
// nothing was replaced.
bool copyDataFile(const QFileInfo& source, const QString& destination);
// Whether the path is one of the user's own settings files, which share their names
// with the machine-wide settings file beside the installed data and are never copied
// over.
bool isUserSettingsFile(const QString& path);
