// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqAlerts.h"

#include <QString>

// The question asked before a contact, category or tag is deleted: "dialog.deleteMessage" with the
// record's title, what becomes of its documents, "Delete" and "Cancel".
ZqAlert zrDeleteRecordAlert(const QString &title);

// Asks application-modal; true for "Delete".
bool zrConfirmRecordDeletion(const QString &title);
