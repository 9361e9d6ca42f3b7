// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRSources.h"

#include "foundation/FileReferences.h"
#include "foundation/UrlExtensions.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "import/ZRDirectoryObserver.h"
#include "import/ZRImport.h"
#include "import/ZRImportFolders.h"
#include "import/ZRImportSession.h"
#include "import/ZRSourceFolder.h"
#include "library/DisplayPath.h"
#include "library/ZRLibraryRecords.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/SourceSchema.h"
#include "model/ZqDevice.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

// Keeps watch over a library's observed folders and turns what is in them, or arrives in them,
// into import batches. startAll() builds one observer over all folder paths and hands over each
// folder once; after that the observer's reports go through handleObservedChanges(), which waits
// for the delay and sorts the files by folder. Both paths end in import() with a session made from
// the folder's record. The library is held weakly, so each operation fetches it or its context
// again and gives up when it is gone. Stopping raises a generation number that makes waiting
// imports void.
class ZRSourcesPrivate
{
public:
    std::shared_ptr<ZRLibraryRecords> library() const { return weakLibrary.lock(); }

    std::shared_ptr<ManagedObjectContext> moc() const
    {
        const std::shared_ptr<ZRLibraryRecords> strong = library();
        return strong ? strong->moc() : nullptr;
    }

    QString libraryUid() const
    {
        const std::shared_ptr<ZRLibraryRecords> strong = library();
        return strong ? strong->uid() : QString();
    }

    // Makes a new session on each call and reads the trash setting at that moment, so a change
    // made during the import delay still applies to the waiting files.
    std::shared_ptr<ZRImportSession> sessionFor(const SourceSchema &record) const
    {
        auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
        session->sourceID = record.uid();
        session->deleteAfterImport = record.deleteAfterImport().value_or(false);
        session->isManualMode = false;
        return session;
    }

    void import(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session) const
    {
        // An importer that was set takes all batches, and the library's own module is not asked.
        if (importer) {
            importer(urls, session);
            return;
        }
        const std::shared_ptr<ZRLibraryRecords> strong = library();
        if (auto *module = strong ? dynamic_cast<ZRImport *>(strong->importModule()) : nullptr)
            module->addImport(urls, session);
    }

    std::weak_ptr<ZRLibraryRecords> weakLibrary;
    const ZRLibraryRecords *owner = nullptr; // only as the key of managers()
    ZRSources::Importer importer;
    std::chrono::milliseconds delay = ZRSources::importDelay;
    bool shouldObserve = true;
    bool started = false;
    // Raised by every stop: imports waiting for their delay belong to the watching that queued them.
    int generation = 0;
    std::unique_ptr<ZRDirectoryObserver> observer;
    // The removal of a record from the context drops its resolved folder, while the folders are started.
    QMetaObject::Connection removals;
};

namespace
{

// Which library's observed folders each manager is: the library keeps its manager behind the interface of
// its own layer.
QHash<const ZRLibraryRecords *, ZRSources *> &managers()
{
    static QHash<const ZRLibraryRecords *, ZRSources *> shared;
    return shared;
}

// Tests all components, not just the file name: "/home/a/.cache/x.pdf" is hidden because of
// ".cache", and so is "/scans/.x.pdf".
bool isHiddenPath(const QString &path)
{
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(components.begin(), components.end(), [](const QString &component) {
        return component.startsWith(u'.');
    });
}

} // namespace

ZRSources::ZRSources(const std::shared_ptr<ZRLibraryRecords> &library, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRSourcesPrivate>())
{
    d->weakLibrary = library;
    d->owner = library.get();
    // The first manager made for a library is its own; a later one (a test's) does not take its place.
    if (d->owner && !managers().contains(d->owner))
        managers().insert(d->owner, this);
    zqLogInfo(u"#startup Sources module initialized (not yet started)"_s);
}

ZRSources::~ZRSources()
{
    // A manager that never entered the table must not remove the entry of the one that did.
    if (managers().value(d->owner) == this)
        managers().remove(d->owner);
}

