/*
 * Helpers for tests that keep the settings stores in a folder, run the Qt event loop for a time or
 * until a predicate holds, and compress bytes with zlib.
 */
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <zlib.h>

namespace zok::testing {

void keepSettingsIn(const QString& folder)
{
    const QDir settings(folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settings.filePath(QStringLiteral("system")));
    // Covers the native format, which the paths set above for IniFormat do not reach.
    qputenv("XDG_CONFIG_HOME", settings.filePath(QStringLiteral("xdg")).toLocal8Bit());
}

bool runEventLoopUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return predicate();
        QEventLoop loop;
        // Slices of at most 5 ms, so that the predicate is asked again even when no event arrives;
        // with 3 ms left the slice is 3 ms.
        QTimer::singleShot(int(std::min<qint64>(left, 5)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray deflated(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that the single Z_FINISH call below can write everything; the
    // resize then cuts the buffer to the bytes written.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray gzipped(const QByteArray& data)
{
    return deflated(data, 15 + 16);
}

} // namespace zok::testing
