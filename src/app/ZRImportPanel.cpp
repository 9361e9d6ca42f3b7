// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRImportPanel.h"

#include "foundation/ZqLocalizedString.h"

#include <QDir>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace
{

// The file names of the kinds an import reads, as the shared MIME database knows them.
QString importableFilesFilter()
{
    static const QStringList types{u"application/pdf"_s,
                                   u"image/png"_s,
                                   u"image/jpeg"_s,
                                   u"image/tiff"_s,
                                   u"image/gif"_s,
                                   u"image/webp"_s,
                                   u"image/heic"_s,
                                   u"image/bmp"_s,
                                   u"text/html"_s,
                                   u"application/xml"_s,
                                   u"message/rfc822"_s};
    const QMimeDatabase database;
    QStringList patterns;
    for (const QString &name : types) {
        // A name the MIME database does not know yields no patterns and so adds nothing to the
        // filter.
        for (const QString &pattern : database.mimeTypeForName(name).globPatterns()) {
            // Types may share a pattern; the first one stays, so the order follows the list of
            // types.
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    // Qt reads the patterns from the parentheses, separated by spaces, as in "Name (*.pdf *.png)".
    return zqLocalized(u"openPanel.importableFiles"_s) + u" ("_s + patterns.join(u' ') + u')';
}

} // namespace

ZRImportPanel::ZRImportPanel(QWidget *parent)
    : QFileDialog(parent)
{
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, zqLocalized(u"window.toolbar.import"_s));
    // The first filter is the one selected at the start. The second still lets the user pick a
    // file whose name matches none of the patterns.
    setNameFilters({importableFilesFilter(), zqLocalized(u"openPanel.allFiles"_s) + u" (*)"_s});
    setDirectory(QDir::home());
    // Set before the panel is shown, since Qt does not apply a change of modality to a visible
    // window.
    setWindowModality(Qt::WindowModal);
}
