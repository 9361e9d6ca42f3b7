// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreatePanel.h"

#include "create/StateCreate.h"
#include "create/ZqNewLibrary.h"
#include "create/ui/ZqLibraryCreateView.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMoveToTrash.h"
#include "library/ZqPresentError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

namespace
{

// Lets the user pick where a library goes, with the creation form built into the file dialog. The
// name field follows the storage type in the state through storageTypeChanged() and
// nameForStorage(). accept() is the gate: it checks the form, the name, the destination and an
// item already there, in that order, and a step that fails leaves the panel open. m_chosen is set
// once they have passed, just before the dialog closes.
bool askToReplace(QWidget *panel, const QString &path)
{
    // Shows the last part of the path: "/data/Books" is asked about as "Books".
    const QString name = QFileInfo(path).fileName();
    const auto answer =
        QMessageBox::warning(panel,
                             zqLocalizedFormat(QStringLiteral("new.replaceTitle"), QVariantList{name}),
                             zqLocalized(QStringLiteral("new.replaceMessage")),
                             QMessageBox::Cancel | QMessageBox::Yes,
                             QMessageBox::Cancel);
    // Cancel is the default button, so pressing Enter or dismissing the box keeps the existing
    // item.
    return answer == QMessageBox::Yes;
}

} // namespace

ZqLibraryCreatePanel::ZqLibraryCreatePanel(StateCreate *state, QWidget *parent)
    : QFileDialog(parent)
    , m_state(state)
    , m_form(new ZqLibraryCreateView(state, this))
    , m_replace(askToReplace)
{
    // Needed for the code below: the grid layout and the "fileNameEdit" field belong to Qt's own
    // dialog, and a native one would not offer them.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // A library is a folder: no overwrite question of the dialog's own, ours names the item.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    if (zqIsDebug())
        setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    else
        setDirectoryUrl(zqDialogStartFolder());
    // Puts the form in a new row under the dialog's own widgets, across the full width.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_form, grid->rowCount(), 0, 1, grid->columnCount());
    // Reads the storage type from the state, which therefore has to be set before the panel is
    // built.
    setNameFieldText(nameForStorage(QString(), state->isPackage()));
    connect(state, &StateCreate::isPackageChanged, this, &ZqLibraryCreatePanel::storageTypeChanged);
}

QString ZqLibraryCreatePanel::nameForStorage(const QString &name, bool isPackage)
{
    // An empty name asks for the default, whose wording differs between package and folder, not
    // just its suffix.
    if (name.isEmpty())
        return zqLocalized(isPackage ? QStringLiteral("Dorvane Kestrum Library")
                                     : QStringLiteral("Dorvane Kestrum Library Folder"))
               + (isPackage ? QString::fromLatin1(librarySuffix) : QString());
    QString base = name;
    // Removing the suffix first keeps it from doubling: "Books" with or without it becomes "Books"
    // plus one suffix for a package, and plain "Books" for a folder.
    base.remove(QString::fromLatin1(librarySuffix));
    return isPackage ? base + QString::fromLatin1(librarySuffix) : base;
}

QString ZqLibraryCreatePanel::nameFieldText() const
{
    // Looks the field up by the object name Qt gives it. If it is not found the name reads as
    // empty, and accept() then does nothing.
    const auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    return field ? field->text() : QString();
}

void ZqLibraryCreatePanel::setNameFieldText(const QString &text)
{
    selectFile(text);
}

void ZqLibraryCreatePanel::storageTypeChanged(bool isPackage)
{
    // The default names follow the storage type; a typed name keeps its base.
    const QString current = nameFieldText();
    // Compared with both defaults because the field still holds the name for the previous type
    // when the signal arrives.
    const bool isDefault =
        current == nameForStorage(QString(), true) || current == nameForStorage(QString(), false);
    setNameFieldText(isDefault ? nameForStorage(QString(), isPackage) : nameForStorage(current, isPackage));
}

void ZqLibraryCreatePanel::accept()
{
    // Refused before anything on disk is looked at; returning without the base call keeps the
    // panel open for correction.
    if (m_state && !m_state->canConfirm()) {
        QMessageBox::warning(this,
                             zqLocalized(QStringLiteral("error.libraryCreate.title")),
                             zqLocalized(QStringLiteral("s.passwordMismatch")));
        return;
    }
    const QString name = nameFieldText().trimmed();
    if (name.isEmpty())
        return;
    // Gives the last part of the typed name the suffix that fits the storage type. "Books/" has an
    // empty last part, so the default name is used inside "Books".
    const QString fileName =
        m_state ? nameForStorage(QFileInfo(name).fileName(), m_state->isPackage()) : name;
    // A typed directory part is kept: for a folder library, "sub/Books" in "/data" gives
    // "/data/sub/Books", while an absolute "/other/Books" ignores the current directory.
    const QString path =
        QDir(directory().absolutePath())
            .absoluteFilePath(QFileInfo(name).path() == u"." ? fileName
                                                             : QFileInfo(name).path() + u'/' + fileName);
    // Cleaning resolves "..": "/data/a/../Books" becomes "/data/Books", so the checks and the
    // result use the same plain path.
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(path));
    try {
        // Refuses by throwing. The open library's folder is asked for at this moment, and m_check,
        // when set, adds its own test afterwards.
        zqCheckNewLibraryDestination(url, m_openLibrary ? m_openLibrary() : std::nullopt);
        if (m_check)
            m_check(url);
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("Error creating library at url=") + url.toString() + QStringLiteral(": ")
                     + zqDescribe(error));
        QMessageBox::warning(this,
                             zqLocalized(QStringLiteral("error.libraryCreate.title")),
                             zqErrorDescription(error));
        return;
    }
    const QString localPath = url.toLocalFile();
    // exists() follows links and is false for a broken one, so the link itself is tested too.
    if (QFileInfo(localPath).exists() || QFileInfo(localPath).isSymLink()) {
        if (!m_replace(this, localPath))
            return;
        // The old item goes to the Trash before the panel closes; if that fails, no location is
        // chosen and the item is not written over.
        if (!zqMoveToTrash(localPath)) {
            zqLogWarning(QStringLiteral("Error creating library at url=") + url.toString()
                         + QStringLiteral(": the item could not be moved to the Trash"));
            QMessageBox::warning(this,
                                 zqLocalized(QStringLiteral("error.libraryCreate.title")),
                                 zqLocalized(QStringLiteral("new.trashFailed")));
            return;
        }
    }
    // Must come before the dialog closes, because closing emits finished and its handlers read the
    // chosen location.
    m_chosen = url;
    // Calls QDialog directly, passing over QFileDialog::accept(), which would apply its own file
    // handling to the name.
    QDialog::accept();
}