ZRSources *ZRSources::of(const ZRLibraryRecords &library)
{
    return managers().value(&library);
}

void ZRSources::setImporter(Importer importer)
{
    d->importer = std::move(importer);
}

void ZRSources::setImportDelay(std::chrono::milliseconds delay)
{
    d->delay = delay;
}

// Read by updateFileObservers(), so a change takes effect at the next rebuild and does not end a
// watch that is running.
void ZRSources::setShouldObserve(bool observe)
{
    d->shouldObserve = observe;
}

bool ZRSources::hasStarted() const
{
    return d->started;
}

// The query is limited to this device, because a record's path has a meaning only on the machine
// it was made on. The result is empty when the library or its context is gone.
QList<SourceSchema> ZRSources::trackedFolders() const
{
    const std::shared_ptr<ManagedObjectContext> moc = d->moc();
    if (!moc)
        return {};
    return fetchSourcesAndWait(
        *moc,
        Predicate::fromFormat(u"(deleted_ <> TRUE) AND did == %@"_s, {zqCurrentDeviceId()}));
}

std::optional<QUrl> ZRSources::folderURL(const SourceSchema &record) const
{
    return zqSourceFolderURL(d->libraryUid(), record);
}

// A setting that is on already is answered first, without a look at the disk, so it remains on
// offer when the folder has files in it or is missing.
bool ZRSources::canDeleteAfterImport(const SourceSchema &record) const
{
    if (record.deleteAfterImport().value_or(false))
        return true;
    const std::optional<QUrl> folder = folderURL(record);
    if (!folder || !zqIsExistingFolder(*folder))
        return false;
    const QDir listed(folder->toLocalFile());
    // A folder that cannot be read would list no entries and pass for an empty one, so it is
    // refused before the listing.
    if (!listed.isReadable())
        return false;
    // Without QDir::Hidden the names that begin with "." are left out, as the file manager leaves them.
    return listed.isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

bool ZRSources::canDeleteAfterImport(const QString &recordUid) const
{
    const std::shared_ptr<ManagedObjectContext> moc = d->moc();
    const std::optional<SourceSchema> record =
        moc ? zqGetRecord<SourceSchema>(moc.get(), recordUid) : std::nullopt;
    return record && canDeleteAfterImport(*record);
}

bool ZRSources::setDeleteAfterImport(const QString &recordUid, bool on)
{
    const std::shared_ptr<ManagedObjectContext> moc = d->moc();
    std::optional<SourceSchema> record = moc ? zqGetRecord<SourceSchema>(moc.get(), recordUid) : std::nullopt;
    // The emptiness test guards only the turning on; turning off is possible whatever the folder
    // holds.
    if (!record || (on && !canDeleteAfterImport(*record)))
        return false;
    // An unchanged value counts as success, without a log line or a save.
    if (record->deleteAfterImport().value_or(false) == on)
        return true;
    record->setDeleteAfterImport(on);
    zqLogUser((on ? u"Imported files go to the trash for "_s : u"Imported files stay in "_s)
              + displayPath(folderURL(*record).value_or(QUrl())));
    zqSaveAndHandleError(*moc);
    return true;
}

void ZRSources::startAll()
{
    if (d->started) {
        zqLogInfo(u"#source Observed folders already started, skipping"_s);
        return;
    }
    const std::shared_ptr<ZRLibraryRecords> library = d->library();
    // These checks come before started is set, so that a call made too early leaves the way open
    // for a later one.
    if (!library || library->libraryState() != LibraryState::ready) {
        zqLogWarning(u"#source Cannot start all: library not ready."_s);
        return;
    }
    if (!library->moc()) {
        zqLogWarning(u"#source Cannot start all: library or moc is nil."_s);
        return;
    }
    d->started = true;
    // The connection is kept so that stopObserving() can end it; otherwise each new start would
    // add another listener.
    d->removals = connect(library->moc().get(),
                          &ManagedObjectContext::objectsDidChange,
                          this,
                          [this](const ObjectsDidChangeEvent &event) {
                              for (const ChangeSet &changes : event.changeSets) {
                                  for (const DeletedObject &gone : changes.deleted) {
                                      if (gone.entityName == QLatin1String(SourceSchema::entityName))
                                          zqSourceUrlCacheInvalidate(d->libraryUid(), gone.uid);
                                  }
                              }
                          });
    zqLogDebug(u"#source Start observing all tracked folders."_s);
    const QList<SourceSchema> records = trackedFolders();
    for (SourceSchema record : records) {
        // Only records that have a path but no bookmark go on from here. One whose folder is
        // missing now is passed over and keeps its empty pattern, so a later start tries again.
        if (!record.pattern().isEmpty() || record.folderPath().isEmpty())
            continue;
        const std::optional<QUrl> folder = zqFileURL(QVariant(record.folderPath()));
        if (!folder || !zqIsExistingFolder(*folder))
            continue;
        zqLogInfo(u"#source Upgrade source to bookmark: "_s + record.folderPath());
        if (const std::optional<QString> pattern = zqSourceFolderPattern(*folder))
            record.setPattern(*pattern);
        else
            zqLogWarning(u"#source Failed to upgrade source to bookmark: "_s + record.folderPath());
    }
    // The observer is set up before the contents are handed over, so that a file arriving in
    // between is not missed by both.
    updateFileObservers();
    for (const SourceSchema &record : records) {
        if (const std::optional<QUrl> folder = folderURL(record))
            zqLogUser(u"Observing at "_s + displayPath(*folder));
        syncSource(record);
    }
}

void ZRSources::stopObserving()
{
    // An import queued under generation 0 finds 1 when its timer fires and does nothing, even if
    // the folders have been started again by then.
    ++d->generation;
    d->started = false;
    disconnect(d->removals);
    d->observer.reset();
    zqLogInfo(u"#source Stop observing all tracked folders."_s);
}

bool ZRSources::syncSource(const SourceSchema &record)
{
    // The URL may come from the cache and outlive its folder, so its existence is tested on each
    // call.
    const std::optional<QUrl> folder = folderURL(record);
    if (!folder || !zqIsExistingFolder(*folder)) {
        // Asked later: startAll() and the adding of a folder run inside other work of the main thread.
        QTimer::singleShot(0, this, [this, uid = record.uid()] { askAboutMissingFolder(uid); });
        return false;
    }
    // The folder itself is the one URL of the batch; its files are not listed here.
    d->import({*folder}, d->sessionFor(record));
    return true;
}

// Asks whether to go on with a folder that was not found or to stop tracking it. It takes a uid
// and not a record because it runs from a timer, and the record may be gone or marked deleted by
// then.
void ZRSources::askAboutMissingFolder(const QString &recordUid)
{
    const std::shared_ptr<ManagedObjectContext> moc = d->moc();
    if (!moc)
        return;
    std::optional<SourceSchema> record = zqGetRecord<SourceSchema>(moc.get(), recordUid);
    if (!record || record->zqIsDeleted())
        return;
    const std::optional<QUrl> folder = folderURL(*record);
    // When the reference resolves to nothing there is no path to show, and the message uses a text
    // for the empty path.
    const std::optional<QString> path = folder ? zqPathFromAny(QVariant(*folder)) : std::nullopt;
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalized(u"source.error.folder_not_found.title"_s);
    alert.information = zqLocalizedFormat(u"source.error.folder_not_found.message"_s,
                                          {path.value_or(zqLocalized(u"source.error.empty_path"_s))});
    alert.buttons = {zqLocalized(u"source.continue"_s), zqLocalized(u"source.remove_tracker"_s)};
    // The buttons answer in order from the first response, so first + 1 is the second button,
    // which removes the tracker. Any other answer leaves the record as it is.
    if (zqRunAlert(alert) != zqAlertFirstButtonResponse + 1)
        return;
    // The record may have gone while the question was open.
    record = zqGetRecord<SourceSchema>(moc.get(), recordUid);
    if (!record)
        return;
    // Marking a record deleted leaves it in the context, so the entry is dropped here and not left
    // to the listener for removed records.
    zqSourceUrlCacheInvalidate(d->libraryUid(), recordUid);
    record->setZqIsDeleted(true);
    zqSaveAndHandleError(*moc);
    updateFileObservers();
}

// Goes by the stored folder path, not by the bookmark. Records whose paths normalise to the same
// text give one entry, so the observer is not given a folder twice.
QStringList ZRSources::getSourceFilePaths() const
{
    QStringList paths;
    for (const SourceSchema &record : trackedFolders()) {
        const std::optional<QString> path = zqGetNormalizedPath(record.folderPath());
        if (path && !paths.contains(*path))
            paths.append(*path);
    }
    return paths;
}

// Counts distinct paths, not records: two records of one path count as 1.
int ZRSources::observedFoldersCount() const
{
    return int(getSourceFilePaths().size());
}

void ZRSources::updateFileObservers()
{
    // Returns before anything is touched: an observer that exists stays, and observersRebuilt is
    // not emitted.
    if (!d->shouldObserve) {
        zqLogInfo(u"#source Skipping file observer callback due to shift key mode."_s);
        return;
    }
    const QStringList paths = getSourceFilePaths();
    d->observer.reset();
    if (paths.isEmpty()) {
        zqLogInfo(u"#source No source file paths to observe. Skipping observer setup."_s);
        // Emitted here too, since going down to no folders is also a change for listeners.
        Q_EMIT observersRebuilt();
        return;
    }
    d->observer = std::make_unique<ZRDirectoryObserver>();
    // Connected before the directories are set, so that no report made during the set-up is lost.
    connect(d->observer.get(), &ZRDirectoryObserver::filesArrived, this, &ZRSources::handleObservedChanges);
    d->observer->setDirectories(paths);
    Q_EMIT observersRebuilt();
}

// Receives the paths the observer reports, drops hidden ones and queues the rest for a delayed
// import. Each report has a timer of its own, so a second report does not put off the first.
void ZRSources::handleObservedChanges(const QStringList &paths)
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library();
    if (!library || library->libraryState() != LibraryState::ready || !library->moc()) {
        zqLogWarning(
            u"#source Failed to get library or moc in file observer callback, or library not ready."_s);
        return;
    }
    QStringList kept;
    for (const QString &path : paths) {
        if (!isHiddenPath(path))
            kept.append(path);
    }
    // Counts the reported paths, hidden ones included. Whole seconds are shown: 10000 ms gives 10,
    // and a delay under 1000 ms gives 0.
    zqLogUser(
        u"Observed %1 changes, will import in %2 seconds."_s.arg(paths.size()).arg(d->delay.count() / 1000));
    if (kept.isEmpty())
        return;
    zqLogDebug(u"#source ### Files: "_s + kept.join(u", "_s));
    // The list and the generation are captured by value, as both may have changed when the timer
    // fires. With this as its context, the timer does not fire after the manager is destroyed.
    QTimer::singleShot(d->delay, this, [this, kept, generation = d->generation] {
        if (generation != d->generation)
            return;
        ZqNotificationCenter::defaultCenter().post(zq_willUpdateWatchedFoldersList);
        Q_EMIT willUpdateWatchedFolders();
        // Each file goes with the first folder that holds it, and every folder of the batch gets a
        // session of its own.
        QSet<QString> claimed;
        // The folders are read when the timer fires, so files of a folder removed during the delay
        // are not imported for it. With "/scans" and "/scans/new" both observed,
        // "/scans/new/a.pdf" goes to whichever record comes first.
        for (const SourceSchema &record : trackedFolders()) {
            const std::optional<QString> folder = zqGetNormalizedPath(record.folderPath());
            if (!folder)
                continue;
            QList<QUrl> urls;
            for (const QString &path : kept) {
                const std::optional<QString> normalized = zqGetNormalizedPath(path);
                // The added slash keeps "/scans" from taking "/scans-old/a.pdf". Claimed paths are
                // compared in normalised form, so two spellings of one file are imported once.
                if (!normalized || claimed.contains(*normalized) || !normalized->startsWith(*folder + u'/'))
                    continue;
                claimed.insert(*normalized);
                urls.append(QUrl::fromLocalFile(*normalized));
            }
            if (urls.isEmpty())
                continue;
            zqLogInfo(u"#source Importing files from source: "_s + record.title());
            d->import(urls, d->sessionFor(record));
        }
    });
}

