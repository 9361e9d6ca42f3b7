// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/SupportFormRoute.h"

namespace
{

// Holds one process-wide handler in a function-local static, built on first use, which the
// functions below replace, test and call.
ZRSupportFormHandler &registeredHandler()
{
    static ZRSupportFormHandler handler;
    return handler;
}

} // namespace

void zrRegisterSupportForm(ZRSupportFormHandler handler)
{
    registeredHandler() = std::move(handler);
}

bool zrHasSupportForm()
{
    return bool(registeredHandler());
}

void zrShowSupportForm(const QVariantMap &context)
{
    // Calling an empty std::function would throw, so it is tested first.
    if (const ZRSupportFormHandler &handler = registeredHandler())
        handler(context);
}
