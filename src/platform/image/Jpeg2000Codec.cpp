// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/image/Jpeg2000Codec.h"

#include <QPainter>
#include <QtEndian>

#include <openjpeg.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// Converts between QImage and JP2 files with OpenJPEG, working on byte arrays in memory.
// makeStream() ties a Buffer to the library through the read, write, skip and seek callbacks,
// which share its position. The resolution is handled outside the library: encode() adds a
// resolution box to the finished file, and decode() finds one by walking the boxes with boxesIn().
// Failures in either direction come back as an empty optional.
constexpr qint64 maxPixels = 40'000'000; // hostile headers must not make us allocate without bound
constexpr unsigned char jp2Signature[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0d, 0x0a, 0x87, 0x0a};

struct Buffer {
    QByteArray data;
    qint64 position = 0;
};

// The end of the data is reported as -1, which is how OpenJPEG recognises it, not as 0. A request
// that reaches past the end gets the bytes that are left.
OPJ_SIZE_T readBytes(void *out, OPJ_SIZE_T count, void *user)
{
    auto *buffer = static_cast<Buffer *>(user);
    const qint64 left = buffer->data.size() - buffer->position;
    if (left <= 0)
        return OPJ_SIZE_T(-1);
    const qint64 n = std::min<qint64>(left, qint64(count));
    std::memcpy(out, buffer->data.constData() + buffer->position, size_t(n));
    buffer->position += n;
    return OPJ_SIZE_T(n);
}

OPJ_SIZE_T writeBytes(void *in, OPJ_SIZE_T count, void *user)
{
    auto *buffer = static_cast<Buffer *>(user);
    const qint64 end = buffer->position + qint64(count);
    // Grows the data only when the write passes its end. After a seek backwards the bytes already
    // there are overwritten, which lets the encoder fill in a length once it is known.
    if (end > buffer->data.size())
        buffer->data.resize(end);
    std::memcpy(buffer->data.data() + buffer->position, in, count);
    buffer->position = end;
    return count;
}

OPJ_OFF_T skipBytes(OPJ_OFF_T count, void *user)
{
    auto *buffer = static_cast<Buffer *>(user);
    // A backward skip stops at 0. A position past the end is allowed, and the next read then
    // reports the end of the data.
    buffer->position = std::max<qint64>(0, buffer->position + count);
    return count;
}

OPJ_BOOL seekTo(OPJ_OFF_T position, void *user)
{
    auto *buffer = static_cast<Buffer *>(user);
    if (position < 0)
        return OPJ_FALSE;
    buffer->position = position;
    return OPJ_TRUE;
}

// Swallows the library's messages; failures are noticed through return values alone.
void quiet(const char *, void *) {}

struct CodecCloser {
    void operator()(opj_codec_t *codec) const { opj_destroy_codec(codec); }
};

struct StreamCloser {
    void operator()(opj_stream_t *stream) const { opj_stream_destroy(stream); }
};

struct ImageCloser {
    void operator()(opj_image_t *image) const { opj_image_destroy(image); }
};

using Codec = std::unique_ptr<opj_codec_t, CodecCloser>;
using Stream = std::unique_ptr<opj_stream_t, StreamCloser>;
using Image = std::unique_ptr<opj_image_t, ImageCloser>;

// The stream keeps a bare pointer to the buffer and does not free it, so the buffer must outlive
// the stream. Callers declare the buffer first, as locals are destroyed in reverse order. The
// result is null when OpenJPEG cannot create a stream.
Stream makeStream(Buffer *buffer, bool input)
{
    Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE));
    if (!stream)
        return stream;
    opj_stream_set_user_data(stream.get(), buffer, nullptr);
    if (input) {
        // OpenJPEG works out from this length how many bytes are left to read.
        opj_stream_set_user_data_length(stream.get(), OPJ_UINT64(buffer->data.size()));
        opj_stream_set_read_function(stream.get(), readBytes);
    } else {
        opj_stream_set_write_function(stream.get(), writeBytes);
    }
    opj_stream_set_skip_function(stream.get(), skipBytes);
    opj_stream_set_seek_function(stream.get(), seekTo);
    return stream;
}

