// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqPresentError.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocked.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "library/DocumentReadError.h"
#include "library/SyncReadWarning.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace
{

// Turns a caught exception into the texts and links of an error alert and gets them to the
// interface on the main thread. zqPresentError() builds the texts on the calling thread, then
// presentOnMain() logs them and queues a call to the function installed with
// zqSetErrorPresenter(). That function is the shared state, kept in a locked holder since it can
// be set and read on different threads.
ZqLocked<std::function<void(const ZqErrorPresentation &)>> &presenter()
{
    static ZqLocked<std::function<void(const ZqErrorPresentation &)>> shared;
    return shared;
}

QString domainOf(const std::exception &error)
{
    // typeid on a reference to a polymorphic class gives the object's own type, so a
    // DocumentReadError passed as std::exception is still named DocumentReadError.
    const char *mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle() returns a malloc'ed buffer, hence free() as the deleter; when it fails, the
    // mangled name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
        &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

void presentOnMain(const QString &description, const ZqErrorPresentation &presentation)
{
    zqLogWarning(QStringLiteral("zqPresenError: ") + description);
    zqLogWarning(QStringLiteral("#library Error: ") + presentation.details);
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [presentation] {
            // Read when the queued call runs, so a presenter installed after the error was
            // reported still gets it.
            const std::function<void(const ZqErrorPresentation &)> show = presenter().get();
            if (show)
                show(presentation);
        },
        Qt::QueuedConnection);
}

} // namespace

QString zqErrorDescription(const std::exception &error)
{
    if (const auto *userFacing = dynamic_cast<const UserFacingError *>(&error))
        return userFacing->message();
    return QString::fromUtf8(error.what());
}

ZqErrorPresentation zqErrorPresentation(const std::exception &error)
{
    const QString description = zqErrorDescription(error);
    QString message = description;
    int code = 0;
    if (const auto *readError = dynamic_cast<const DocumentReadError *>(&error)) {
        // Other error types keep code 0. The suggestion goes into the message alone: "Cannot read"
        // with "Try again" gives both with a blank line between, while the details keep the bare
        // description.
        code = readError->code();
        if (readError->recoverySuggestion() && !readError->recoverySuggestion()->isEmpty())
            message += QStringLiteral("\n\n") + *readError->recoverySuggestion();
    }
    const QString details = QStringLiteral("Domain: ") + domainOf(error) + QStringLiteral(", Code: ")
                            + QString::number(code) + u'\n' + description;
    // A warning that asks the user to act opens the page on what to do.
    const auto *warning = dynamic_cast<const SyncReadWarning *>(&error);
    const QUrl help = warning ? warning->helpUrl() : zqHelpLink(QString());
    return ZqErrorPresentation{message, details, help, zqSupportLink(details)};
}

void zqPresentError(const std::exception &error)
{
    // The exception may be gone by the time the main thread runs, so copied texts travel, not the
    // reference.
    const QString description = zqErrorDescription(error);
    const ZqErrorPresentation presentation = zqErrorPresentation(error);
    QCoreApplication *application = QCoreApplication::instance();
    if (application && !zqIsMainThread()) {
        QMetaObject::invokeMethod(
            application,
            [description, presentation] { presentOnMain(description, presentation); },
            Qt::QueuedConnection);
        return;
    }
    presentOnMain(description, presentation);
}

void zqSetErrorPresenter(std::function<void(const ZqErrorPresentation &presentation)> newPresenter)
{
    presenter().set(std::move(newPresenter));
}
