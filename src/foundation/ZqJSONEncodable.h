// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

// A value that supplies its own JSON object form; the writers and zqStripNils see only that form.
class ZqJSONEncodable
{
public:
    virtual ~ZqJSONEncodable() = default;

    virtual ZqJsonValue::Object jsonObjectForm() const = 0;
};