void quieten(opj_codec_t *codec)
{
    opj_set_error_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_info_handler(codec, quiet, nullptr);
}

// A box found in a JP2 file. The offsets count from the start of the whole data, also for a nested
// box, and end is one past its last byte.
struct Box {
    qint64 start = 0;   // of the header
    qint64 content = 0; // of the content
    qint64 end = 0;
    quint32 type = 0;
};

// Packs four characters with the first in the highest byte, as a big-endian read yields them:
// "jp2h" becomes 0x6A703268. The casts to quint8 keep a negative char from setting the higher
// bits.
constexpr quint32 boxType(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
           | quint32(quint8(name[3]));
}

// The boxes between from and to; stops at the first one that does not fit.
QList<Box> boxesIn(const QByteArray &data, qint64 from, qint64 to)
{
    QList<Box> boxes;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    qint64 at = from;
    while (at + 8 <= to) {
        Box box;
        box.start = at;
        quint64 length = qFromBigEndian<quint32>(bytes + at);
        box.type = qFromBigEndian<quint32>(bytes + at + 4);
        box.content = at + 8;
        // A length of 1 means that the real one follows as 64 bits, which makes the header 16
        // bytes long; a length of 0 means that the box runs to the end of the range.
        if (length == 1) {
            if (at + 16 > to)
                break;
            length = qFromBigEndian<quint64>(bytes + at + 8);
            box.content = at + 16;
        } else if (length == 0) {
            length = quint64(to - at);
        }
        // A box must cover its own header and stay within the range. This also ends the loop,
        // since each accepted box moves it on by at least 8 bytes.
        if (length < quint64(box.content - at) || length > quint64(to - at))
            break;
        box.end = at + qint64(length);
        boxes.append(box);
        at = box.end;
    }
    return boxes;
}

// A resolution box 'res ' holding a display resolution 'resd' of dpi in both directions.
QByteArray resolutionBox(double dpi)
{
    // The box stores dots per metre as a 16-bit fraction times a power of ten. 300 dpi is 11811.02
    // per metre, stored as 11811 with exponent 0; 2400 dpi is 94488.19, too large for 16 bits, and
    // is stored as 9449 with exponent 1.
    double perMetre = dpi / 0.0254;
    qint8 exponent = 0;
    while (perMetre > 65535 && exponent < 10) {
        perMetre /= 10;
        ++exponent;
    }
    const quint16 numerator = quint16(std::lround(perMetre));
    // The inner box takes 8 bytes of header and 10 of content: two fractions of 4 bytes each and
    // two exponents of 1 byte. With the outer header the whole is 26 bytes long.
    QByteArray resd(18, '\0');
    auto *out = reinterpret_cast<uchar *>(resd.data());
    qToBigEndian<quint32>(18, out);
    qToBigEndian<quint32>(boxType("resd"), out + 4);
    qToBigEndian<quint16>(numerator, out + 8); // vertical
    qToBigEndian<quint16>(1, out + 10);
    qToBigEndian<quint16>(numerator, out + 12); // horizontal
    qToBigEndian<quint16>(1, out + 14);
    out[16] = uchar(exponent);
    out[17] = uchar(exponent);
    QByteArray res(8, '\0');
    qToBigEndian<quint32>(8 + 18, reinterpret_cast<uchar *>(res.data()));
    qToBigEndian<quint32>(boxType("res "), reinterpret_cast<uchar *>(res.data()) + 4);
    return res + resd;
}

