// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why text recognition turned an image down before reading it (error domain "zqVisionOCR"). Errors of
// the recognizer itself come as they are (OcrError).
class ZqVisionOCRError : public UserFacingError
{
public:
    enum class Case {
        invalidImage = -1,           // the image has no pixels to read
        invalidImageDimensions = -2, // its width or height in points is not greater than 0 (or not finite)
    };

    explicit ZqVisionOCRError(Case errorCase);

    Case errorCase() const { return m_case; }

    int code() const { return int(m_case); }

    static constexpr const char *domain = "zqVisionOCR";

private:
    Case m_case;
};
