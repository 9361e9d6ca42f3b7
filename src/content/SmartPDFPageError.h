// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why a page could not be turned into a bitmap.
class SmartPDFPageError : public UserFacingError
{
public:
    enum class Case {
        cannotCreateBitmap,      // no bitmap of the asked pixel size (empty, not finite, above the cap)
        cannotGetPageAndContext, // the page content could not be drawn
        couldNotOpenPageDictionary,
        couldNotReadResources,
        cannotCopyData,
    };

    explicit SmartPDFPageError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
