// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// What the text recognizer raises when it cannot run: no trained data for the asked languages, or an
// engine that fails on the image.
class OcrError : public UserFacingError
{
public:
    enum class Case {
        languageUnavailable, // no trained data for a language (or the engine would not start on it)
        recognitionFailed,   // the engine gave up on the image
        timedOut,            // the image could not be read within the time a page is given
    };

    // detail is a short technical reason for logs (the language list, the engine's answer).
    explicit OcrError(Case errorCase, const QString &detail = {});

    Case errorCase() const { return m_case; }

    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_detail;
};
