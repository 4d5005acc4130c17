#include "core/Gunzip.h"

#include <zlib.h>

#include <vector>

namespace {

// 15 bits of window plus 16: accept the gzip wrapper only.
constexpr int gzipWindowBits = 15 + 16;

} // namespace

bool gunzipBytes(const QByteArray& input, QByteArray& output, int chunkSize, qint64 maxOutput)
{
    output.clear();
    if (chunkSize < 1)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());

    std::vector<Bytef> buffer(std::size_t(chunkSize), 0);
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer.data();
        stream.avail_out = uInt(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        const int produced = int(buffer.size() - stream.avail_out);
        if (maxOutput >= 0 && output.size() + qint64(produced) > maxOutput) {
            inflateEnd(&stream);
            return false;
        }
        output.append(reinterpret_cast<const char*>(buffer.data()), produced);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}
