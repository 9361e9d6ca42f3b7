// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"
#include "content/SmartPDFSqueezeMode.h"
#include "platform/pdf/PdfPage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class SmartPDFPage;

// What the document manager remembers of one page of its working document: where the page came from (a
// page of a loaded PDF, or an image), its found text layer, and what is to be done to it when it is made
// again (compression preset, rotation, watermark). A value; copies share the page and image they hold.
struct SmartPDFPageMeta {
    // A fresh record with a new id.
    SmartPDFPageMeta();

    // Finds the record again across copies and page operations; never changes.
    const QString &id() const { return m_id; }

    // True until the record has taken over an original page (captureOriginal()).
    bool fresh = true;
    std::shared_ptr<SmartPDFPage> originalPage;
    // The original page had a text layer with something besides white space.
    bool originalPageHasText = false;
    int originalPageRotation = 0;
    std::optional<QSizeF> originalPageSize;
    std::optional<QList<PdfAnnotation>> originalAnnotations;
    // The source image of a page made from an image.
    std::optional<QImage> originalImage;
    // The source image's JPEG bytes when it came as such: the page is made from them unchanged.
    QByteArray originalImageData;
    std::optional<SmartFoundPage> foundPage;
    // Null for no compression.
    SmartPDFSqueezeMode::Pointer squeeze;
    // Degrees the user turned the page on top of its own rotation: 0, 90, 180 or 270.
    int rotation = 0;
    // Degrees of the found text layer.
    int textRotation = 0;
    std::optional<QString> watermarkText;
    std::optional<QImage> thumbnailImage;

    // textRotation := originalPageRotation + rotation; returns it.
    int updateTextRotation();

    // A fresh record takes the page's original fields (page, annotations, whether it has text, its
    // rotation); every record is no longer fresh afterwards.
    void captureOriginal(const std::shared_ptr<SmartPDFPage> &page);

private:
    QString m_id;
};

// Whether the page's text, trimmed of white space and line breaks, has a character; false when it
// cannot be read.
bool smartPageHasText(const SmartPDFPage &page);

// degrees brought into 0, 90, 180 or 270 (a multiple of 90 expected; others are rounded down to one).
int smartNormalizedRotation(int degrees);
