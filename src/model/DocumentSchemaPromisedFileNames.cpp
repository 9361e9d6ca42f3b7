// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileManagerExtensions.h"
#include "foundation/FileNameSanitizing.h"
#include "foundation/FileReferences.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/DocumentSchema.h"
#include "model/ZqDocumentLibrary.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <mutex>
#include <utility>

namespace
{

const QString fallbackTorso = QStringLiteral("dorvane-export");
const QString pdfExtension = QStringLiteral(".pdf");

struct PromisedNames {
    std::mutex lock;
    DocumentSchema::PromisedFileNameEvaluator evaluator;
    // Document uid to the name the latest batch gave it. Exports start batches on the main thread while
    // drags and copies may read names elsewhere, so it has a lock of its own.
    QHash<QString, QString> batch;
};

PromisedNames &promisedNames()
{
    static PromisedNames names;
    return names;
}

DocumentSchema::PromisedFileNameEvaluator currentEvaluator()
{
    PromisedNames &names = promisedNames();
    std::lock_guard guard(names.lock);
    return names.evaluator;
}

std::optional<QString> batchName(const QString &uid)
{
    PromisedNames &names = promisedNames();
    std::lock_guard guard(names.lock);
    const auto found = names.batch.constFind(uid);
    if (found == names.batch.constEnd())
        return std::nullopt;
    return *found;
}

// Names that only differ in how their letters are composed would land on the same file of some file
// systems, and look the same to the user.
QString comparable(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C);
}

} // namespace

QString DocumentSchema::promisedFileNameTorso() const
{
    std::optional<QString> storedTemplate;
    if (const std::shared_ptr<ZqDocumentLibrary> library = zqCurrentDocumentLibrary())
        storedTemplate = library->exportFileNameTemplate();
    // Without a template there are no tokens to fill in, so the name can only be the fallback.
    std::optional<QString> path;
    if (const PromisedFileNameEvaluator evaluator = currentEvaluator();
        evaluator && storedTemplate && !storedTemplate->isEmpty())
        path = evaluator(*this, *storedTemplate);
    if (!path)
        return fallbackTorso;
    // The sanitiser drops empty, "." and ".." pieces already; it is done again here because a name with
    // ".." must never climb out of the folder it is written to, whatever the sanitiser becomes.
    QStringList pieces;
    for (const QString &piece :
         stringBySanitizingFileNameAcceptFolderSlashes(*path).split(QLatin1Char('/'))) {
        if (!piece.isEmpty() && piece != QLatin1String(".") && piece != QLatin1String(".."))
            pieces.append(piece);
    }
    QString torso = pieces.join(QLatin1Char('/'));
    if (torso.isEmpty())
        return fallbackTorso;
    if (torso.endsWith(pdfExtension, Qt::CaseInsensitive))
        torso.chop(pdfExtension.size());
    return torso;
}

QString DocumentSchema::promisedFileName() const
{
    if (std::optional<QString> name = batchName(uid()))
        return *std::move(name);
    return promisedFileNameTorso() + pdfExtension;
}

QStringList DocumentSchema::uniquePromisedFileNames(const QList<DocumentSchema> &documents,
                                                    bool withoutFolder)
{
    {
        PromisedNames &names = promisedNames();
        std::lock_guard guard(names.lock);
        names.batch.clear();
    }
    // The batch is made here and handed over whole, so that a batch of many documents takes the lock
    // once. Within it a document named before keeps the name it got, as promisedFileName() gives it.
    QHash<QString, QString> batch;
    batch.reserve(documents.size());
    QStringList result;
    result.reserve(documents.size());
    QSet<QString> used;
    used.reserve(documents.size());
    // Takes the comparable form of a name for the batch unless it is taken already: one lookup for a
    // name that is free.
    const auto claimed = [&used](const QString &comparableName) {
        const qsizetype before = used.size();
        used.insert(comparableName);
        return used.size() != before;
    };
    // Per base name the next number to try, so that a batch of many equal names costs one try per name.
    QHash<QString, qint64> nextNumber;
    for (const DocumentSchema &document : documents) {
        const QString uid = document.uid();
        // One lookup, whether the document was named before in the batch or not.
        const qsizetype namedBefore = batch.size();
        QString &batchName = batch[uid];
        QString name =
            batch.size() == namedBefore ? batchName : document.promisedFileNameTorso() + pdfExtension;
        if (withoutFolder && name.contains(QLatin1Char('/')))
            name = zqGetLastPathComponent(name).value_or(name);
        if (name.isEmpty()) {
            zqLogWarning(QStringLiteral("Not able to create unique file name for: <DocumentSchema ") + uid
                         + QLatin1Char('>'));
            name = (uid.isEmpty() ? zqNewUID() : uid) + pdfExtension;
        }
        if (const QString comparableName = comparable(name); !claimed(comparableName)) {
            // Composition never reaches across the ASCII extension: the base's form is the name's without it.
            const qsizetype baseSize = std::max<qsizetype>(0, name.size() - pdfExtension.size());
            const QString base = name.left(baseSize);
            qint64 &number =
                nextNumber[comparableName.left(comparableName.size() - (name.size() - baseSize))];
            number = std::max<qint64>(number, 1);
            do {
                name = zqNumberedFileName({base, QStringLiteral("pdf")}, number++);
            } while (!claimed(comparable(name)));
        }
        batchName = name;
        result.append(std::move(name));
    }
    PromisedNames &names = promisedNames();
    std::lock_guard guard(names.lock);
    names.batch = std::move(batch);
    return result;
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingPromisedFileName()
{
    static const QStringList keys{QStringLiteral("asset")};
    return keys;
}

void DocumentSchema::setPromisedFileNameEvaluator(PromisedFileNameEvaluator evaluator)
{
    PromisedNames &names = promisedNames();
    std::lock_guard guard(names.lock);
    names.evaluator = std::move(evaluator);
}
