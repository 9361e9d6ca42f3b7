// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/DocumentSchema.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the document list's menus are judged on: the selection in list order, the library's payment and
// revision-safety settings (none without a library or settings record), the document of the last
// context click and whether the list can add a document. Read once per menu, on the main thread.
struct DocumentActionState {
    QList<DocumentSchema> selection;
    std::optional<bool> showPayment;
    std::optional<qint16> revisionSafetyMode;
    std::optional<DocumentSchema> clickedDocument;
    bool canAdd = false;
    // Whether the stored original file of the reference is there; none: every original counts as missing.
    std::function<bool(const QString &assetReference)> originalFileExists;

    // The one lock rule with the mode read once for the whole menu.
    bool isLocked(const DocumentSchema &document) const;
};

// Whether a menu item sending the action is hidden: the confirm-and-paid item while payments are not
// shown, merging while revision safety is on, the trash items by the archived flags of the selection.
// False for every other action.
bool zrIsDocumentActionHidden(const QString &action, const DocumentActionState &state);

// Whether an item sending the action is enabled; none for an action the document list does not judge.
std::optional<bool> zrIsDocumentActionEnabled(const QString &action, const DocumentActionState &state);

// Merging needs revision safety off, at least two selected documents, a clicked target that is one of
// them and not locked, and another unlocked selected document with a PDF.
bool zrCanMergeDocuments(const DocumentActionState &state);

// The documents merged into the target: the selection without the target and without locked documents,
// in selection order.
QList<DocumentSchema> zrMergeSources(const DocumentActionState &state, const DocumentSchema &target);

// The address the document was imported from, when it is one the list may hand on: http, https or a
// local file. A synced record may carry any text there, and other schemes start programs by their handler.
std::optional<QUrl> zrDocumentSourceUrl(const DocumentSchema &document);
