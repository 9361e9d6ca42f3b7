// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The error a script call ends with: a failure on the native side, a missing function, a thrown script
// exception or a resolve without a value (`error`), or the script's own rejection (`reject`), each with
// its text. Handed to completions, never thrown and never shown to the user.
class JavascriptError
{
public:
    enum class Case { error, reject };

    JavascriptError(Case errorCase, QString message);

    Case errorCase() const { return m_case; }

    const QString &message() const { return m_message; }

    // The case and its text, for log lines: error("...") or reject("...").
    QString description() const;

    friend bool operator==(const JavascriptError &, const JavascriptError &) = default;

private:
    Case m_case;
    QString m_message;
};
