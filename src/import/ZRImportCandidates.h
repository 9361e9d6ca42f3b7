// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// What one batch of handed files and folders imports, in the order it is queued. Any thread, except that
// offerFolder runs on the caller's thread.

// The items to import, in the given order with folders expanded in place into their visible files at any
// depth. Web addresses and files are taken as they are (a file that has gone is left to the import, which
// reports it); library folders, folders whose name starts with "." and package folders of a kind that is
// no import package give nothing. offerFolder, when set, is called for each folder before its files are
// taken.
QList<QUrl> collectImportCandidates(const QList<QUrl> &urls,
                                    const std::function<void(const QUrl &)> &offerFolder);

// The PDFs first, then everything else, each part in its given order: a PDF is read without text
// recognition, so the first documents of a large batch appear at once.
QList<QUrl> orderCandidatesPDFFirst(const QList<QUrl> &candidates);
