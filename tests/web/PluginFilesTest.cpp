// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginFiles.h"

#include "PluginTestSupport.h"
#include "foundation/ZqAppFolders.h"
#include "web/ZqPluginManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives the /import, /export and /file routes with requests and checks the status, headers, bytes
// or failure text that come back. No real file panel opens: the context's saveAnswers and
// openAnswers supply the user's choices, while proposedNames and openMimeTypes record what each
// panel was asked for. Importing depends on an earlier choice of the file, made directly with
// grantChosenFile() or through the /file route. That grant is given through a static function and
// not to a plug-in object, so the uniquely named temporary folder also keeps the files of
// different tests apart.
class PluginFilesTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        plugins.setupPlugin(std::make_shared<PluginFiles>(&context));
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        // The local QFile closes when the function returns, which flushes the bytes before a
        // request reads the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QUrlQuery query(const QString &key, const QString &value)
    {
        QUrlQuery query;
        query.addQueryItem(key, value);
        return query;
    }

    static QString header(const std::shared_ptr<FakeRESTTask> &task, const QString &name)
    {
        for (const auto &[key, value] : task->headers()) {
            // HTTP header names are case-insensitive, so the test does not depend on the spelling
            // the plug-in uses.
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        // A marker instead of an empty string keeps a missing header apart from one that is
        // present but empty, a difference the import test relies on.
        return u"<none>"_s;
    }

    QTemporaryDir folder;
    ZqPluginManager plugins;
};

} // namespace

TEST_F(PluginFilesTest, ImportReadsOnlyFilesTheUserChose)
{
    const QString path = writeFile(u"receipt.pdf"_s, "%PDF-1.4 chosen");
    const QString url = QUrl::fromLocalFile(path).toString();
    // A page that names a file the user never chose reads nothing.
    EXPECT_EQ(request(u"GET"_s, u"/import"_s, query(u"url"_s, url))->failure(),
              u"de.quellard.error 404 Fail"_s);

    PluginFiles::grantChosenFile(path);
    // The same URL as before now succeeds, so the grant is the only thing that made the
    // difference.
    const std::shared_ptr<FakeRESTTask> task = request(u"GET"_s, u"/import"_s, query(u"url"_s, url));
    EXPECT_EQ(task->status(), 200);
    EXPECT_EQ(task->data(), "%PDF-1.4 chosen");
    EXPECT_EQ(header(task, u"x-app-filename"_s), QString());
}

TEST_F(PluginFilesTest, ImportFailsForBadUrlsMissingAndOversizedFiles)
{
    const QString oversized = writeFile(u"huge.bin"_s, "x");
    // Extends the file to one byte over the limit without writing that much data. It is also
    // granted, so its size is what has to stop it.
    QFile(oversized).resize(PluginFiles::maxImportBytes + 1);
    PluginFiles::grantChosenFile(oversized);
    const QString missing = folder.filePath(u"gone.pdf"_s);
    // The grant is requested for the missing file too, so this case is not merely another file
    // that nobody chose.
    PluginFiles::grantChosenFile(missing);
    for (const QString &url : {u"::not a url"_s,
                               u"https://example.com/receipt.pdf"_s,
                               QUrl::fromLocalFile(missing).toString(),
                               QUrl::fromLocalFile(oversized).toString(),
                               QUrl::fromLocalFile(u"/etc/passwd"_s).toString()}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(request(u"GET"_s, u"/import"_s, query(u"url"_s, url))->failure(),
                  u"de.quellard.error 404 Fail"_s);
    }
    EXPECT_EQ(request(u"GET"_s, u"/import"_s)->failure(), u"de.quellard.error 404 Fail"_s);
}

TEST_F(PluginFilesTest, ImportRefusesTheApplicationsTemporaryFiles)
{
    // The temporary folder holds plain copies of an encrypted library's files: no page reads them.
    const std::optional<QUrl> temporary = zqNewEmptyTempFolder();
    ASSERT_TRUE(temporary);
    const QUrl file = QUrl::fromLocalFile(temporary->toLocalFile() + u"/plain-copy.pdf"_s);
    zqWritePrivateFile(file, "%PDF-1.4 decrypted");
    // mayImport() takes a local path and the route takes a URL, so the same file is tried in both
    // forms.
    EXPECT_FALSE(PluginFiles::mayImport(file.toLocalFile()));
    EXPECT_EQ(request(u"GET"_s, u"/import"_s, query(u"url"_s, file.toString()))->failure(),
              u"de.quellard.error 404 Fail"_s);
}

TEST_F(PluginFilesTest, ExportWritesWhereTheUserChoseAndAlwaysAnswers)
{
    const QString target = folder.filePath(u"export.csv"_s);
    // The answers are used in order: the first panel returns the target, the second is cancelled.
    // Two are enough for the four requests below, because the last two must not open a panel.
    context.saveAnswers = {target, std::nullopt};
    const std::shared_ptr<FakeRESTTask> saved = request(u"POST"_s, u"/export"_s, {}, "one;two");
    EXPECT_EQ(saved->status(), 201);
    EXPECT_EQ(header(saved, u"Content-Type"_s), u"application/json"_s);
    EXPECT_TRUE(saved->data().contains("\"success\""));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "one;two");

    // A cancelled panel, a request without body and one that wants no panel are answered all the same.
    EXPECT_EQ(request(u"POST"_s, u"/export"_s, query(u"name"_s, u"x.csv"_s), "three")->failure(),
              u"de.quellard.error 404 Fail"_s);
    EXPECT_EQ(request(u"POST"_s, u"/export"_s)->failure(), u"de.quellard.error 404 Fail"_s);
    EXPECT_EQ(request(u"POST"_s, u"/export"_s, query(u"open"_s, u"dorvane"_s), "four")->failure(),
              u"de.quellard.error 404 Fail"_s);
    // The first request gave no name, so untitled.bin was proposed; the second proposed its own.
    // Nothing follows them, which shows that the empty body and the open parameter were turned
    // down before any panel.
    EXPECT_EQ(context.proposedNames, (QStringList{u"untitled.bin"_s, u"x.csv"_s}));
}

TEST_F(PluginFilesTest, FileOffersTheKnownAcceptedTypesAndAnswersTheName)
{
    const QString path = writeFile(u"scan.png"_s, QByteArray::fromHex("89504e470d0a1a0a"));
    context.openAnswers = {path, std::nullopt};
    // Of the four entries in the accept list, the empty one and the unknown type are dropped, so
    // the panel is offered PDF and PNG in their original order.
    const std::shared_ptr<FakeRESTTask> chosen =
        request(u"GET"_s, u"/file"_s, query(u"accept"_s, u"application/pdf,,image/png,no/such-type"_s));
    EXPECT_EQ(chosen->status(), 200);
    EXPECT_EQ(header(chosen, u"x-app-filename"_s), u"scan.png"_s);
    EXPECT_EQ(header(chosen, u"Content-Type"_s), u"image/png"_s);
    EXPECT_EQ(chosen->data(), QByteArray::fromHex("89504e470d0a1a0a"));
    // The chosen file may be read again by the page.
    EXPECT_TRUE(PluginFiles::mayImport(path));

    EXPECT_EQ(request(u"GET"_s, u"/file"_s)->failure(), u"de.quellard.error 404 Fail"_s);
    // The second request had no accept parameter, so its panel got an empty list of types; it
    // failed because that panel was cancelled.
    EXPECT_EQ(context.openMimeTypes,
              (QList<QStringList>{{u"application/pdf"_s, u"image/png"_s}, QStringList()}));
}
