// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZRLibraryEditingHost.h"

#include <memory>

class ZqICloudDownload;
class ZqUnlockSession;

// The window that shows a library while it opens, as the library sees it: it covers its content with
// the loading overlay and puts the password form or the download view in its place when the library asks.
// The interface layer implements it and registers it with ZRDorvaneLibrary::setStartupHost(); the library
// holds it weakly. While the library starts it is the library's editing host too. Main thread.
class ZRLibraryStartupHost : public ZRLibraryEditingHost
{
    Q_OBJECT

public:
    using ZRLibraryEditingHost::ZRLibraryEditingHost;

    // The password form of the session replaces what the overlay shows.
    virtual void showUnlock(std::shared_ptr<ZqUnlockSession> session) = 0;
    // The download view replaces what the overlay shows; the host keeps the download alive.
    virtual void showICloudDownload(std::shared_ptr<ZqICloudDownload> download) = 0;
    // Removes the overlay; a second call does nothing.
    virtual void finishLoading() = 0;
    // Closes the window: its library is gone.
    virtual void closeWindow() = 0;
};
