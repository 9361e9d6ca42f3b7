// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportSession.h"

#include <gtest/gtest.h>

namespace
{

// Checks the state one import batch carries: its defaults, the alt mode taken from the keyboard
// modifiers at construction, and the choice to move a source afterwards. That choice joins a mark
// on a single file with a flag for the whole batch.
TEST(ZRImportSessionTest, NewSessionHasTheBatchDefaults)
{
    // Clock readings on both sides of the construction bound the date without needing an exact
    // time.
    const QDateTime before = QDateTime::currentDateTime();
    ZRImportSession session(Qt::NoModifier);
    EXPECT_GE(session.date, before);
    EXPECT_LE(session.date, QDateTime::currentDateTime());
    EXPECT_TRUE(session.selectAfterImport);
    EXPECT_EQ(session.importCount, 0);
    EXPECT_TRUE(session.errorMessages.isEmpty());
    EXPECT_FALSE(session.deleteAfterImport);
    EXPECT_FALSE(session.isManualMode);
    EXPECT_FALSE(session.isAltMode);
    EXPECT_FALSE(session.sourceID.has_value());
}

TEST(ZRImportSessionTest, AltModeFollowsShiftOrControl)
{
    // The Alt key does not switch alt mode on, despite the name.
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool altMode;
    } cases[] = {
        {Qt::ShiftModifier, true},
        {Qt::ControlModifier, true},
        {Qt::ShiftModifier | Qt::ControlModifier, true},
        {Qt::AltModifier, false},
        {Qt::NoModifier, false},
    };

    for (const auto &testCase : cases)
        EXPECT_EQ(ZRImportSession(testCase.modifiers).isAltMode, testCase.altMode)
            << testCase.modifiers.toInt();
}

TEST(ZRImportSessionTest, MoveFlagIsPerFile)
{
    ZRImportSession session(Qt::NoModifier);
    const QUrl marked = QUrl::fromLocalFile(QStringLiteral("/in/DorvaneMove-a.pdf"));
    const QUrl plain = QUrl::fromLocalFile(QStringLiteral("/in/b.pdf"));
    session.markForMove(marked);
    EXPECT_TRUE(session.shouldMoveAfterImport(marked));
    // The same file spelled with a "./" step still matches, so the mark goes by the cleaned path
    // and not by the exact URL text.
    EXPECT_TRUE(
        session.shouldMoveAfterImport(QUrl::fromLocalFile(QStringLiteral("/in/./DorvaneMove-a.pdf"))));
    EXPECT_FALSE(session.shouldMoveAfterImport(plain)) << "one marked file moves no other source";

    // The batch flag overrides the missing mark: this file was refused a moment ago and never
    // marked.
    session.deleteAfterImport = true;
    EXPECT_TRUE(session.shouldMoveAfterImport(plain)) << "a batch moved as a whole moves every source";
}

} // namespace
