// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/OcrError.h"

#include "foundation/ZqLocalizedString.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// In the order of OcrError::Case; each message is "ocr.error." with the name.
constexpr std::array<const char *, 3> caseNames{
    "languageUnavailable",
    "recognitionFailed",
    "timedOut",
};

} // namespace

OcrError::OcrError(Case errorCase, const QString &detail)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(u"ocr.error.title"_s),
                      zqLocalized(u"ocr.error."_s + zqCaseName(caseNames, errorCase)))
    , m_case(errorCase)
    , m_detail(detail)
{
}
