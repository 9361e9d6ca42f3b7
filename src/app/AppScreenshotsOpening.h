// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

#include <memory>

class ZRDorvaneLibraryFactory;
class ZROpenedLibrary;
class ZRLibraryDocument;

// Opens the library folder in a library window through the factory, as the application opens one, and
// waits for it (at most 10 s). The holder keeps the opened library; the answer is it, or null. For the
// screenshot program only; main thread.
ZROpenedLibrary *zrOpenLibraryForScreenshots(ZRDorvaneLibraryFactory &factory,
                                             const QUrl &url,
                                             std::shared_ptr<ZRLibraryDocument> &holder);
