// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why the images of a page could not be walked at all.
class PDFReadError : public UserFacingError
{
public:
    enum class Case {
        couldNotOpenPage, // carries a page number; nothing raises it today
        couldNotGetPageReference,
        couldNotOpenPageDictionary,
        couldNotReadResources,
        cannotCopyData,
    };

    explicit PDFReadError(Case errorCase, int page = 0);

    Case errorCase() const { return m_case; }

    int page() const { return m_page; }

    // The case name, with the page number for couldNotOpenPage.
    QString description() const override;

private:
    Case m_case;
    int m_page;
};
