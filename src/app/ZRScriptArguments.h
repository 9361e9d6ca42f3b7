// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

// What a scripting command answers: its text, or an error text the caller reports as a failure.
struct ZRScriptResult {
    bool failed = false;
    QString text;

    static ZRScriptResult success(const QString &text) { return {false, text}; }

    static ZRScriptResult failure(const QString &text) { return {true, text}; }
};

// The arguments of a command as log lines may show them: each name with its type and size, never a value,
// since a value may be a whole mail, a path or records of the library ("{"": text(14), paid: bool}").
QString zqDescribeScriptArguments(const QVariantMap &arguments);
