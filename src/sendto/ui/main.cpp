// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLocalizedString.h"
#include "sendto/ShareViewController.h"
#include "sendto/ZqLog.h"
#include "sendto/ui/SendToNoteDialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{

// The application beside this tool (installed together, or in the build tree), else the one on PATH.
QString applicationExecutable()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {here.filePath(u"dorvane-kestrum"_s), here.filePath(u"../../app/dorvane-kestrum"_s)}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return QStandardPaths::findExecutable(u"dorvane-kestrum"_s);
}

} // namespace

// Sends files and web addresses to the library: "dorvane-kestrum-sendto [--note TEXT] ITEM...". Without
// --note it asks for one. The package goes to the application like any file it is asked to open; a
// running instance takes it over.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"dorvane-kestrum-sendto"_s);
    QApplication::setDesktopFileName(u"dorvane-kestrum-sendto"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption noteOption(u"note"_s, u"The note sent with the items."_s, u"text"_s);
    parser.addOption(noteOption);
    parser.addPositionalArgument(u"items"_s, u"Files and web addresses to send."_s, u"[items...]"_s);
    parser.process(application);

    auto logger = std::make_shared<ZqLog>(ZqLog::Options{ZqLog::defaultFolder(),
                                                         u"dorvane-kestrum-sendto"_s,
                                                         qEnvironmentVariableIsSet("DK_LOG_VERBOSE"),
                                                         qEnvironmentVariableIsSet("DK_DEBUG")});
    ZqLog::installAsOnlyHandler(logger);

    const ShareViewController::Item item =
        ShareViewController::itemFromArguments(parser.positionalArguments());
    std::optional<QString> note;
    if (parser.isSet(noteOption)) {
        note = parser.value(noteOption);
    } else {
        QStringList names;
        for (const QUrl &url : item.attachments)
            names.append(url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString());
        SendToNoteDialog dialog(names);
        if (dialog.exec() != QDialog::Accepted)
            return 1;
        note = dialog.note();
    }

    const QString app = applicationExecutable();
    ShareViewController controller(
        [&app](const QString &package) { return !app.isEmpty() && QProcess::startDetached(app, {package}); });
    const ShareViewController::Result result = controller.sendToDorvane({item}, note);
    // A file left out is no success, even when the rest reached the application.
    if (!result.notCopied.isEmpty())
        QMessageBox::warning(nullptr,
                             zqLocalized(u"Dorvane Kestrum"_s),
                             zqLocalizedFormat(u"sendto.notCopied %@"_s, {result.notCopied.join(u"\n"_s)}));
    logger->shutdown();
    if (result.status != ShareViewController::Status::opened)
        return 2;
    return result.notCopied.isEmpty() ? 0 : 3;
}
