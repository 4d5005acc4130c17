#pragma once

#include <QLoggingCategory>
#include <QString>

namespace zok {

// The line protocol's and the connection's diagnostics.
Q_DECLARE_LOGGING_CATEGORY(haverstrandLog)

// What replaces a secret value in a diagnostic.
inline constexpr const char* haverstrandRedacted = "<redacted>";

// Whether the parameter holds a secret: a name beginning "SYSTEM.SECURITY." (the
// password switch and its hash) or the passphrase of a WIFI mode
// ("SETUP.WIFI.AP_PASS", "SETUP.WIFI.STA_PASS"). Secrets stay out of diagnostics and
// project files.
bool haverstrandSecretName(const QString& name);

// The text with the value of every secret parameter (in commands, echoes, errors and
// notices) replaced, so that diagnostics never carry them.
QString haverstrandLogText(const QString& text);

// The characters [from, from + count) of the text, clipped to it, with secret values
// blanked as above. The secrets are found in the whole text, so an excerpt that starts
// inside a value, after its name, stays blank too.
QString haverstrandLogExcerpt(const QString& text, int from, int count);

} // namespace zok
