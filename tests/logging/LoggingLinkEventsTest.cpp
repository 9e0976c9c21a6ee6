// What the link does to a logging run: the data types a box delivers, a box
// without the run's data type, a lost line and a re-open, and "Clear All
// Graphs" between the header's time zero and the stamps.
#include "LoggingFixture.h"
#include "live/LiveCommand.h"
#include "logging/LoggingTexts.h"

namespace {

struct OfferCase {
    int version;
    bool shortForm;
    bool unaveraged;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.version << (c.shortForm ? " short" : " long"); }

class DataTypeOffer : public LoggingFixture, public ::testing::WithParamInterface<OfferCase> {};

// Unaveraged data only from firmware 341 on with the 10-byte identity.
TEST_P(DataTypeOffer, OnlyTheTypesTheBoxDeliversAreOffered)
{
    const OfferCase& c = GetParam();
    logger->btnDataSelect_Click(2);
    st.FirmwareVersion = c.version;
    st.FirmwareShortForm = c.shortForm;
    logger->offerDataTypes();
    EXPECT_EQ(logger->controls().btnDataSelectEnabled, (std::array<bool, 3>{true, true, c.unaveraged}));
    // A choice the box cannot fill falls back to "All Data".
    EXPECT_EQ(logger->controls().btnDataSelect, c.unaveraged ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Firmware, DataTypeOffer,
                         ::testing::Values(OfferCase{306, false, false}, OfferCase{331, false, false},
                                           OfferCase{340, false, false}, OfferCase{341, false, true},
                                           OfferCase{341, true, false}, OfferCase{306, true, false}),
                         [](const ::testing::TestParamInfo<OfferCase>& info) {
                             return std::to_string(info.param.version) + (info.param.shortForm ? "Short" : "Long");
                         });

TEST_F(LoggingFixture, StartRefusesUnaveragedDataTheBoxDoesNotDeliver)
{
    st.FirmwareVersion = 340;
    addPoint(st, 0, 0);
    EXPECT_FALSE(start(QStringLiteral("10000"), QStringLiteral("0"), 0, 2));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, LoggingTexts::LoggingErrorTitle);
    EXPECT_EQ(messages.shown[0].message, LoggingTexts::UnaveragedNotDelivered);
    EXPECT_TRUE(csvFiles().isEmpty());
}

// Another box opened while logging unaveraged data: the run stops and says
// why, instead of writing a header-only file with one error per point.
TEST_F(LoggingFixture, BoxWithoutTheRunsDataTypeStopsTheRunWithAMessage)
{
    st.FirmwareVersion = UnaveragedFirmware;
    addPoint(st, 0, 0);
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 0, 2));
    logger->LogDataNow();
    const QString file = st.LogFilePath;

    st.FirmwareVersion = 340;
    st.Live.Data.reset(st.BufferSize, false);   // the graph reset of the new box
    logger->offerDataTypes();
    EXPECT_FALSE(st.LoggingActive);
    EXPECT_FALSE(logger->logsEveryPoint());
    EXPECT_EQ(logger->status().lblLoggingColour, LoggingTexts::ColourStopped);
    EXPECT_TRUE(logger->status().lblLoggingVisible);
    EXPECT_TRUE(logger->status().lblLoggingText.endsWith(LoggingTexts::LoggingStoppedUnaveraged));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, LoggingTexts::LoggingStoppedUnaveraged);
    EXPECT_TRUE(errors.logText().isEmpty());
    EXPECT_EQ(fileLines(file).size(), 9 + 1);
}

// The same when the data simply has no unaveraged values (the box's reset
// came without the firmware read): one stop, no error per point.
TEST_F(LoggingFixture, LinesWithoutUnaveragedValuesStopTheRunOnce)
{
    st.FirmwareVersion = UnaveragedFirmware;
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 0, 2));
    st.Live.Data.reset(st.BufferSize, false);
    for (int k = 0; k < 3; ++k) {
        addPoint(st, k, 1000LL * k);
        if (logger->logsEveryPoint())
            logger->LogDataNow();
    }
    EXPECT_FALSE(st.LoggingActive);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(errors.logText().isEmpty());
}

// After "Clear All Graphs" the stamps go on from the old time zero, so the
// header names that one, not the moment of the clear.
TEST_F(LoggingFixture, ClearAllGraphsKeepsTheTimeZeroTheStampsCountFrom)
{
    st.Live.FirstTick = 5000;
    logger->clearAllGraphsStarted();
    st.Live.TimeZeroText = QStringLiteral("12/5/2026 4:12 AM");   // what the graph reset sets
    logger->clearAllGraphsFinished();
    EXPECT_EQ(st.Live.TimeZeroText, "12/5/2026 3:27 AM");
    ASSERT_TRUE(start());
    EXPECT_EQ(fileLines(st.LogFilePath)[1], "Time = 0 occured at, 12/5/2026 3:27 AM");
    logger->Start_Click();

    // Before the first point the stamps start from the clear: its time holds.
    st.Live.FirstTick = 0;
    logger->clearAllGraphsStarted();
    st.Live.TimeZeroText = QStringLiteral("12/5/2026 4:12 AM");
    logger->clearAllGraphsFinished();
    EXPECT_EQ(st.Live.TimeZeroText, "12/5/2026 4:12 AM");
}

