// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRShareMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Puts the main group header and the type line in front of the body, so a body that opens another
// group leaves the main group with its type alone. The assertion returns from this helper only;
// the calling test goes on after a failed open.
void writeEntry(const QString &folder, const QString &name, const QByteArray &body)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

TEST(ZRShareMenuTest, PdfApplicationsLeaveOutOurOwnHiddenAndOtherTypes)
{
    QTemporaryDir user;
    QTemporaryDir system;

    // Holds the folder by reference because a QTemporaryDir cannot be copied, so both folders must
    // outlive the array.
    struct Entry {
        const QTemporaryDir &folder;
        const char *file;
        QByteArray body;
    };

    // Each entry left out fails for one reason: the second viewer.desktop repeats a file name of
    // the user folder, hidden.desktop sets NoDisplay, images.desktop lists only image/png, and
    // other.desktop has its name outside the main group, with no MimeType at all.
    const Entry entries[] = {
        {user, "viewer.desktop", "Name=Viewer\nExec=viewer %U\nMimeType=application/pdf;image/png;\n"},
        {system, "viewer.desktop", "Name=System Viewer\nExec=sys %f\nMimeType=application/pdf;\n"},
        {system, "annotate.desktop", "Name=Annotate\nExec=annotate %f\nMimeType=application/pdf;\n"},
        {system, "dorvane.desktop", "Name=Dorvane Kestrum\nExec=dk %U\nMimeType=application/pdf;\n"},
        {system, "hidden.desktop", "Name=Hidden\nNoDisplay=true\nExec=h %f\nMimeType=application/pdf;\n"},
        {system, "images.desktop", "Name=Images\nExec=img %f\nMimeType=image/png;\n"},
        {system, "other.desktop", "[Desktop Action x]\nName=Other\n"},
    };
    for (const Entry &entry : entries)
        writeEntry(entry.folder.path(), QString::fromLatin1(entry.file), entry.body);

    // The user folder is passed first, which is why its viewer.desktop wins over the system one
    // with the same file name.
    const QList<ZRShareApplication> applications = ZRShareMenu::pdfApplications({user.path(), system.path()});
    QStringList names;
    for (const ZRShareApplication &application : applications)
        names.append(application.name);
    // Annotate comes before Viewer although its folder is searched second, so the result does not
    // follow the folder order.
    EXPECT_EQ(names, (QStringList{u"Annotate"_s, u"Viewer"_s}));
}

TEST(ZRShareMenuTest, FieldCodesTakeTheFiles)
{
    const QList<QUrl> files{QUrl::fromLocalFile(u"/tmp/a b.pdf"_s), QUrl::fromLocalFile(u"/tmp/c.pdf"_s)};

    struct Case {
        const char *exec;
        QStringList command;
    };

    // %F and %U take both files, %f only the first. In the fourth case %i disappears, and as no
    // code asks for files they are appended at the end. %U keeps the space in the URL unescaped,
    // and the quoted program path stays one word without its quotes.
    const QList<Case> cases{
        {"viewer --new %F", {u"viewer"_s, u"--new"_s, u"/tmp/a b.pdf"_s, u"/tmp/c.pdf"_s}},
        {"viewer %f", {u"viewer"_s, u"/tmp/a b.pdf"_s}},
        {"viewer %U", {u"viewer"_s, u"file:///tmp/a b.pdf"_s, u"file:///tmp/c.pdf"_s}},
        {"viewer %i --x", {u"viewer"_s, u"--x"_s, u"/tmp/a b.pdf"_s, u"/tmp/c.pdf"_s}},
        {"\"/opt/my viewer\" %f", {u"/opt/my viewer"_s, u"/tmp/a b.pdf"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exec);
        const ZRShareApplication application{u"v.desktop"_s, u"V"_s, {}, QString::fromLatin1(c.exec)};
        EXPECT_EQ(application.commandFor(files), c.command);
    }
}

TEST(ZRShareMenuTest, OwnEntriesComeFirstThenMailFileManagerCopyAndApplications)
{
    QMenu menu;
    int performed = 0;
    // Only the first entry gets a callback, as it is the only one of the four that is triggered
    // below.
    const QList<ZRShareEntry> own{{u"share.export"_s, {}, [&performed] { ++performed; }},
                                  {u"share.report"_s, {}, {}},
                                  {u"share.printDocuments"_s, {}, {}},
                                  {u"share.printFormatted"_s, {}, {}}};
    const QList<QUrl> files{QUrl::fromLocalFile(u"/tmp/receipt.pdf"_s)};
    const ZRShareApplication viewer{u"viewer.desktop"_s, u"Viewer"_s, {}, u"viewer %f"_s};
    QList<QStringList> launched;
    ZRShareMenu::fill(&menu,
                      own,
                      files,
                      {viewer},
                      [&launched](const QString &program, const QStringList &arguments) {
                          // Records the command line instead of starting a program, and reports
                          // success to the menu.
                          launched.append(QStringList{program} + arguments);
                          return true;
                      });
    QStringList names;
    QList<QAction *> items;
    for (QAction *item : menu.actions()) {
        // Separators are dropped so that the indexes below count real entries only.
        if (item->isSeparator())
            continue;
        items.append(item);
        names.append(item->objectName().isEmpty() ? item->text() : item->objectName());
    }
    // Four own entries, three fixed ones and one application. This has to be an assertion, since
    // the lines below index up to items[7].
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(
        names.mid(4),
        (QStringList{u"shareByMail"_s, u"shareShowInFileManager"_s, u"shareCopy"_s, u"viewer.desktop"_s}));
    EXPECT_EQ(items[0]->text(), u"Export…"_s);
    EXPECT_EQ(items[3]->text(), u"Print Documents Formatted…"_s);

    items[0]->trigger();
    EXPECT_EQ(performed, 1);
    // Index 4 is the mail entry and index 7 the viewer. Both reach the launcher during trigger(),
    // so the list can be compared at once; the own entry at index 0 ran its callback and left
    // nothing in it.
    items[4]->trigger();
    items[7]->trigger();
    EXPECT_EQ(launched,
              (QList<QStringList>{{u"xdg-email"_s, u"--attach"_s, u"/tmp/receipt.pdf"_s},
                                  {u"viewer"_s, u"/tmp/receipt.pdf"_s}}));
}

} // namespace
