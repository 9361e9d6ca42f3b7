// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqLibraryImport.h"

#include <QStringList>

#include <functional>
#include <vector>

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

    // The completion runs at once for an empty queue, as the module's drained queue answers; otherwise
    // it waits in stopCompletion for the test.
    bool stopAll(std::function<void()> completion) override
    {
        calls.append(QStringLiteral("stopAll"));
        cancelAllOperations();
        if (completion && operations == 0)
            completion();
        else
            stopCompletion = std::move(completion);
        return true;
    }

    void resume() override { calls.append(QStringLiteral("resume")); }

    void detachLibrary() override { calls.append(QStringLiteral("detachLibrary")); }

    void addImport(const QList<QUrl> &urls) override { imported += urls; }

    void addImportWithData(const QByteArray &data, const QString &typeIdentifier) override
    {
        importedData.append(data);
        calls.append(QStringLiteral("addImportWithData ") + typeIdentifier);
    }

    bool cancelImportOfDocument(const QString &documentUid) override
    {
        if (!running.contains(documentUid))
            return false;
        cancelledDocuments.append(documentUid);
        running.removeAll(documentUid);
        return true;
    }

    // Keeps library work for the test to run only when it asks to; otherwise the caller runs it elsewhere.
    bool addLibraryOperation(std::function<void()> block) override
    {
        if (!keepsLibraryOperations)
            return false;
        libraryOperations.push_back(std::move(block));
        return true;
    }

    int operations = 0;
    // The documents of pretend imports still running, and those whose import was cancelled.
    QStringList running;
    QStringList cancelledDocuments;
    bool keepsLibraryOperations = false;
    std::vector<std::function<void()>> libraryOperations;
    std::function<void()> onCancel;
    std::function<void()> stopCompletion;
    QStringList calls;
    QList<QUrl> imported;
    QList<QByteArray> importedData;
};
