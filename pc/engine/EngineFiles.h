#pragma once

#include <QByteArray>

#include <string>

class QWidget;

// Writes the text with "\r\n" line ends, replacing the file, or appending to it.
// A replaced file keeps its old content until the new text is written whole.
// False when the file cannot be opened or written.
bool WriteTextFile(const std::string& path, const std::string& text, bool append);
// Replaces the file by the bytes once they are all written; false, with the old
// file kept, when they cannot be.
bool ReplaceFile(const std::string& path, const QByteArray& bytes);

// The open or save dialog for files of one extension, through the engine's
// dialogs; the chosen path, empty when cancelled. A chosen file is left as it is:
// the save dialog has asked before overwriting, and its writer replaces it once
// the new content is complete.
std::string PromptForFile(bool open, const std::string& description, const std::string& extension,
    const std::string& fileName, const std::string& initialFolder, QWidget* parent);
