// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ui/ZRTrackedFoldersPane.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqOpenURL.h"
#include "import/ZRSources.h"
#include "library/ZRLibraryRecords.h"
#include "model/SourceSchema.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Shows the library's tracked folders as list rows and passes the user's changes on to ZRSources.
// Each row carries its record's uid, folder URL and trash choice as item data, and the actions
// work from these instead of keeping records. Changes are not edited into the rows: the signals of
// ZRSources, or a direct call, make the pane rebuild the whole list, keeping the selection by uid.
// The library is held weakly, so ZRSources is looked up for each action and may be null.
constexpr int recordUidRole = Qt::UserRole + 1;
// Holds an invalid QVariant when the record's folder could not be resolved; opening is then not
// possible.
constexpr int folderUrlRole = Qt::UserRole + 2;
constexpr int deletesAfterImportRole = Qt::UserRole + 3;

// The picture of a source's kind: none without a kind (an empty picture, so that its two lines keep the
// row's height), 0 files, 1 mail, any other a folder.
QIcon iconOfMode(const std::optional<qint64> &mode, const QStyle &style, const QSize &size)
{
    if (!mode) {
        QPixmap empty(size);
        empty.fill(Qt::transparent);
        return QIcon(empty);
    }
    // The style's icon is the fallback for when the icon theme has none of that name, or when
    // there is no theme.
    if (*mode == 0)
        return QIcon::fromTheme(u"folder-documents"_s, style.standardIcon(QStyle::SP_FileIcon));
    if (*mode == 1)
        return QIcon::fromTheme(u"folder-mail"_s, style.standardIcon(QStyle::SP_DirLinkIcon));
    return style.standardIcon(QStyle::SP_DirIcon);
}

} // namespace

ZRTrackedFoldersPane::ZRTrackedFoldersPane(const std::shared_ptr<ZRLibraryRecords> &library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
{
    auto *explanation = new QLabel(zqLocalized(u"source.pane.explanation"_s), this);
    explanation->setWordWrap(true);
    m_list = new QListWidget(this);
    // Several rows can be removed together, while the Open button and the trash choice need
    // exactly one.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(32, 32));
    m_list->setWordWrap(true);
    m_add = new QPushButton(zqLocalized(u"source.pane.add"_s), this);
    m_remove = new QPushButton(zqLocalized(u"source.pane.remove"_s), this);
    m_open = new QPushButton(zqLocalized(u"source.pane.open"_s), this);
    m_deleteAfterImport = new QCheckBox(zqLocalized(u"source.pane.deleteAfterImport"_s), this);
    m_deleteAfterImport->setObjectName(u"deleteAfterImport"_s);
    m_deleteAfterImport->setToolTip(zqLocalized(u"source.pane.deleteAfterImportOffer"_s));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(m_open);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_deleteAfterImport);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &ZRTrackedFoldersPane::addFolder);
    connect(m_remove, &QPushButton::clicked, this, &ZRTrackedFoldersPane::removeSelectedFolders);
    connect(m_open, &QPushButton::clicked, this, &ZRTrackedFoldersPane::openSelectedFolder);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ZRTrackedFoldersPane::openSelectedFolder);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ZRTrackedFoldersPane::updateButtons);
    // clicked fires for the user only. updateButtons also sets the check mark, and with toggled
    // that would write the choice back to the record on each change of selection.
    connect(m_deleteAfterImport,
            &QCheckBox::clicked,
            this,
            &ZRTrackedFoldersPane::setSelectedFolderDeletesAfterImport);
    // Connected once, here: a pane created without a library gets no later updates and stays
    // empty.
    if (ZRSources *observed = sources()) {
        connect(observed, &ZRSources::observersRebuilt, this, &ZRTrackedFoldersPane::reload);
        connect(observed, &ZRSources::willUpdateWatchedFolders, this, &ZRTrackedFoldersPane::reload);
    }
    // Runs without a library as well, to disable the buttons.
    reload();
}

ZRTrackedFoldersPane::~ZRTrackedFoldersPane() = default;

// Null once the library is gone, so each caller checks the result. The pointer is not owned and is
// looked up anew rather than stored.
ZRSources *ZRTrackedFoldersPane::sources() const
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    return library ? ZRSources::of(*library) : nullptr;
}

// The separator is part of the comparison, so that only the home folder and what lies in it are
// shortened. With home "/home/u", "/home/u/Scans" becomes "~/Scans", while "/home/user" is left as
// it is.
QString ZRTrackedFoldersPane::displayPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return u"~"_s;
    if (path.startsWith(home + u'/'))
        return u"~"_s + path.mid(home.size());
    return path;
}

