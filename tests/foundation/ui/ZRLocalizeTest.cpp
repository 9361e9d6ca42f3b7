// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRLocalize.h"

#include "foundation/ZqLocalizedString.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// Swaps a German table in for one test and puts the shipped one back afterwards.
class GermanTable : public testing::Test
{
protected:
    // The main table outlives a single test, so its entries must be saved before they are
    // replaced. In the other order TearDown would put the German texts back.
    void SetUp() override
    {
        m_saved = ZqStringTable::mainTable().entries();
        ZqStringTable::mainTable().replace({{"Open...", "Öffnen..."},
                                            {"greeting.key", "Guten Tag"},
                                            {"Name", "Name (de)"},
                                            {"File", "Ablage"},
                                            {"Recent", "Zuletzt"},
                                            {"Quit", "Beenden"},
                                            {"tip.open", "Öffnet ein Dokument"},
                                            {"Box", "Kasten"}});
    }

    // GoogleTest calls this even when an assertion ended the test body early, so later tests do
    // not see the German entries.
    void TearDown() override { ZqStringTable::mainTable().replace(m_saved); }

private:
    QHash<QString, QString> m_saved;
};

// The table entry ends in three full stops, while the widgets are expected to show the single
// character U+2026. A translated "Öffnen..." therefore appears as "Öffnen…".
const QString ellipsisOpen = QStringLiteral("Öffnen") + QChar(0x2026);

} // namespace

using ZRLocalizeTest = GermanTable;

// Builds one widget for each rule of the walk, localises the root once and then compares every
// widget with its rule.
TEST_F(ZRLocalizeTest, WalkTranslatesTheWidgetTree)
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *button = new QPushButton(QStringLiteral("Open..."), &root);
    button->setToolTip(QStringLiteral("tip.open"));
    auto *iconOnly = new QToolButton(&root);
    iconOnly->setText(QStringLiteral("Open..."));
    // A button that shows just its icon keeps its text untranslated, although "Open..." has an
    // entry.
    iconOnly->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *keyed = new QLabel(QStringLiteral("text of the form"), &root);
    // The object name is itself a key in the table, and its entry wins over the label's own text.
    keyed->setObjectName(QStringLiteral("greeting.key"));
    auto *plain = new QLabel(QStringLiteral("Name"), &root);
    // This object name has no entry, so the label's text "Name" serves as the key instead.
    plain->setObjectName(QStringLiteral("notAKey"));
    auto *field = new QLineEdit(&root);
    field->setPlaceholderText(QStringLiteral("Name"));
    auto *box = new QGroupBox(QStringLiteral("Box"), &root);
    // A child of the box and not of the root, which shows that the walk goes down more than one
    // level.
    auto *inner = new QLabel(QStringLiteral("Open..."), box);
    auto *popup = new QComboBox(&root);
    // Items of a combo box are left alone, even where the table has an entry for them.
    popup->addItem(QStringLiteral("Name"));
    for (QWidget *widget :
         std::initializer_list<QWidget *>{button, iconOnly, keyed, plain, field, box, popup})
        layout->addWidget(widget);

    zqLocalize(&root);

    EXPECT_EQ(button->text(), ellipsisOpen);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Öffnet ein Dokument"));
    EXPECT_EQ(iconOnly->text(), QStringLiteral("Open..."));
    EXPECT_EQ(keyed->text(), QStringLiteral("Guten Tag"));
    EXPECT_EQ(plain->text(), QStringLiteral("Name (de)"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Name (de)"));
    EXPECT_EQ(box->title(), QStringLiteral("Kasten"));
    EXPECT_EQ(inner->text(), ellipsisOpen);
    EXPECT_EQ(popup->itemText(0), QStringLiteral("Name"));
}

// "Save..." has no entry in the table. The change to a single ellipsis applies to translated
// texts, so the three full stops must remain.
TEST_F(ZRLocalizeTest, UntranslatedTextsKeepTheirFullStops)
{
    QLabel label(QStringLiteral("Save..."));
    zqLocalize(&label);
    EXPECT_EQ(label.text(), QStringLiteral("Save..."));
}

TEST_F(ZRLocalizeTest, MenusTranslateTitlesItemsAndSubmenus)
{
    QMenu menu(QStringLiteral("File"));
    menu.addAction(QStringLiteral("Open..."));
    // The separator is an action without text that the walk has to pass to reach the submenu
    // behind it.
    menu.addSeparator();
    QMenu *recent = menu.addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("Quit"));
    // Has no entry, so it must come through unchanged next to a translated neighbour.
    recent->addAction(QStringLiteral("Untranslated"));
    zqLocalize(&menu);
    EXPECT_EQ(menu.title(), QStringLiteral("Ablage"));
    EXPECT_EQ(menu.actions().at(0)->text(), ellipsisOpen);
    EXPECT_EQ(recent->title(), QStringLiteral("Zuletzt"));
    EXPECT_EQ(recent->actions().at(0)->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(recent->actions().at(1)->text(), QStringLiteral("Untranslated"));
}

TEST_F(ZRLocalizeTest, TableHeadersAreTranslatedThroughTheModel)
{
    // Declared before the root, so the model outlives the view that uses it. No rows are needed,
    // as the header labels belong to the columns.
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount")});
    QWidget root;
    auto *table = new QTableView(&root);
    table->setModel(&model);
    // The call gets the root widget, yet the change is read back from the model, where the header
    // texts are stored.
    zqLocalize(&root);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name (de)"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Amount"));
}

// The second pass looks up "Name (de)", which is not a key, and so leaves the label as the first
// pass made it.
TEST_F(ZRLocalizeTest, LocalisingTwiceKeepsTranslatedTexts)
{
    QLabel label(QStringLiteral("Name"));
    zqLocalize(&label);
    zqLocalize(&label);
    EXPECT_EQ(label.text(), QStringLiteral("Name (de)"));
}
