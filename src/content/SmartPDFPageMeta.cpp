// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPageMeta.h"

#include "content/SmartPDFPage.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"

#include <QUuid>

using namespace Qt::StringLiterals;

// Gives a page record its id and notes where its page came from. captureOriginal() takes fields
// only while fresh is set and clears it even for a null page, so a page passed later is ignored.
// updateTextRotation() builds on the rotation captured there.
SmartPDFPageMeta::SmartPDFPageMeta()
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

int SmartPDFPageMeta::updateTextRotation()
{
    textRotation = originalPageRotation + rotation;
    return textRotation;
}

void SmartPDFPageMeta::captureOriginal(const std::shared_ptr<SmartPDFPage> &page)
{
    if (fresh && page) {
        originalPage = page;
        try {
            originalAnnotations = page->annotations();
            originalPageRotation = page->rotation();
        } catch (const PdfError &error) {
            zqLogWarning(u"#pdf page record: "_s + error.detail());
        }
        originalPageHasText = smartPageHasText(*page);
    }
    fresh = false;
}

bool smartPageHasText(const SmartPDFPage &page)
{
    try {
        return !page.textLayer().text().trimmed().isEmpty();
    } catch (const PdfError &) {
        return false;
    }
}

int smartNormalizedRotation(int degrees)
{
    // In C++ the remainder of a negative number is negative, hence the added 360: -90 becomes 270,
    // while 450 becomes 90.
    const int turned = (degrees % 360 + 360) % 360;
    return turned / 90 * 90;
}
