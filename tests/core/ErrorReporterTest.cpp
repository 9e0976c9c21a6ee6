/*
 * Tests of ErrorReporter's log. Each report appends a CRLF and then one line of the form
 * "V<version> Function: <name>(), <extra>  (<description>) at <time>", with the time taken from a
 * settable clock. The tests also cover the order of entries, the trimming of a long log before the
 * next entry is added, and the panel-show and log-changed signals a report emits.
 */
#include "core/ErrorReporter.h"
#include "SettableClock.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Every entry starts with this pair, so even the first entry leaves the log beginning with a line
// break.
const QString CrLf = QStringLiteral("\r\n");

struct ErrorReporterTest : ::testing::Test {
    SettableClock clock;   // 12/5/2026 3:27:54 AM
    // The version given here is the "V4.5.1" prefix of every expected entry, and the shared clock
    // stamps each entry with the time of its report.
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
};

TEST_F(ErrorReporterTest, AnEntryIsOneDatedLineInTheFixedForm)
{
    errors.report(QStringLiteral("GetSerialData"), QStringLiteral("Overflow"), QStringLiteral("command:4 bytes:96"));
    EXPECT_EQ(errors.logText(),
              CrLf + QStringLiteral("V4.5.1 Function: GetSerialData(), command:4 bytes:96  (Overflow) at 12/5/2026 3:27:54 AM"));
}

TEST_F(ErrorReporterTest, AnEmptyExtraLeavesTheTwoSpacesBeforeTheDescription)
{
    // With no extra text, nothing stands between "(), " and the two spaces, so three spaces in a
    // row appear before the description.
    errors.report(QStringLiteral("ParseMillion"), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(errors.logText(),
              CrLf + QStringLiteral("V4.5.1 Function: ParseMillion(),   (Subscript out of range) at 12/5/2026 3:27:54 AM"));
}

TEST_F(ErrorReporterTest, EntriesFollowInOrderEachOnItsOwnLine)
{
    errors.report(QStringLiteral("First"), QStringLiteral("Overflow"));
    // 61,000 ms moves 3:27:54 to 3:28:55, which only the second entry shows; the first keeps the
    // time it was reported at.
    clock.advance(61 * 1000);
    errors.report(QStringLiteral("Second"), QStringLiteral("Division by zero"), QStringLiteral("x"));
    EXPECT_EQ(errors.logText(),
              CrLf + QStringLiteral("V4.5.1 Function: First(),   (Overflow) at 12/5/2026 3:27:54 AM") + CrLf
                  + QStringLiteral("V4.5.1 Function: Second(), x  (Division by zero) at 12/5/2026 3:28:55 AM"));
}

TEST_F(ErrorReporterTest, ALogAboveTenThousandCharactersIsCutToItsLastThousandFirst)
{
    QString log;
    // Builds the digits 0123456789 over and over until the text is 10,001 characters, one above
    // the limit.
    for (int i = 0; log.size() < 10001; ++i)
        log += QString::number(i % 10);
    log.truncate(10001);
    errors.setLogText(log);
    errors.report(QStringLiteral("P"), QStringLiteral("D"));
    const QString entry = CrLf + QStringLiteral("V4.5.1 Function: P(),   (D) at 12/5/2026 3:27:54 AM");
    // Only the last 1,000 old characters survive, followed by the new entry, so the log is cut
    // before the entry is added and the entry does not count toward the limit.
    EXPECT_EQ(errors.logText(), log.right(1000) + entry);

    // Exactly 10,000 characters is not above the limit and stays whole.
    errors.setLogText(log.left(10000));
    errors.report(QStringLiteral("P"), QStringLiteral("D"));
    EXPECT_EQ(errors.logText(), log.left(10000) + entry);
}

TEST_F(ErrorReporterTest, AHiddenPanelIsShownAgainWithTheOldEntries)
{
    // The spies record every emission of the two signals, counted below.
    QSignalSpy show(&errors, &ErrorReporter::panelShowRequested);
    QSignalSpy changed(&errors, &ErrorReporter::logChanged);
    EXPECT_FALSE(errors.panelVisible());

    errors.report(QStringLiteral("A"), QStringLiteral("Overflow"));
    errors.report(QStringLiteral("B"), QStringLiteral("Overflow"));
    EXPECT_TRUE(errors.panelVisible());
    // One show request for two reports, because the panel was already visible when the second
    // report arrived.
    EXPECT_EQ(show.count(), 1);   // already visible for the second entry

    errors.hidePanel();
    EXPECT_FALSE(errors.panelVisible());
    errors.report(QStringLiteral("C"), QStringLiteral("Overflow"));
    EXPECT_TRUE(errors.panelVisible());
    // After hidePanel, the next report asks for the panel again, and the older entries stay in the
    // log.
    EXPECT_EQ(show.count(), 2);

    const QString log = errors.logText();
    EXPECT_LT(log.indexOf(QStringLiteral("Function: A()")), log.indexOf(QStringLiteral("Function: B()")));
    EXPECT_LT(log.indexOf(QStringLiteral("Function: B()")), log.indexOf(QStringLiteral("Function: C()")));
    ASSERT_EQ(changed.count(), 3);
    // Three reports gave three logChanged signals, and the last one carries the whole log text as
    // its first argument.
    EXPECT_EQ(changed.last().at(0).toString(), log);
}

}
