// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// A failed file-system operation: what was tried, on which path, and the system's reason. Thrown where a
// caller must learn why a file could not be read or written (the platform's file errors elsewhere).
class ZqFileError : public UserFacingError
{
public:
    enum class Case { notAFileUrl, noSuchFile, permissionDenied, readFailed, writeFailed, createFailed };

    ZqFileError(Case errorCase, QString path, QString reason);

    // The case that matches a C library errno value of a failed open or read.
    static ZqFileError fromErrno(Case fallback, const QString &path, int errorNumber);

    Case errorCase() const { return m_case; }

    const QString &path() const { return m_path; }

    const QString &reason() const { return m_reason; }

    // The path and the reason in one line, for logs.
    QString description() const override;

private:
    Case m_case;
    QString m_path;
    QString m_reason;
};
