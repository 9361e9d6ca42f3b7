// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class JavascriptLibraryPrivate;

// A library script (iban.js, say) evaluated into a script engine of its own, whose functions native
// code calls as methods of a global object. Made, used and released on one thread: a script engine
// belongs to the thread that made it.
class JavascriptLibrary
{
public:
    // Evaluates the script; `fileName` names it in the engine's messages.
    JavascriptLibrary(const QString &script, const QString &fileName);
    ~JavascriptLibrary();
    JavascriptLibrary(const JavascriptLibrary &) = delete;
    JavascriptLibrary &operator=(const JavascriptLibrary &) = delete;

    // The text of what the evaluation threw; none when the script loaded.
    const std::optional<QString> &loadError() const;

    // Whether the global object `objectName` has a callable `functionName`.
    bool hasFunction(const QString &objectName, const QString &functionName) const;

    // objectName.functionName(arguments...) with the object as `this`, the answer converted to a
    // QVariant. None when the function is missing or throws: a thrown value is never taken for an answer.
    std::optional<QVariant> call(const QString &objectName,
                                 const QString &functionName,
                                 const QVariantList &arguments) const;

private:
    std::unique_ptr<JavascriptLibraryPrivate> d;
};