// The horizontal resolution of a resd or resc box, in dots per inch.
std::optional<double> readResolution(const QByteArray &data, const Box &box)
{
    // Shorter content would let the reads below run past the box.
    if (box.end - box.content < 10)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + box.content;
    const double numerator = qFromBigEndian<quint16>(bytes + 4);
    const double denominator = qFromBigEndian<quint16>(bytes + 6);
    // The exponent is a signed byte, so that resolutions below 1 per metre can be stored too. The
    // horizontal one comes last, after the vertical one.
    const int exponent = qint8(bytes[9]);
    if (numerator <= 0 || denominator <= 0)
        return std::nullopt;
    // The way back from resolutionBox(): 11811 / 1 * 10^0 * 0.0254 gives 299.9994 dpi.
    const double dpi = numerator / denominator * std::pow(10.0, exponent) * 0.0254;
    return std::isfinite(dpi) && dpi > 0 ? std::optional<double>(dpi) : std::nullopt;
}

} // namespace

// Looks at the leading signature box alone, so a bare codestream without the JP2 container is
// refused.
bool Jpeg2000Codec::isJpeg2000(const QByteArray &data)
{
    return data.size() >= qsizetype(sizeof jp2Signature)
           && std::memcmp(data.constData(), jp2Signature, sizeof jp2Signature) == 0;
}

