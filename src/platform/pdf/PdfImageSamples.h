// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>
#include <optional>
#include <utility>

// The colour space of an image a PDF stores as raw samples, as far as its samples need it to be drawn.
// Each constructor refuses what no sample could be read with (it returns none), so that a colour space
// that exists can always be used: its tables are as long as its indexes reach. Immutable, any thread.
class PdfColorSpace
{
public:
    enum class Family { deviceGray, deviceRGB, deviceCMYK, indexed, iccBased, lab };

    static PdfColorSpace deviceGray();
    static PdfColorSpace deviceRGB();
    static PdfColorSpace deviceCMYK();
    // A table of (highestIndex + 1) x base components bytes over a base that is not indexed itself;
    // a longer table is cut, a shorter one or an index outside 0 ... 255 refused.
    static std::optional<PdfColorSpace> indexed(const PdfColorSpace &base,
                                                int highestIndex,
                                                QByteArray table);
    // components 1, 3 or 4; an alternate must have as many. The samples are drawn in the alternate, or
    // else in the device space of that many components.
    static std::optional<PdfColorSpace> iccBased(int components,
                                                 QByteArray profile,
                                                 const std::optional<PdfColorSpace> &alternate);
    // A white point of 3 numbers with X and Z above 0 and Y 1; a black point of 3 numbers of 0 or more
    // and a range of 4 numbers (a and b, minimum below maximum) when given.
    static std::optional<PdfColorSpace> lab(const QList<double> &whitePoint,
                                            const std::optional<QList<double>> &blackPoint,
                                            const std::optional<QList<double>> &range);

    Family family() const { return m_family; }

    int componentCount() const;

    // Indexed: the base space and the highest index.
    const PdfColorSpace *base() const { return m_base.get(); }

    int highestIndex() const { return m_highestIndex; }

    const QByteArray &profile() const { return m_table; }

    // The colour of one pixel, components in the space's own units (after Decode), as opaque sRGB.
    QRgb toRgb(const double *components) const;
    // The range of component i when no Decode array is given, for samples of bitsPerComponent.
    std::pair<double, double> defaultDecode(int component, int bitsPerComponent) const;

private:
    explicit PdfColorSpace(Family family);

    Family m_family;
    int m_components = 1;
    std::shared_ptr<const PdfColorSpace> m_base; // indexed: the base; ICC: the alternate
    int m_highestIndex = 0;
    QByteArray m_table; // indexed: the colour table; ICC: the profile
    double m_white[3] = {0.9505, 1, 1.089};
    double m_range[4] = {-100, 100, -100, 100};
};

// How raw samples lie in memory: rows of bytesPerRow bytes, each pixel bitsPerPixel bits.
struct PdfRawImageLayout {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 0;
    int bitsPerPixel = 0;
    qint64 bytesPerRow = 0;
};

// Images of more pixels are refused: the samples of a tiny stream may declare any size.
constexpr qint64 pdfMaxImagePixels = qint64(1) << 28;

// The layout of width x height pixels of components x bitsPerComponent bits, rows rounded up to whole
// bytes; none when a size is not positive, the pixels exceed pdfMaxImagePixels, bits per component is
// not 1, 2, 4, 8 or 16, or components is not 1 ... 4.
std::optional<PdfRawImageLayout> pdfRawImageLayout(qint64 width,
                                                   qint64 height,
                                                   qint64 bitsPerComponent,
                                                   int components);

// The samples drawn as an opaque image (RGB32) in colourSpace. decode holds two numbers per component
// (minimum and maximum); one of any other length is not used. None when the layout does not fit the
// colour space (an indexed space takes at most 8 bits) or the samples are fewer than the layout needs.
std::optional<QImage> pdfDecodeRawImage(const PdfRawImageLayout &layout,
                                        const PdfColorSpace &colorSpace,
                                        const std::optional<QList<double>> &decode,
                                        const QByteArray &samples);
