#pragma once

#include <QString>

// Tells the user something without waiting for an answer. Calculation threads and
// loop workers may not open windows, so the text is shown through the installed
// engine dialogs on the application's thread, later, while the caller goes on.
// A text that waits or is on screen already is not queued a second time.
void PostEngineNotice(const QString& text);
