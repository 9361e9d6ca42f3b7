// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfImageSamples.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Turns raw image samples into an opaque RGB32 picture. The factories of PdfColorSpace check their
// input once, so that toRgb() can index its tables without further checks. pdfRawImageLayout()
// bounds the sizes and computes the row length; pdfDecodeRawImage() checks a layout against it,
// maps sample values through the Decode ranges, and then walks the rows with a BitReader. Indexed
// and ICC spaces hand their colours on to the space in m_base.
int byteOf(double unit)
{
    // Written as a negated comparison so that NaN also gives 0; it would pass a plain unit <= 0
    // test and reach lround.
    if (!(unit > 0))
        return 0;
    // Values of 1 and above are cut before the rounding, so the result stays within a byte: 0.4
    // gives 102, 1.7 gives 255.
    return unit >= 1 ? 255 : int(std::lround(unit * 255));
}

double srgbGamma(double linear)
{
    // The clamp comes first because pow of a negative number with a fractional exponent is NaN,
    // and colours outside the sRGB gamut do give negative values here.
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Undoes the cube root of the Lab formulas, with the straight line they use near black. Both
// branches meet at 6/29, and t = 4/29, which is what L = 0 gives, comes out as exactly 0.
double labInverse(double t)
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta ? t * t * t : 3 * delta * delta * (t - 4.0 / 29.0);
}

bool allFinite(const QList<double> &numbers)
{
    return std::all_of(numbers.begin(), numbers.end(), [](double value) { return std::isfinite(value); });
}

// Reads samples of 1 ... 16 bits from one row, most significant bit first.
class BitReader
{
public:
    // Keeps a pointer to the row without its length: the caller must not ask for more samples than
    // the row holds.
    BitReader(const unsigned char *row, int bits)
        : m_row(row)
        , m_bits(bits)
    {
    }

    unsigned next()
    {
        // Samples of 8 and 16 bits begin on byte boundaries, so they need no shifting; 16-bit ones
        // are stored high byte first.
        if (m_bits == 8) {
            const qint64 byte = m_bit / 8;
            m_bit += 8;
            return m_row[byte];
        }
        if (m_bits == 16) {
            const qint64 byte = m_bit / 8;
            m_bit += 16;
            return unsigned(m_row[byte]) << 8 | m_row[byte + 1];
        }
        const qint64 byte = m_bit / 8;
        // Counts the bits to the right of the sample. With 2-bit samples and m_bit at 2, the shift
        // is 8 - 2 - 2 = 4, which picks the second pair from the left. Widths of 1, 2 and 4 divide
        // 8, so a sample never spans two bytes and the shift is never negative.
        const int shift = 8 - int(m_bit % 8) - m_bits;
        m_bit += m_bits;
        return (m_row[byte] >> shift) & ((1u << m_bits) - 1);
    }

private:
    const unsigned char *m_row;
    int m_bits;
    qint64 m_bit = 0;
};

} // namespace

PdfColorSpace::PdfColorSpace(Family family)
    : m_family(family)
{
}

PdfColorSpace PdfColorSpace::deviceGray()
{
    return PdfColorSpace(Family::deviceGray);
}

PdfColorSpace PdfColorSpace::deviceRGB()
{
    PdfColorSpace space(Family::deviceRGB);
    space.m_components = 3;
    return space;
}

PdfColorSpace PdfColorSpace::deviceCMYK()
{
    PdfColorSpace space(Family::deviceCMYK);
    space.m_components = 4;
    return space;
}

std::optional<PdfColorSpace> PdfColorSpace::indexed(const PdfColorSpace &base,
                                                    int highestIndex,
                                                    QByteArray table)
{
    // An indexed base is refused, so looking a colour up takes one table step and cannot go round
    // in circles.
    if (base.family() == Family::indexed || highestIndex < 0 || highestIndex > 255)
        return std::nullopt;
    // Bytes for all entries, index 0 included: a highest index of 255 over an RGB base needs 256 x
    // 3 = 768.
    const qsizetype needed = qsizetype(highestIndex + 1) * base.componentCount();
    if (table.size() < needed)
        return std::nullopt;
    table.truncate(needed);
    PdfColorSpace space(Family::indexed);
    space.m_base = std::make_shared<const PdfColorSpace>(base);
    space.m_highestIndex = highestIndex;
    space.m_table = std::move(table);
    return space;
}

std::optional<PdfColorSpace> PdfColorSpace::iccBased(int components,
                                                     QByteArray profile,
                                                     const std::optional<PdfColorSpace> &alternate)
{
    if (components != 1 && components != 3 && components != 4)
        return std::nullopt;
    // toRgb() passes the components on to the alternate unchanged, so the counts must agree; an
    // indexed alternate would take them for a table index.
    if (alternate && (alternate->componentCount() != components || alternate->family() == Family::indexed))
        return std::nullopt;
    PdfColorSpace space(Family::iccBased);
    space.m_components = components;
    space.m_table = std::move(profile);
    // m_base is set on every path, which lets toRgb() follow it without a null check.
    if (alternate)
        space.m_base = std::make_shared<const PdfColorSpace>(*alternate);
    else if (components == 1)
        space.m_base = std::make_shared<const PdfColorSpace>(deviceGray());
    else if (components == 3)
        space.m_base = std::make_shared<const PdfColorSpace>(deviceRGB());
    else
        space.m_base = std::make_shared<const PdfColorSpace>(deviceCMYK());
    return space;
}

