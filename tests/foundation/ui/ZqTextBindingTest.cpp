// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqTextBinding.h"

#include "foundation/ZRStringTransformer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// A stored value with the writes counted.
struct Store {
    QVariant value = u"stored"_s;
    QList<QVariant> writes;

    // Both functions keep a pointer to this store, so it must outlive the binding and must not be
    // moved or copied away.
    ZqTextBinding::Accessors accessors()
    {
        return {[this] { return value; },
                [this](const QVariant &written) {
                    value = written;
                    writes.append(written);
                }};
    }
};

} // namespace

TEST(ZqTextBindingTest, LineEditWritesOnceWhenEditingFinishes)
{
    Store store;
    QLineEdit field;
    // Creating the binding already puts the stored value in the field.
    new ZqTextBinding(&field, store.accessors());
    EXPECT_EQ(field.text(), u"stored"_s);
    // Selected so that the typing replaces "stored" instead of adding to it.
    field.selectAll();
    QTest::keyClicks(&field, u"typed"_s);
    EXPECT_TRUE(store.writes.isEmpty());
    // Return makes the line edit emit editingFinished, which is when the text is written.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(store.writes, QList<QVariant>{u"typed"_s});
    // Finishing again without a change writes nothing.
    Q_EMIT field.editingFinished();
    EXPECT_EQ(store.writes.size(), 1);
}

TEST(ZqTextBindingTest, TextViewWritesWhenItLosesTheFocus)
{
    Store store;
    QTextEdit view;
    new ZqTextBinding(&view, store.accessors());
    view.setPlainText(u"a note"_s);
    EXPECT_TRUE(store.writes.isEmpty());
    // The event is sent directly, so the view needs neither a window on screen nor real focus.
    QFocusEvent leaving(QEvent::FocusOut);
    QCoreApplication::sendEvent(&view, &leaving);
    EXPECT_EQ(store.writes, QList<QVariant>{u"a note"_s});
}

TEST(ZqTextBindingTest, RefusedOrReadOnlyEntriesPutTheShownTextBack)
{
    Store store;
    // A number, shown in the field as "7".
    store.value = 7;
    QLineEdit field;
    auto *binding = new ZqTextBinding(&field, store.accessors(), std::make_shared<ZRUppercaseTransformer>());
    field.setText(u"8"_s);
    binding->commit(); // a transformer without a reverse refuses every entry
    EXPECT_EQ(field.text(), u"7"_s);

    // A second binding on the same field, without a transformer, so that being read-only is the
    // sole reason to refuse.
    auto *plain = new ZqTextBinding(&field, store.accessors());
    plain->setEditable(false);
    field.setText(u"9"_s);
    plain->commit();
    EXPECT_EQ(field.text(), u"7"_s);
    // Covers both refusals: putting the text back is not a write.
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST(ZqTextBindingTest, RefreshKeepsWhatTheUserIsTyping)
{
    Store store;
    QLineEdit field;
    auto *binding = new ZqTextBinding(&field, store.accessors());
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    // Without the focus, the refresh below would replace the typed text.
    ASSERT_TRUE(field.hasFocus());
    field.setText(u"half"_s);
    store.value = u"changed elsewhere"_s;
    binding->refresh();
    EXPECT_EQ(field.text(), u"half"_s);
    // Leaving the field ends the edit: the typed text wins over the change made meanwhile.
    field.clearFocus();
    EXPECT_EQ(store.value, QVariant(u"half"_s));
    store.value = u"changed again"_s;
    // The edit is over and the field has no focus, so the stored value is shown again.
    binding->refresh();
    EXPECT_EQ(field.text(), u"changed again"_s);
}