std::optional<QByteArray> Jpeg2000Codec::encode(const QImage &source, double quality, double dpi)
{
    if (source.isNull())
        return std::nullopt;
    // Painting onto white brings every source format to three bytes per pixel and turns
    // transparent areas white, as the file gets no alpha channel.
    QImage image(source.size(), QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter(&image).drawImage(QRect(QPoint(), source.size()), source);

    const OPJ_UINT32 width = OPJ_UINT32(image.width());
    const OPJ_UINT32 height = OPJ_UINT32(image.height());
    opj_image_cmptparm_t components[3];
    std::memset(components, 0, sizeof components);
    for (opj_image_cmptparm_t &component : components) {
        component.dx = component.dy = 1;
        component.w = width;
        component.h = height;
        component.prec = 8;
        component.sgnd = 0;
    }
    Image encoded(opj_image_create(3, components, OPJ_CLRSPC_SRGB));
    if (!encoded)
        return std::nullopt;
    encoded->x0 = encoded->y0 = 0;
    encoded->x1 = width;
    encoded->y1 = height;
    for (OPJ_UINT32 y = 0; y < height; ++y) {
        // Rows of a QImage may be padded, so each is fetched by its own pointer, while OpenJPEG
        // wants one plane per colour without gaps.
        const uchar *line = image.constScanLine(int(y));
        for (OPJ_UINT32 x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                encoded->comps[c].data[y * width + x] = line[3 * x + OPJ_UINT32(c)];
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // Each resolution level halves the image; a small image has fewer of them.
    int levels = 1;
    // A shorter side of 5 pixels gives 3 levels, since 5 >> 2 is 1 and 5 >> 3 is 0; from 32 pixels
    // on it is the full 6.
    while (levels < 6 && (std::min(width, height) >> levels) > 0)
        ++levels;
    parameters.numresolution = levels;
    parameters.cp_disto_alloc = 1;
    // Written as a negation so that NaN counts as lossless, like 1 and above.
    const bool lossless = !(quality < 1);
    parameters.irreversible = lossless ? 0 : 1;
    // The value is a compression ratio, and 0 asks for no rate limit. Quality 0.8 gives about
    // 20.8, and quality 0 or below gives 100.
    parameters.tcp_rates[0] = lossless ? 0 : float(1 + (1 - std::max(0.0, quality)) * 99);
    Codec codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec)
        return std::nullopt;
    quieten(codec.get());
    Buffer buffer;
    Stream stream = makeStream(&buffer, false);
    if (!stream || !opj_setup_encoder(codec.get(), &parameters, encoded.get())
        || !opj_start_compress(codec.get(), encoded.get(), stream.get())
        || !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        return std::nullopt;
    // Ends the stream's hold on the buffer before its bytes are edited.
    stream.reset();

    QByteArray &data = buffer.data;
    if (dpi > 0 && std::isfinite(dpi)) {
        for (const Box &box : boxesIn(data, 0, data.size())) {
            // Only the 32-bit length field is rewritten below, so a header box with the 64-bit
            // form is passed over.
            if (box.type != boxType("jp2h") || box.content != box.start + 8)
                continue;
            const QByteArray res = resolutionBox(dpi);
            // Added at the end of the header box, so that the boxes already inside keep their
            // order. The parent's length has to grow with it: 45 bytes become 45 + 26 = 71.
            data.insert(box.end, res);
            qToBigEndian<quint32>(quint32(box.end - box.start + res.size()),
                                  reinterpret_cast<uchar *>(data.data()) + box.start);
            // The insertion has shifted all that follows, so the remaining offsets in the list no
            // longer hold.
            break;
        }
    }
    return data;
}

std::optional<Jpeg2000Codec::Decoded> Jpeg2000Codec::decode(const QByteArray &data)
{
    if (!isJpeg2000(data))
        return std::nullopt;
    Decoded result;
    // The capture resolution, used only when no usable display resolution is found, wherever the
    // two boxes stand.
    std::optional<double> capture;
    for (const Box &box : boxesIn(data, 0, data.size())) {
        if (box.type != boxType("jp2h"))
            continue;
        for (const Box &inner : boxesIn(data, box.content, box.end)) {
            if (inner.type != boxType("res "))
                continue;
            for (const Box &res : boxesIn(data, inner.content, inner.end)) {
                if (res.type == boxType("resd"))
                    result.dpi = readResolution(data, res);
                else if (res.type == boxType("resc"))
                    capture = readResolution(data, res);
            }
        }
    }
    if (!result.dpi)
        result.dpi = capture;

    Codec codec(opj_create_decompress(OPJ_CODEC_JP2));
    if (!codec)
        return std::nullopt;
    quieten(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Shares the caller's bytes: the read callback goes through constData(), which makes no copy.
    Buffer buffer{data, 0};
    Stream stream = makeStream(&buffer, true);
    opj_image_t *raw = nullptr;
    if (!stream || !opj_setup_decoder(codec.get(), &parameters)
        || !opj_read_header(stream.get(), codec.get(), &raw))
        return std::nullopt;
    // From here on the image is freed on every return.
    Image image(raw);
    const qint64 width = qint64(image->x1) - qint64(image->x0);
    const qint64 height = qint64(image->y1) - qint64(image->y0);
    if (width < 1 || height < 1 || width * height > maxPixels || image->numcomps < 1 || image->numcomps > 4)
        return std::nullopt;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return std::nullopt;
    // Pixels are addressed below with one index for all components, so each must have the full
    // image size; subsampled ones are refused. At most 16 bits of precision keeps the scaling
    // within int: 65535 * 255 is 16,711,425.
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t &component = image->comps[c];
        if (component.w != OPJ_UINT32(width) || component.h != OPJ_UINT32(height) || !component.data
            || component.prec < 1 || component.prec > 16)
            return std::nullopt;
    }

    // The component count alone decides the meaning: 1 is grey, 2 grey with alpha, 3 RGB and 4 RGB
    // with alpha.
    const bool grey = image->numcomps < 3;
    const bool alpha = image->numcomps == 2 || image->numcomps == 4;
    QImage decoded(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (decoded.isNull())
        return std::nullopt;
    const auto sample = [&](OPJ_UINT32 c, qint64 i) {
        const opj_image_comp_t &component = image->comps[c];
        // Signed samples are moved up to start at 0, so for 8 bits -128 becomes 0. The range is
        // then scaled to 0 to 255: 2048 of 12 bits gives 2048 * 255 / 4095 = 127, rounded down.
        const int value = component.data[i] + (component.sgnd ? 1 << (component.prec - 1) : 0);
        return std::clamp(value * 255 / ((1 << component.prec) - 1), 0, 255);
    };
    for (qint64 y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(decoded.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            const qint64 i = y * width + x;
            const int r = sample(0, i);
            const int g = grey ? r : sample(1, i);
            const int b = grey ? r : sample(2, i);
            const int a = alpha ? sample(image->numcomps - 1, i) : 255;
            // Alpha is stored unmultiplied, as Format_ARGB32 expects; without an alpha component
            // each pixel is opaque.
            line[x] = qRgba(r, g, b, a);
        }
    }
    result.image = decoded;
    return result;
}