std::optional<PdfColorSpace> PdfColorSpace::lab(const QList<double> &whitePoint,
                                                const std::optional<QList<double>> &blackPoint,
                                                const std::optional<QList<double>> &range)
{
    // The comparisons are negated so that only a value proved positive passes. Y has to be exactly
    // 1, as L = 100 stands for the white itself.
    if (whitePoint.size() != 3 || !allFinite(whitePoint) || !(whitePoint[0] > 0) || whitePoint[1] != 1
        || !(whitePoint[2] > 0))
        return std::nullopt;
    if (blackPoint
        && (blackPoint->size() != 3 || !allFinite(*blackPoint)
            || std::any_of(blackPoint->begin(), blackPoint->end(), [](double v) { return v < 0; })))
        return std::nullopt;
    if (range
        && (range->size() != 4 || !allFinite(*range) || !((*range)[0] < (*range)[1])
            || !((*range)[2] < (*range)[3])))
        return std::nullopt;
    PdfColorSpace space(Family::lab);
    space.m_components = 3;
    std::copy(whitePoint.begin(), whitePoint.end(), space.m_white);
    // Without a range the member's default of -100 ... 100 for both a and b stays.
    if (range)
        std::copy(range->begin(), range->end(), space.m_range);
    return space;
}

int PdfColorSpace::componentCount() const
{
    // A pixel of an indexed image is one number, whatever its base has; the base's own count
    // matters only inside the table.
    return m_family == Family::indexed ? 1 : m_components;
}

std::pair<double, double> PdfColorSpace::defaultDecode(int component, int bitsPerComponent) const
{
    // Makes Decode leave the index as it is: with 4 bits the range is 0 ... 15, and sample 7 maps
    // to 0 + 7 x 15 / 15 = 7.
    if (m_family == Family::indexed)
        return {0, double((1 << bitsPerComponent) - 1)};
    if (m_family == Family::lab) {
        if (component == 0)
            return {0, 100};
        // m_range holds the limits of a, then those of b: component 1 reads elements 0 and 1,
        // component 2 reads 2 and 3.
        return {m_range[2 * (component - 1)], m_range[2 * (component - 1) + 1]};
    }
    return {0, 1};
}

// Reads componentCount() numbers from c, so the array must hold at least that many. Values outside
// a component's range are brought back into it, since a Decode array may lead anywhere.
QRgb PdfColorSpace::toRgb(const double *c) const
{
    switch (m_family) {
    case Family::deviceGray:
        return qRgb(byteOf(c[0]), byteOf(c[0]), byteOf(c[0]));
    case Family::deviceRGB:
        return qRgb(byteOf(c[0]), byteOf(c[1]), byteOf(c[2]));
    case Family::deviceCMYK: {
        // Black scales down what each ink leaves of the light: cyan 0.2 with black 0.5 gives red
        // 0.8 x 0.5 = 0.4, which is byte 102.
        const double k = 1 - std::clamp(c[3], 0.0, 1.0);
        return qRgb(byteOf((1 - std::clamp(c[0], 0.0, 1.0)) * k),
                    byteOf((1 - std::clamp(c[1], 0.0, 1.0)) * k),
                    byteOf((1 - std::clamp(c[2], 0.0, 1.0)) * k));
    }
    case Family::indexed: {
        // Rounding an infinity or NaN to an integer has no defined result, so such an index is
        // caught before lround.
        if (!std::isfinite(c[0]))
            return qRgb(0, 0, 0);
        const int index = std::clamp(int(std::lround(c[0])), 0, m_highestIndex);
        const int count = m_base->componentCount();
        double base[4] = {};
        for (int i = 0; i < count; ++i) {
            // Table bytes span the base's full range at 8 bits. Over a device space byte 255 means
            // 1; over Lab it means 100 for L and the upper limit for a or b.
            const auto [low, high] = m_base->defaultDecode(i, 8);
            base[i] = low + (high - low) * static_cast<unsigned char>(m_table[index * count + i]) / 255.0;
        }
        return m_base->toRgb(base);
    }
    case Family::iccBased:
        return m_base->toRgb(c);
    case Family::lab: {
        // L = 100 with a = b = 0 makes all three values 1, so x, y and z are the white point,
        // which by default comes out as white. L = 0 gives 16 / 116 = 4/29 and so black.
        const double fy = (std::clamp(c[0], 0.0, 100.0) + 16) / 116;
        const double fx = fy + std::clamp(c[1], m_range[0], m_range[1]) / 500;
        const double fz = fy - std::clamp(c[2], m_range[2], m_range[3]) / 200;
        const double x = m_white[0] * labInverse(fx);
        const double y = m_white[1] * labInverse(fy);
        const double z = m_white[2] * labInverse(fz);
        return qRgb(byteOf(srgbGamma(3.2406 * x - 1.5372 * y - 0.4986 * z)),
                    byteOf(srgbGamma(-0.9689 * x + 1.8758 * y + 0.0415 * z)),
                    byteOf(srgbGamma(0.0557 * x - 0.2040 * y + 1.0570 * z)));
    }
    }
    return qRgb(0, 0, 0);
}

