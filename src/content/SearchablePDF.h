// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// A picture or a scanned PDF made searchable: the PDF whose first pages carry the words read on them as
// invisible text, and those words as the feature script reads them. The import and the extraction tool
// both take this road, so that what the tool prints for a file is what the import finds in it.

// Reads one page image; boxes in points of pointSize (the image's own when none). Gives up when cancelled
// becomes true. None on failure.
using PageRecognizer = std::function<std::optional<SmartFoundPage>(const QImage &image,
                                                                   std::optional<QSizeF> pointSize,
                                                                   const std::function<bool()> &cancelled)>;

struct SearchablePDF {
    // Recognition is the slow part: a long scan gets its first pages read, the rest stays as it is.
    static constexpr int maxRecognisedPages = 3;

    QByteArray data;
    // The recognised pages (source "ocr", no text of its own): the feature script's input.
    SmartFoundDocument found;
    // The text the PDF's new text layer gives back, as a reader finds it.
    QString text;
    // Pages that got words; pages whose recognition failed or found nothing count as tried only.
    int recognisedPages = 0;
};

enum class SearchableSource { image, pdf };

// zqVisionOCR with the user defaults' settings, the lines of the page's likely date and total read again
// (CandidateReadings).
PageRecognizer defaultPageRecognizer();

// The searchable PDF of image or PDF bytes; none when the bytes cannot be read as that kind or cancelled
// became true on the way (no partial result). Pages are read one after the other on the calling thread,
// which must not be the main thread: one page takes seconds. The PDF is assembled and written by a page
// manager, whose page changes run on the main thread: that thread must keep serving its events meanwhile.
// The Producer and Creator name the application.
std::optional<SearchablePDF> makeSearchablePDF(const QByteArray &data,
                                               SearchableSource source,
                                               const PageRecognizer &recognize = defaultPageRecognizer(),
                                               const std::function<bool()> &cancelled = {});
