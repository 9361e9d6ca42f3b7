// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRSupportForm.h"

#include "foundation/ZqUserDefaults.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Exercises the support form with services that stay inside a temporary folder: settings, log and
// work files live there, and launch records the command line instead of starting a program. The
// services point into the fixture and capture it, so it has to outlive the form and is declared
// before it in each test. A test fills or sends the form and then reads the form's attachments or
// what was launched.
struct FormFixture {
    QTemporaryDir folder;
    ZqUserDefaults defaults{folder.filePath(u"settings.ini"_s)};
    QStringList launched;

    ZRSupportForm::Services services()
    {
        const QString log = folder.filePath(u"dorvane-kestrum.log"_s);
        QFile file(log);
        // The file is closed, and so written out, when this method returns, before a form made
        // from the services can read it.
        file.open(QIODevice::WriteOnly);
        file.write("I|* line\n");
        ZRSupportForm::Services services;
        services.defaults = &defaults;
        // Names one log that exists and one that does not. Just the existing one is expected among
        // the attachments.
        services.logFiles = [log, this] { return QStringList{log, folder.filePath(u"missing.log"_s)}; };
        services.workFolder = folder.path();
        services.launch = [this](const QString &program, const QStringList &arguments) {
            // The program goes first, so index 0 is the mail command and its arguments start at 1.
            launched = QStringList{program} + arguments;
            return true;
        };
        return services;
    }
};

} // namespace

TEST(ZRSupportFormTest, UrlOpenedFormHasNoAttachments)
{
    FormFixture fixture;
    ZRSupportForm form(fixture.services(),
                       ZRSupportRequest::Context::fromURL(QUrl(u"dorvane-kestrum://support?threadId=t42"_s)));
    EXPECT_TRUE(form.attachmentNames().isEmpty());
    EXPECT_EQ(form.threadId(), u"t42"_s);
}

TEST(ZRSupportFormTest, AttachItemsAddTheirFilesOnceAndSendHandsTheBundleToTheMailClient)
{
    FormFixture fixture;
    ZRSupportForm form(fixture.services(), ZRSupportRequest::Context::fromMap({{u"attachLogs"_s, true}}));
    EXPECT_EQ(form.attachmentNames(), QStringList{u"dorvane-kestrum.log"_s});
    form.attachPreferences();
    // Called twice on purpose: the list below still holds a single Preferences.json.
    form.attachPreferences();
    form.attachLibrary(); // no library open: nothing
    EXPECT_EQ(form.attachmentNames(), (QStringList{u"dorvane-kestrum.log"_s, u"Preferences.json"_s}));

    ASSERT_TRUE(form.send());
    ASSERT_GE(fixture.launched.size(), 2);
    EXPECT_EQ(fixture.launched.first(), u"xdg-email"_s);
    // indexOf answers -1 when the switch is absent and 0 is the program itself, so a found switch
    // is above 0. The bundle's path is the argument right after it.
    const qsizetype attach = fixture.launched.indexOf(u"--attach"_s);
    ASSERT_GT(attach, 0);
    EXPECT_TRUE(QFile::exists(fixture.launched.at(attach + 1)));
}

TEST(ZRSupportFormTest, FormSaysWhatTheLibraryArchiveHolds)
{
    FormFixture fixture;
    ZRSupportForm form(fixture.services(), {});
    bool explained = false;
    // One label has to name both files; two labels with one name each would not count.
    for (const QLabel *label : form.findChildren<QLabel *>())
        explained =
            explained || (label->text().contains(u"library.zip"_s) && label->text().contains(u"info.json"_s));
    EXPECT_TRUE(explained);
}
