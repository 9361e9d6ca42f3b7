// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOpenLibrary.h"

#include <memory>

// Every interface object that can name the library it belongs to. Interface layers above the library
// document turn the answer into the document; the foundation only holds and compares it.
class ZRLibraryAware
{
public:
    virtual ~ZRLibraryAware() = default;
    virtual std::shared_ptr<ZqOpenLibrary> library() const = 0;
};
