// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

#include <exception>
#include <functional>
#include <memory>

class ZRLibraryDocument;

// Makes the library document for a library folder; the library controller opens every library through
// it. Main thread.
class ZRLibraryFactory
{
public:
    // Exactly one of the two is set: the library (state initializing or ready), or why it did not open
    // (a UserFacingError subclass, which the controller presents).
    using Completion =
        std::function<void(std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr error)>;

    virtual ~ZRLibraryFactory() = default;

    // Starts opening the library at the folder; display: whether its windows show once it is ready. The
    // completion runs exactly once, on the main thread, never before open has returned.
    virtual void open(const QUrl &url, bool display, Completion completion) = 0;
};
