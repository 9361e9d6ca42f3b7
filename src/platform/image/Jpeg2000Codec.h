// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// JPEG 2000 (JP2 files) through OpenJPEG, with the resolution kept in the file's resolution box. Plain
// functions; any thread.
class Jpeg2000Codec
{
public:
    struct Decoded {
        QImage image;
        std::optional<double> dpi; // the file's display (or else capture) resolution, when it has one
    };

    // A JP2 file of image (alpha is laid on white), compressed for quality: 1 and above lossless, towards
    // 0 ever smaller (a rate of up to 1:100); dpi > 0 is written as the display resolution. None when
    // OpenJPEG fails.
    static std::optional<QByteArray> encode(const QImage &image, double quality, double dpi);

    // The image of a JP2 file, or none when the bytes are not one OpenJPEG can read.
    static std::optional<Decoded> decode(const QByteArray &data);

    // Whether the bytes start like a JP2 file.
    static bool isJpeg2000(const QByteArray &data);
};
