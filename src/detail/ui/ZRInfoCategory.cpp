// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoCategory.h"

#include "library/ZRLibraryRecords.h"

// Feeds the shared record panel what it needs for categories: its text keys, the library list to
// offer, the title to display and a writer for the chosen title.
ZRInfoCategory::ZRInfoCategory(QObject *parent)
    : ZRInfoRecordPanel({"info.category",
                         "categoryComboBox",
                         "Change Category",
                         &ZRLibraryRecords::categoriesArrayController,
                         &DocumentSchema::zqCategoryTitle,
                         [](DocumentSchema &document, const QString &title) {
                             // An emptied field stores a null category, so zqAssignCategory()
                             // receives non-empty titles.
                             if (title.isEmpty())
                                 document.setCategory(QString());
                             else
                                 document.zqAssignCategory(title);
                         }},
                        parent)
{
}
