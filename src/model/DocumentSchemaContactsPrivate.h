// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class DocumentSchema;
class ManagedObjectContext;

// What the contact, category and deletion cascades share: the revision-safety rule, read once per
// cascade from the library's shared settings, and the clearing of a contact or category from documents.

// True when the shared settings record of the context's library has its revision-safety mode on (not 0);
// false when the store is out of use or has no such record (which is never made here). Any thread.
bool zqRevisionSafetyModeIsOn(ManagedObjectContext &context);

// A cascade leaves a confirmed document as it is while revision safety is on: it is locked.
bool zqCascadeSkips(const DocumentSchema &document, bool revisionSafety);

// Sets `key` ("contact" or "category") to nil on every document whose `key` is the uid, deleted and
// archived documents included (locked ones skipped). Runs on the context's queue, waiting for it.
void zqClearDocumentReferences(ManagedObjectContext &context, const QString &key, const QString &uid);
