#include "foundation/ZqNotificationNames.h"

#include "foundation/ZqPasteboardTypes.h"

#include <QSet>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Each name's text is its constant's own name: the pairs come from the identifiers themselves.
#define ZQ_NAME_CASE(constant) std::pair<QString, QString>(constant, QStringLiteral(#constant))

TEST(ZqNotificationNamesTest, EachTextEqualsItsConstantsName)
{
    const std::vector<std::pair<QString, QString>> names = {
        ZQ_NAME_CASE(zq_didImportItem),
        ZQ_NAME_CASE(zq_didChangeSearchString),
        ZQ_NAME_CASE(zq_willUpdateWatchedFoldersList),
        ZQ_NAME_CASE(zq_didChangeDocumentCount),
        ZQ_NAME_CASE(zq_shouldCheckDocumentCount),
        ZQ_NAME_CASE(zq_didChangeCurrencyUsed),
        ZQ_NAME_CASE(zq_shouldUpdateView),
        ZQ_NAME_CASE(zq_shouldUpdateBadge),
        ZQ_NAME_CASE(zq_shouldUpdatePDFView),
        ZQ_NAME_CASE(zq_shouldUpdateConfirmButton),
        ZQ_NAME_CASE(zq_shouldUpdateProgressUI),
        ZQ_NAME_CASE(zq_shouldUpdateValueHighlights),
        ZQ_NAME_CASE(zq_shouldSaveDocument),
        ZQ_NAME_CASE(zq_shouldUpdateTableCell),
        ZQ_NAME_CASE(zq_shouldSelectDocumentByUID),
        ZQ_NAME_CASE(zq_shouldPerformPayment),
        ZQ_NAME_CASE(zq_didFinishStartupSync),
        ZQ_NAME_CASE(zq_didUpdateRecords),
        ZQ_NAME_CASE(zq_didChangeRevisionSafetyMode),
        ZQ_NAME_CASE(zq_didUpdateDocumentsSelection),
        ZQ_NAME_CASE(zq_shouldUpdateTree),
        ZQ_NAME_CASE(zq_shouldUpdateTreeCell),
        ZQ_NAME_CASE(zq_shouldSelectTreeNode),
        ZQ_NAME_CASE(zq_setTreeNodeTitle),
        ZQ_NAME_CASE(zq_showTreeItemPopover),
        ZQ_NAME_CASE(zq_didUpdateTreeNodeSelection),
        ZQ_NAME_CASE(zq_shouldSelectFilter),
        ZQ_NAME_CASE(zq_startWebServer),
    };
    QSet<QString> distinct;
    for (const auto &[value, constantName] : names) {
        EXPECT_EQ(value, constantName);
        distinct.insert(value);
    }
    EXPECT_EQ(distinct.size(), 28);
}

TEST(ZqNotificationNamesTest, PasteboardTypesKeepTheirTexts)
{
    EXPECT_EQ(zqPasteboardType, QStringLiteral("com.larkmoor.dorvane.pasteboard"));
    EXPECT_EQ(zqPasteboardType2, QStringLiteral("com.larkmoor.dorvane.pasteboard.2"));
    EXPECT_EQ(zqPasteboardType3, QStringLiteral("com.larkmoor.dorvane.pasteboard.3"));
    EXPECT_EQ(zqGrandTotalPasteboardType, QStringLiteral("com.mediaatelier.GrandTotal.interchangeRecords"));
    EXPECT_EQ(zqMoneyMoneyPasteboardType, QStringLiteral("com.moneymoney-app.pasteboard"));
    EXPECT_EQ(zqPrivatePasteboardTypes.back(), zqPasteboardType3);
}
