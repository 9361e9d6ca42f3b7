// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>

// The application's deterministic JSON writer: no spaces, object members sorted by their whole entry text
// ("key":value) at every level, binary data as URL-safe Base64 without padding, slashes not escaped,
// numbers as their exact text, doubles in shortest round-trip form. With stripNil, nil members and
// elements are left out; otherwise they are written as null. Null objects are always written as null.
// Never fails and never writes text the parser rejects: non-finite doubles become null, and unpaired
// surrogates in strings become U+FFFD.
QString zqJSONString(const ZqJsonValue &value, bool stripNil);

// The same text as UTF-8, which digests and files take without a conversion.
QByteArray zqJSONStringUtf8(const ZqJsonValue &value, bool stripNil);

// Carries the writer's option for code that encodes with it.
struct ZqJSONEncoder {
    bool stripNil = false;

    QString encode(const ZqJsonValue &value) const { return zqJSONString(value, stripNil); }
};
