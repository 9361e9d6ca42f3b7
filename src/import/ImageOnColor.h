// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>

#include <optional>

// A copy of the image drawn on an opaque background of the colour (its alpha is ignored), as formats
// without transparency want it: transparent pixels take the colour, half-transparent ones a mix. The size
// and pixel ratio are kept. None for a null image or an invalid colour. Any thread.
std::optional<QImage> imageOnColor(const QImage &image, const QColor &color);
