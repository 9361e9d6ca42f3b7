// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

class DocumentSchema;

// The records of the two older clipboard formats, written for readers of those formats only (the
// application reads neither). Every key is always present: missing texts are empty texts, only "uuid" may
// be null. On the queue of the document's context.
ZqJsonValue::Object zqPasteboardRecordV1(const DocumentSchema &document);
ZqJsonValue::Object zqPasteboardRecordV2(const DocumentSchema &document);