TEST_F(LoggingFixture, ClearAllGraphsHoldsTheLoggingTimerAndRestoresIt)
{
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 1));
    ASSERT_TRUE(logger->tmrLogData().isActive());
    logger->clearAllGraphsStarted();
    EXPECT_FALSE(logger->tmrLogData().isActive());
    logger->clearAllGraphsFinished();
    EXPECT_TRUE(logger->tmrLogData().isActive());
    logger->Start_Click();
}

// A lost line: logging waits for the link (not green), writes nothing on its
// timer, and a re-open goes on in a new file whose header holds the new time
// zero, so no file's stamps ever restart.
TEST_F(LoggingFixture, LostLineWaitsForTheLinkAndTheReopenStartsANewFile)
{
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), 1));
    for (int k = 0; k < 2; ++k) {
        addPoint(st, k, 5000LL * k);
        logger->LogDataNow();
    }
    const QString first = st.LogFilePath;
    logger->linkLost();
    EXPECT_TRUE(st.LoggingActive);
    EXPECT_EQ(logger->status().lblLoggingColour, LoggingTexts::ColourWaiting);
    EXPECT_EQ(logger->status().lblLoggingText,
              "Logging data to file #1...\r\n2 points so far\r\n" + LoggingTexts::WaitingForLink);
    logger->tmrLogData().setInterval(5000);
    logger->tmrLogData_Timer();
    EXPECT_EQ(logger->PointsLogged(), 2);

    // The re-open resets the graph: new time zero, stamps from 0.
    clock.advance(43000);
    logger->linkOpened();
    EXPECT_EQ(logger->status().lblLoggingColour, LoggingTexts::ColourLogging);
    st.Live.TimeZeroText = QStringLiteral("12/5/2026 3:28 AM");
    st.Live.Data.reset(st.BufferSize, true);
    addPoint(st, 2, 0);
    logger->LogDataNow();
    EXPECT_NE(st.LogFilePath, first);
    EXPECT_EQ(logger->NumFiles(), 2);
    EXPECT_EQ(fileLines(first).size(), 8 + 2);
    const QStringList second = fileLines(st.LogFilePath);
    ASSERT_EQ(second.size(), 8 + 1);
    EXPECT_EQ(second[1], "Time = 0 occured at, 12/5/2026 3:28 AM");
    EXPECT_TRUE(second[8].startsWith(QStringLiteral("0.000, ")));
    EXPECT_EQ(logger->status().lblLoggingText, "Logging data to file #2...\r\n3 points so far");
    logger->Start_Click();
}

// The same box comes back with the graph kept: the run goes on in the same
// file, every point once. Per point, the first line after the return is the
// first new point, its stamp showing the time the link was away. On the
// timer, a tick before a new point arrives writes nothing (the newest point
// was logged before the loss), and the next point is logged once.
struct ResumeCase {
    const char* name;
    int when;   // 0 every point, 1 every 5 s
};

class ResumedLink : public LoggingFixture, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumedLink, TheRunGoesOnInTheSameFileWithEveryPointOnce)
{
    const bool timed = GetParam().when != 0;
    ASSERT_TRUE(start(QStringLiteral("10000"), QStringLiteral("0"), GetParam().when));
    logger->tmrLogData().setInterval(5000);
    auto logNow = [&] {
        if (timed)
            logger->tmrLogData_Timer();
        else
            logger->LogDataNow();
    };
    for (int k = 0; k < 2; ++k) {
        addPoint(st, k, 1000LL * k);
        logNow();
    }
    const QString file = st.LogFilePath;
    logger->linkLost();
    if (timed)
        logNow();   // nothing while the link is away
    clock.advance(42000);
    logger->linkResumed();
    EXPECT_EQ(logger->status().lblLoggingColour, LoggingTexts::ColourLogging);
    if (timed)
        logNow();   // no new point yet
    addPoint(st, 2, 1000 + 42000);
    logNow();
    EXPECT_EQ(st.LogFilePath, file);
    EXPECT_EQ(logger->NumFiles(), 1);
    const QStringList lines = fileLines(file);
    ASSERT_EQ(lines.size(), 8 + 3);
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("0.000, ")));
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("1.000, ")));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("43.000, "))) << lines[10].toStdString();
    logger->Start_Click();
}

INSTANTIATE_TEST_SUITE_P(Logging, ResumedLink,
                         ::testing::Values(ResumeCase{"EveryPoint", 0}, ResumeCase{"Every5s", 1}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });
}
