// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportRun.h"
#include "foundation/FileManagerExtensions.h"

#include <QHash>

class ZRExportRunPrivate
{
public:
    ZRExportRequest request;
    ZRExportRun::Progress progress;
    const std::atomic<bool> *cancel = nullptr;

    QString base;
    QString exportFolder;
    // A ZIP run builds in here and removes it once packed.
    QString temporaryRoot;
    QStringList fileNames;
    ZRExportReport report;
    QStringList failedCopies;
    qsizetype done = 0;
    qsizetype total = 0;
    // Unique names per folder, seeded with what is already there.
    QHash<QString, ZqUniqueFileNames> names;

    void prepareFolder();
    // A free path for the name in the folder; the name counts as used from now on.
    QString freePath(const QString &folder, const QString &name);
    std::function<void(qsizetype)> stepper();
    void checkCancel() const;

    void writeDatev();
    void writeXls();
    void writeCsv();
    void writeJson();
    void writePdfs();
    void writeOriginals();
    void packZip();
    // Runs one writer: its target joins the written items only when it reports success.
    void attempt(const QString &target, const std::function<void()> &writer);
};
