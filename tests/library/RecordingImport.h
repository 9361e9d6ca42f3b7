// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqLibraryImport.h"

#include <QStringList>

#include <functional>

// Stands in for the import module: a queue of pretend operations whose count the test sets, recording
// what the library calls. onCancel lets a test play an operation that goes on after cancellation.
class RecordingImport : public ZqLibraryImport
{
public:
    int operationCount() const override { return operations; }

    void cancelAllOperations() override
    {
        calls.append(QStringLiteral("cancelAllOperations"));
        if (onCancel)
            onCancel();
    }

    void resume() override { calls.append(QStringLiteral("resume")); }

    void detachLibrary() override { calls.append(QStringLiteral("detachLibrary")); }

    void addImport(const QList<QUrl> &urls) override { imported += urls; }

    void addImportWithData(const QByteArray &data, const QString &typeIdentifier) override
    {
        importedData.append(data);
        calls.append(QStringLiteral("addImportWithData ") + typeIdentifier);
    }

    int operations = 0;
    std::function<void()> onCancel;
    QStringList calls;
    QList<QUrl> imported;
    QList<QByteArray> importedData;
};
