// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqLibraryImport.h"

#include <QMimeData>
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

    bool importPasteboard(const QMimeData &data, const std::optional<QString> &existingObjectUID) override
    {
        calls.append(QStringLiteral("importPasteboard ") + existingObjectUID.value_or(QStringLiteral("new")));
        for (const QString &format : data.formats())
            pasted.append({format, data.data(format)});
        return pasteboardTaken;
    }

    int operations = 0;
    bool pasteboardTaken = true;
    std::function<void()> onCancel;
    std::function<void()> stopCompletion;
    QStringList calls;
    QList<QUrl> imported;
    QList<QByteArray> importedData;
    // The formats and bytes of every paste or drop, in order.
    QList<std::pair<QString, QByteArray>> pasted;
};
