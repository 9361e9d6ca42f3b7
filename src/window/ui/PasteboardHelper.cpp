// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/PasteboardHelper.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqPasteboardTypes.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZqLibraryImport.h"

#include <QMimeData>

using namespace Qt::StringLiterals;

// Joins Qt's MIME data to the library's import and keeps no state: the format check needs no
// library, so a drag may be accepted and the read that follows still answer false.
bool PasteboardHelper::containsSupportedType(const QMimeData &data)
{
    return zqContainsSupportedType(data);
}

bool PasteboardHelper::read(const QMimeData &data,
                            const std::shared_ptr<ZRLibraryRecords> &library,
                            const std::optional<QString> &existingObjectUID)
{
    // A null library and a library without an import module end alike, with a warning and false.
    ZqLibraryImport *module = library ? library->importModule() : nullptr;
    if (!module) {
        zqLogWarning(u"#import No library to import the dropped items into"_s);
        return false;
    }
    const bool took = module->importPasteboard(data, existingObjectUID);
    if (!took)
        zqLogInfo(u"#import Nothing readable among the dropped types: "_s + data.formats().join(u", "_s));
    return took;
}
