// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppScreenshotsOpening.h"

#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZROpenedLibrary.h"
#include "foundation/ui/ScreenshotFiles.h"

// Starts the open and waits until the callback fills the holder, which then owns the library
// behind the returned raw pointer; the holder must be null on entry.
ZROpenedLibrary *zrOpenLibraryForScreenshots(ZRDorvaneLibraryFactory &factory,
                                             const QUrl &url,
                                             std::shared_ptr<ZRLibraryDocument> &holder)
{
    factory.open(url, true, [&holder](std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr) {
        holder = std::move(library);
    });
    // The callback refers to the holder, so it must outlive the open.
    if (!zqWaitForScreenshot([&] { return holder != nullptr; }, 10000))
        return nullptr;
    return static_cast<ZROpenedLibrary *>(holder.get());
}
