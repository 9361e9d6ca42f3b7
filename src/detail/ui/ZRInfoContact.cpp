// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoContact.h"

#include "library/ZRLibraryRecords.h"

// Feeds the shared record panel what it needs for contacts: its text keys, the library's senders
// to offer, the title to display and a writer for the chosen title.
ZRInfoContact::ZRInfoContact(QObject *parent)
    : ZRInfoRecordPanel({"info.contact",
                         "contactComboBox",
                         "Change Contact",
                         &ZRLibraryRecords::sendersArrayController,
                         &DocumentSchema::zqContactTitle,
                         [](DocumentSchema &document, const QString &title) {
                             // An emptied field stores a null contact, so
                             // zqAssignContactWithTitle() receives non-empty titles.
                             if (title.isEmpty())
                                 document.setContact(QString());
                             else
                                 document.zqAssignContactWithTitle(title);
                         }},
                        parent)
{
}
