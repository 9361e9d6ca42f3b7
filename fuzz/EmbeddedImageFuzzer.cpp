// SPDX-License-Identifier: AGPL-3.0-or-later
// Feeds arbitrary bytes through the decoding of the pictures a PDF page carries. The first byte chooses
// the road: a whole PDF whose pages' images are read and decoded, or raw samples with a colour space,
// size, depth and Decode array taken from the bytes in front of them. Every failure must be one of our
// errors or an empty result; anything else (a crash, a read past a buffer, a huge allocation) is a finding.
#include "content/EmbeddedImage.h"
#include "foundation/UserFacingError.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfImageSamples.h"
#include "platform/pdf/PdfPage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace
{

constexpr int maxPages = 2;

class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    unsigned take() { return m_at < m_size ? m_data[m_at++] : 0; }

    unsigned take16() { return take() << 8 | take(); }

    QByteArray takeBytes(size_t count)
    {
        count = std::min(count, m_size - m_at);
        QByteArray bytes(reinterpret_cast<const char *>(m_data + m_at), qsizetype(count));
        m_at += count;
        return bytes;
    }

    QByteArray rest() { return takeBytes(m_size - m_at); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

std::optional<PdfColorSpace> deviceSpace(unsigned choice)
{
    switch (choice % 3) {
    case 0:
        return PdfColorSpace::deviceGray();
    case 1:
        return PdfColorSpace::deviceRGB();
    default:
        return PdfColorSpace::deviceCMYK();
    }
}

std::optional<PdfColorSpace> colorSpace(Bytes &bytes)
{
    const unsigned choice = bytes.take();
    switch (choice % 6) {
    case 3: {
        const auto base = deviceSpace(bytes.take());
        const int highest = int(bytes.take16()) - 32; // below 0 and above 255 too
        return PdfColorSpace::indexed(*base, highest, bytes.takeBytes(bytes.take16()));
    }
    case 4:
        return PdfColorSpace::iccBased(int(bytes.take() % 6), {}, deviceSpace(bytes.take()));
    case 5: {
        QList<double> white{bytes.take() / 100.0, bytes.take() / 100.0, bytes.take() / 100.0};
        QList<double> range{-double(bytes.take()),
                            double(bytes.take()),
                            -double(bytes.take()),
                            double(bytes.take())};
        return PdfColorSpace::lab(white, std::nullopt, range);
    }
    default:
        return deviceSpace(choice);
    }
}

void decodeRaw(Bytes &bytes)
{
    const auto space = colorSpace(bytes);
    const qint64 width = bytes.take16();
    const qint64 height = bytes.take16();
    const qint64 bits = bytes.take();
    std::optional<QList<double>> decode;
    if (const unsigned count = bytes.take() % 12) {
        decode.emplace();
        for (unsigned i = 0; i < count; ++i)
            decode->append((int(bytes.take()) - 128) / 32.0);
    }
    if (!space)
        return;
    auto layout = pdfRawImageLayout(width, height, bits, space->componentCount());
    if (!layout)
        return;
    // A caller's layout that does not match the space must be refused too.
    if (bytes.take() == 0xA5)
        layout->bytesPerRow = bytes.take();
    (void)pdfDecodeRawImage(*layout, *space, decode, bytes.rest());
}

void decodePdf(const QByteArray &data)
{
    PdfDocument document(data);
    for (int i = 0; i < std::min(document.pageCount(), maxPages); ++i) {
        const PdfPageXObjects xobjects = document.page(i)->xobjects();
        for (const auto &entry : xobjects.entries) {
            try {
                (void)decodeEmbeddedImage(entry.second);
            } catch (const UserFacingError &) {
                // a refused image is the expected outcome for most inputs
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes bytes(data, size);
    try {
        if (bytes.take() & 1)
            decodePdf(bytes.rest());
        else
            decodeRaw(bytes);
    } catch (const UserFacingError &) {
        // PdfError from opening: a refused document is an expected outcome
    }
    return 0;
}
