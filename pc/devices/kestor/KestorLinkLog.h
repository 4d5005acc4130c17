#pragma once

#include <QLoggingCategory>

// The Kestor connection manager's debug lines: socket errors of the links
// and the ends of their set-ups.
Q_DECLARE_LOGGING_CATEGORY(kestorLinkLog)
