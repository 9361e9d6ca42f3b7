// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/OcrError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

QString messageFor(OcrError::Case errorCase)
{
    switch (errorCase) {
    case OcrError::Case::languageUnavailable:
        return zqLocalized(u"ocr.error.languageUnavailable"_s);
    case OcrError::Case::recognitionFailed:
        return zqLocalized(u"ocr.error.recognitionFailed"_s);
    case OcrError::Case::timedOut:
        return zqLocalized(u"ocr.error.timedOut"_s);
    }
    return {};
}

QString caseNameOf(OcrError::Case errorCase)
{
    switch (errorCase) {
    case OcrError::Case::languageUnavailable:
        return u"languageUnavailable"_s;
    case OcrError::Case::recognitionFailed:
        return u"recognitionFailed"_s;
    case OcrError::Case::timedOut:
        return u"timedOut"_s;
    }
    return {};
}

} // namespace

OcrError::OcrError(Case errorCase, const QString &detail)
    : UserFacingError(caseNameOf(errorCase), zqLocalized(u"ocr.error.title"_s), messageFor(errorCase))
    , m_case(errorCase)
    , m_detail(detail)
{
}
