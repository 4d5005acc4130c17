#pragma once

#include <QByteArray>

// Inflates a whole gzip payload (zlib-wrapped or raw deflate data is refused) through
// an output buffer of chunkSize bytes. False on damaged or cut-off data and for a
// chunk size below 1, and once the output would grow beyond maxOutput bytes (none when
// negative); what was inflated up to then stays in output.
bool gunzipBytes(const QByteArray& input, QByteArray& output, int chunkSize, qint64 maxOutput = -1);