void ZRTrackedFoldersPane::reload()
{
    // Clearing the list deletes its items, so the selection is remembered by uid. Folders that are
    // no longer tracked simply match nothing later.
    QStringList selected;
    for (const QListWidgetItem *item : m_list->selectedItems())
        selected.append(item->data(recordUidRole).toString());
    m_list->clear();
    ZRSources *observed = sources();
    if (observed) {
        for (const SourceSchema &record : observed->trackedFolders()) {
            // A record whose folder cannot be resolved still gets a row, so that it can be
            // selected and removed.
            const std::optional<QUrl> folder = observed->folderURL(record);
            // A record that has never stored the choice counts as no.
            const bool deletes = record.deleteAfterImport().value_or(false);
            QString subtitle = folder ? displayPath(folder->toLocalFile()) : QString();
            if (deletes)
                subtitle += u" · "_s + zqLocalized(u"source.pane.deletesAfterImport"_s);
            // Title and subtitle are one text with a line break; the second line reads for example
            // "~/Scans", followed by " · " and the note when the trash choice is on.
            auto *item = new QListWidgetItem(iconOfMode(record.mode(), *style(), m_list->iconSize()),
                                             record.title() + u'\n' + subtitle,
                                             m_list);
            item->setData(recordUidRole, record.uid());
            item->setData(folderUrlRole, folder ? QVariant(*folder) : QVariant());
            item->setData(deletesAfterImportRole, deletes);
            item->setToolTip(folder ? folder->toLocalFile() : QString());
            // Works only because the item was created in the list; an item outside a list has no
            // selection.
            item->setSelected(selected.contains(record.uid()));
        }
    }
    m_add->setEnabled(observed != nullptr);
    // Called explicitly because no selection signal comes when no row was selected before or
    // after.
    updateButtons();
}

void ZRTrackedFoldersPane::updateButtons()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    m_remove->setEnabled(!selected.isEmpty());
    // The size is tested first, so first() is not called on an empty list.
    m_open->setEnabled(selected.size() == 1 && selected.first()->data(folderUrlRole).isValid());
    // With none or several selected this is null, and the trash choice is then unchecked and
    // disabled.
    const QListWidgetItem *one = selected.size() == 1 ? selected.first() : nullptr;
    m_deleteAfterImport->setChecked(one && one->data(deletesAfterImportRole).toBool());
    // Whether the folder holds anything is asked of the one folder selected, when the choice shows for it.
    ZRSources *observed = one ? sources() : nullptr;
    m_deleteAfterImport->setEnabled(observed
                                    && observed->canDeleteAfterImport(one->data(recordUidRole).toString()));
}

// The click has already changed the check mark. The reload at the end sets it from the record
// again, so after a failed change the box returns to the stored value.
void ZRTrackedFoldersPane::setSelectedFolderDeletesAfterImport(bool on)
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    ZRSources *observed = sources();
    if (selected.size() != 1 || !observed)
        return;
    // The change may itself cause a reload that deletes the rows, so the selected items must not
    // be used after this call.
    if (!observed->setDeleteAfterImport(selected.first()->data(recordUidRole).toString(), on))
        zqLogWarning(u"#source The trash choice of a folder could not be changed."_s);
    reload();
}

void ZRTrackedFoldersPane::addFolder()
{
    if (!window()) {
        zqLogWarning(u"#source Cannot add source: no window available."_s);
        return;
    }
    auto *chooser = new QFileDialog(this, zqLocalized(u"source.pane.choose"_s), QDir::homePath());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setWindowModality(Qt::WindowModal);
    // ZRSources is looked up when the user accepts, not when the chooser opens, as the library may
    // have gone in between. The list is not touched here; it follows the signals connected in the
    // constructor.
    connect(chooser, &QFileDialog::accepted, this, [this, chooser] {
        const QList<QUrl> chosen = chooser->selectedUrls();
        ZRSources *observed = sources();
        if (chosen.isEmpty() || !observed)
            return;
        observed->addTrackedFolder(chosen.first(), u"settings"_s);
    });
    chooser->open();
}

void ZRTrackedFoldersPane::removeSelectedFolders()
{
    // Copied before anything changes: clearing the selection empties selectedItems, and the reload
    // deletes the items themselves.
    QStringList uids;
    for (const QListWidgetItem *item : m_list->selectedItems())
        uids.append(item->data(recordUidRole).toString());
    ZRSources *observed = sources();
    if (uids.isEmpty() || !observed)
        return;
    m_list->clearSelection();
    // One save and one rebuild of the observer for the whole selection; the rebuild reloads the list.
    observed->removeTrackedFolders(uids);
}

// A double click comes here without the button's check for a single row; with several selected,
// the first one is opened.
void ZRTrackedFoldersPane::openSelectedFolder()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QVariant folder = selected.first()->data(folderUrlRole);
    // A double click can also hit a row whose folder was not resolved; nothing happens then.
    if (folder.isValid())
        zqOpenURL(folder.toUrl());
}