std::optional<PdfRawImageLayout> pdfRawImageLayout(qint64 width,
                                                   qint64 height,
                                                   qint64 bitsPerComponent,
                                                   int components)
{
    // Each side is bounded before the product is taken, so the product is at most 2^56 and cannot
    // overflow.
    if (width < 1 || height < 1 || width > pdfMaxImagePixels || height > pdfMaxImagePixels
        || width * height > pdfMaxImagePixels)
        return std::nullopt;
    if (bitsPerComponent != 1 && bitsPerComponent != 2 && bitsPerComponent != 4 && bitsPerComponent != 8
        && bitsPerComponent != 16)
        return std::nullopt;
    if (components < 1 || components > 4)
        return std::nullopt;
    // width is at most 2^28 and a pixel at most 64 bits: the row length fits easily.
    const int bitsPerPixel = int(bitsPerComponent) * components;
    // Adding 7 before the division rounds up to whole bytes: 10 pixels of 3 x 1 bit are 30 bits
    // and take 4 bytes.
    return PdfRawImageLayout{int(width),
                             int(height),
                             int(bitsPerComponent),
                             bitsPerPixel,
                             (width * bitsPerPixel + 7) / 8};
}

std::optional<QImage> pdfDecodeRawImage(const PdfRawImageLayout &layout,
                                        const PdfColorSpace &colorSpace,
                                        const std::optional<QList<double>> &decode,
                                        const QByteArray &samples)
{
    const int components = colorSpace.componentCount();
    // The layout is a plain struct that anyone can fill in, so it is worked out again from its
    // sizes and compared. This also ties it to the colour space's component count and makes
    // bytesPerRow at least 1 for the division below.
    const auto checked = pdfRawImageLayout(layout.width, layout.height, layout.bitsPerComponent, components);
    if (!checked || checked->bitsPerPixel != layout.bitsPerPixel
        || checked->bytesPerRow != layout.bytesPerRow)
        return std::nullopt;
    if (colorSpace.family() == PdfColorSpace::Family::indexed && layout.bitsPerComponent > 8)
        return std::nullopt;
    // Counts the complete rows present; a last row that is cut short does not count. Surplus bytes
    // are ignored.
    if (qint64(samples.size()) / layout.bytesPerRow < layout.height)
        return std::nullopt;

    // Each component's sample values mapped through its Decode range once, not per pixel.
    const bool useDecode = decode && decode->size() >= 2 * components && allFinite(*decode);
    // At least 2, so the division by levels - 1 is never by zero. A Decode of [1 0] on 1-bit
    // samples swaps them: 0 becomes 1 and 1 becomes 0.
    const int levels = 1 << layout.bitsPerComponent;
    std::vector<std::vector<double>> mapped(size_t(components), std::vector<double>(size_t(levels), 0.0));
    for (int i = 0; i < components; ++i) {
        const auto [low, high] = useDecode ? std::pair((*decode)[2 * i], (*decode)[2 * i + 1])
                                           : colorSpace.defaultDecode(i, layout.bitsPerComponent);
        for (int v = 0; v < levels; ++v)
            mapped[size_t(i)][size_t(v)] = low + v * (high - low) / (levels - 1);
    }
    // A single-component image has few enough sample values to convert each one once.
    std::vector<QRgb> colours;
    // At most 256 conversions then replace one for each pixel. Otherwise colours stays empty,
    // which is how the pixel loop knows to convert as it goes.
    if (components == 1 && layout.bitsPerComponent <= 8) {
        colours.resize(size_t(levels));
        for (int v = 0; v < levels; ++v)
            colours[size_t(v)] = colorSpace.toRgb(&mapped[0][size_t(v)]);
    }

    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const auto *data = reinterpret_cast<const unsigned char *>(samples.constData());
    double pixel[4] = {};
    for (int y = 0; y < layout.height; ++y) {
        // A new reader for each row skips the padding bits at the end of the one before.
        BitReader reader(data + qint64(y) * layout.bytesPerRow, layout.bitsPerComponent);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            if (!colours.empty()) {
                line[x] = colours[reader.next()];
                continue;
            }
            // The reader moves on with each call, so the components must be read in their stored
            // order.
            for (int i = 0; i < components; ++i)
                pixel[i] = mapped[size_t(i)][reader.next()];
            line[x] = colorSpace.toRgb(pixel);
        }
    }
    return image;
}
