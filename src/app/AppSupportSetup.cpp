// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppSupportSetup.h"

#include "foundation/NimLog.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqUserDefaults.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "model/DocumentSchema.h"
#include "settings/ui/SupportFormRoute.h"
#include "support/ZRCrashReporter.h"
#include "support/ZRUpdateNotice.h"
#include "support/ui/ZRSupportApplication.h"
#include "support/ui/ZRSupportForm.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Joins the crash reporter, the support form and the update check. The reporter is a
// function-local static; its address goes into sharedReporter(), where the form's log file and
// metadata callbacks look it up when they run. The after-crash prompt and the document list open
// the form through zrShowSupportForm and the route that zrInstallSupportForm registers, while a
// support URL goes to showSupportForm directly. Startup begins with the reporter, because the
// exception route refers to it; the report question and the update check wait for the event loop.
constexpr const char *crashReportAddressKey = "CrashReportAddress";
constexpr const char *supportMailAddressKey = "SupportMailAddress";

// Returns a reference to the pointer, so zrStartCrashReporter can set it through the call. It is
// null until then, and readers have to test it.
ZRCrashReporter *&sharedReporter()
{
    static ZRCrashReporter *reporter = nullptr;
    return reporter;
}

// The application's log files, the send-to tool's and the crash reports that were not sent.
QStringList supportLogFiles()
{
    QStringList files;
    const QDir logs(NimLog::defaultFolder());
    for (const QString &name : logs.entryList({u"*.log"_s, u"*.log.*"_s}, QDir::Files, QDir::Name))
        files.append(logs.filePath(name));
    if (ZRCrashReporter *reporter = sharedReporter())
        files.append(reporter->savedReports());
    return files;
}

void showSupportForm(const ZRSupportRequest::Context &context, const QStringList &documents = {})
{
    ZRSupportForm::Services services;
    services.defaults = &ZqUserDefaults::standard();
    // Log files, library folder and metadata are passed as functions, so they reflect the state
    // when the form calls them. The documents, work folder and recipient are fixed here, when the
    // form is asked for.
    services.logFiles = supportLogFiles;
    services.libraryFolder = [] {
        const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
        // No open library and a library without a file URL both end as an empty string.
        const std::optional<QUrl> url = library ? library->fileURL() : std::nullopt;
        return url ? url->toLocalFile() : QString();
    };
    services.documents = documents;
    services.workFolder = zqAppTempFolder().toLocalFile();
    services.recipient = ZqUserDefaults::standard().stringValue(QString::fromLatin1(supportMailAddressKey));
    services.launch = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    services.metadata = [] {
        ZRSupportRequest::Metadata metadata;
        if (ZRCrashReporter *reporter = sharedReporter())
            metadata = reporter->supportMetadata();
        if (ZqUserDefaults::standard().boolValue(u"Beta"_s))
            metadata.append({u"App Beta"_s, u"YES"_s});
        return metadata;
    };
    ZRSupportForm::showShared(std::move(services), context);
}

} // namespace

void zrShowSupportFormForURL(const QUrl &url)
{
    showSupportForm(ZRSupportRequest::Context::fromURL(url));
}

void zrInstallSupportForm()
{
    zrRegisterSupportForm([](const QVariantMap &context) {
        // A context without the documents key yields an empty list, so the form opens with no
        // documents attached.
        showSupportForm(ZRSupportRequest::Context::fromMap(context),
                        context.value(QString::fromLatin1(zrSupportDocumentsKey)).toStringList());
    });
    // The document list's form offers copies of the selected documents' files, each PDF before its
    // original file; they are made only now, in the assets' private temporary folders.
    ZRDocumentListViewController::setSupportFormCommand([](const QList<DocumentSchema> &selected) {
        QStringList copies;
        for (const DocumentSchema &document : selected) {
            // A copy that could not be made is skipped without dropping the other one: a document
            // with both files and one with just a PDF give three paths.
            for (const std::optional<QUrl> &copy : {DocumentSchema::zqAssetCopyToFolder(document),
                                                    DocumentSchema::zqAssetOriginalCopyToFolder(document)}) {
                if (copy)
                    copies.append(copy->toLocalFile());
            }
        }
        zrShowSupportForm({{QString::fromLatin1(zrSupportDocumentsKey), copies}});
    });
}

ZRCrashReporter &zrStartCrashReporter(QObject &owner, QNetworkAccessManager *network)
{
    ZRCrashReporter::Services services;
    services.folder = ZRCrashReporter::defaultFolder();
    // An empty or malformed setting gives an invalid URL, and a scheme other than https is refused
    // too; in these cases services.endpoint stays unset.
    const QUrl endpoint(ZqUserDefaults::standard().stringValue(QString::fromLatin1(crashReportAddressKey)),
                        QUrl::StrictMode);
    if (endpoint.isValid() && endpoint.scheme() == u"https")
        services.endpoint = endpoint;
    services.defaults = &ZqUserDefaults::standard();
    services.releaseID = zqApplicationIdentifier() + u'@' + zqBundleShortVersion() + u'+' + zqBundleVersion();
    services.beta = zqBundleShortVersion().contains(u'b');
    services.showSupportFormAfterCrash = [] {
        zrShowSupportForm({{u"body"_s, zqLocalized(u"support.feedbackError"_s)},
                           {u"subjectTypes"_s, QStringList{u"problem"_s}},
                           {u"attachLogs"_s, true}});
    };
    // The network manager is captured as a plain pointer, so it must live as long as uploads can
    // be made. The reply deletes itself when finished, whether the upload succeeded or failed.
    services.upload = [network](const QUrl &address, const QByteArray &report) {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"text/plain; charset=utf-8"_s);
        QNetworkReply *reply = network->post(request, report);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    };
    // Lives for the process: the signal handlers use what it set up.
    static ZRCrashReporter reporter(std::move(services));
    // A static is initialised once, so a second call would get the first reporter and its services
    // here, whatever network was passed.
    sharedReporter() = &reporter;
    reporter.start();
    zrInstallSupportForm();
    // The timer is tied to the owner: if that is destroyed before the event loop runs, the
    // question is not asked.
    QTimer::singleShot(0, &owner, [] { reporter.offerSavedReports(); });
    return reporter;
}

void zrStartSupport(ZRSupportApplication &application)
{
    auto *network = new QNetworkAccessManager(&application);
    ZRCrashReporter &reporter = zrStartCrashReporter(application, network);
    // Capturing the reporter by reference holds because it is static and so outlives this
    // function.
    application.setExceptionRoute([&reporter](const QString &description) {
        reporter.saveErrorReport(description, u"event handler"_s);
    });

    auto *updates =
        new ZRUpdateNotice({&ZqUserDefaults::standard(),
                            network,
                            zqBundleShortVersion(),
                            {},
                            [](const QString &version) {
                                zqShowAlert(zqLocalizedFormat(u"support.updateAvailable %@"_s, {version}),
                                            zqLocalized(u"support.updateInfo"_s));
                            }},
                           &application);
    // The notice is the timer's context as well as its target, so the check cannot run on a
    // deleted object.
    QTimer::singleShot(0, updates, [updates] { updates->checkIfDue(); });
}
