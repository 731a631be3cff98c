/*
 * Inflates a gzip body step by step into one growing array, across all its members. unpack() gives
 * bytes only when the last member has ended and the total is within sizeLimit; otherwise it gives
 * a reason and no bytes.
 */
#include "gzipbody.h"

#include <zlib.h>

#include <memory>

namespace GzipBody {
namespace {

constexpr int GzipWindowBits = 16 + MAX_WBITS; // a gzip header and trailer around the data
constexpr qsizetype StepBytes = 64 * 1024;

struct Stream {
    z_stream z{};
    bool open = false;
    // Runs on every return from unpack(); `open` keeps it from ending a stream whose
    // initialisation failed.
    ~Stream() {
        if (open)
            inflateEnd(&z);
    }
};

} // namespace

Unpacked unpack(const QByteArray &compressed, qint64 sizeLimit) {
    Stream stream;
    if (inflateInit2(&stream.z, GzipWindowBits) != Z_OK)
        return {{}, {Reason::GzipUnusable}};
    stream.open = true;
    stream.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.z.avail_in = uInt(compressed.size());
    QByteArray out;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const qsizetype done = out.size();
        // Checked before each step, so the output passes the limit by at most StepBytes.
        if (done > sizeLimit)
            return {{}, {Reason::TooLarge, sizeLimit}};
        out.resize(done + StepBytes);
        stream.z.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.z.avail_out = uInt(StepBytes);
        status = inflate(&stream.z, Z_NO_FLUSH);
        out.resize(done + StepBytes - qsizetype(stream.z.avail_out));
        if (status == Z_STREAM_END && stream.z.avail_in > 0) {
            // Another gzip member follows; the page is all of them, one after the other.
            inflateReset(&stream.z);
            status = Z_OK;
        } else if (status == Z_BUF_ERROR && stream.z.avail_in == 0) {
            // Each step offers fresh output room, so no progress means the input ran out before
            // the member's end.
            return {{}, {Reason::GzipCut}};
        } else if (status != Z_OK && status != Z_STREAM_END) {
            return {{}, {Reason::GzipDamaged}};
        }
    }
    // The final step may itself have passed the limit.
    if (out.size() > sizeLimit)
        return {{}, {Reason::TooLarge, sizeLimit}};
    return {out, {}};
}

} // namespace GzipBody