namespace
{

// Why the folder cannot be observed, in the user's words; none when it can.
std::optional<QString> refusalReason(const QUrl &folder)
{
    const std::optional<TrackRefusal> refusal = trackRefusal(folder);
    if (!refusal)
        return std::nullopt;
    switch (*refusal) {
    case TrackRefusal::missing:
        return zqLocalized(u"source.refused.missing"_s);
    case TrackRefusal::library:
        return zqLocalized(u"source.refused.library"_s);
    case TrackRefusal::hidden:
        return zqLocalized(u"source.refused.hidden"_s);
    case TrackRefusal::system:
        // This reason alone names a folder, the protected one that holds the chosen folder, which
        // may lie further up.
        return zqLocalizedFormat(u"source.refused.system"_s,
                                 {protectedFolderHolding(folder).value_or(QString())});
    }
    return std::nullopt;
}

} // namespace

// Refuses unsuitable folders with an alert, passes over one that is observed already, and
// otherwise creates the record, imports the contents and rebuilds the observer.
void ZRSources::addTrackedFolder(const QUrl &folder, const QString &via)
{
    const std::shared_ptr<ManagedObjectContext> moc = d->moc();
    if (!moc) {
        zqLogWarning(u"#source Cannot add tracked folder: library or moc is nil."_s);
        return;
    }
    if (const std::optional<QString> reason = refusalReason(folder)) {
        zqLogWarning(u"#source Cannot add tracked folder "_s + folder.toLocalFile() + u": "_s + *reason);
        ZqAlert alert;
        alert.style = ZqAlert::Style::error;
        alert.message = zqLocalizedFormat(u"source.refused.title"_s, {folder.toLocalFile()});
        alert.information = *reason;
        zqRunAlert(alert);
        return;
    }
    // Normalised in the same way as in getSourceFilePaths(), because the check for a folder
    // observed already compares plain text.
    const QString path = zqGetNormalizedPath(folder.toLocalFile()).value_or(folder.toLocalFile());
    if (getSourceFilePaths().contains(path)) {
        zqLogInfo(u"#source Folder is observed already: "_s + path);
        return;
    }
    QString title = zqGetLastPathComponent(path).value_or(path);
    if (title.isEmpty())
        title = zqLocalized(u"source.new"_s);
    SourceSchema record = zqCreateRecord<SourceSchema>(*moc, std::nullopt, title, via);
    record.setFolderPath(path);
    // A missing bookmark does not stop the adding: the path is stored already and serves as the
    // reference, and startAll() tries for a bookmark again.
    if (const std::optional<QString> pattern = zqSourceFolderPattern(QUrl::fromLocalFile(path)))
        record.setPattern(*pattern);
    else
        zqLogWarning(u"#source Failed to create bookmark for path: "_s + path);
    record.setArchived(false);
    record.setDeleteAfterImport(false);
    record.setActive(true);
    zqSaveAndHandleError(*moc);
    // Comes after the save, since a folder that has vanished meanwhile leads to a question that
    // looks the record up by its uid.
    syncSource(record);
    updateFileObservers();
}

// Uids without a record are skipped, and if none is found nothing is saved or rebuilt. Files still
// waiting for their delay are not imported for these folders, since trackedFolders() no longer
// lists them.
void ZRSources::removeTrackedFolders(const QStringList &recordUids)
{
    const std::shared_ptr<ManagedObjectContext> moc = d->moc();
    if (!moc || recordUids.isEmpty())
        return;
    bool changed = false;
    for (const QString &uid : recordUids) {
        if (std::optional<SourceSchema> record = zqGetRecord<SourceSchema>(moc.get(), uid)) {
            record->setZqIsDeleted(true);
            changed = true;
        }
    }
    if (!changed)
        return;
    zqSaveAndHandleError(*moc);
    updateFileObservers();
}
