// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZqVisionOCRError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

// Builds the error from its case alone, which picks the identifier and the description given to
// the base class; the title is shared.
QString descriptionFor(ZqVisionOCRError::Case errorCase)
{
    switch (errorCase) {
    case ZqVisionOCRError::Case::invalidImage:
        return zqLocalized(u"Invalid image"_s);
    case ZqVisionOCRError::Case::invalidImageDimensions:
        return zqLocalized(u"Invalid image dimensions"_s);
    }
    // Reached only by a value outside the enumerators, which gets an empty description.
    return {};
}

} // namespace

ZqVisionOCRError::ZqVisionOCRError(Case errorCase)
    : UserFacingError(errorCase == Case::invalidImage ? u"invalidImage"_s : u"invalidImageDimensions"_s,
                      zqLocalized(u"ocr.error.title"_s),
                      descriptionFor(errorCase))
    , m_case(errorCase)
{
}
