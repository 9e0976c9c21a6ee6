/*
 * Shared setup for the logging tests. addPoint writes known values into the live data ring the way
 * acquisition does. fileLines and fileBytes read back what the logger wrote. LoggingFixture builds
 * a DataLogger on a fresh AppState, with a settable clock, scripted dialogs and a temporary
 * folder. A test calls start(), which feeds the settings through the logger's change handlers
 * before Start_Click, then checks files and the error reporter's text.
 */
#pragma once
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "SettableClock.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "core/Procedures.h"
#include "logging/DataLogger.h"
#include "plot/PrettyFormat.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Known values of one point of port p at step k, so lines can be checked digit
// for digit.
struct PointValues {
    // Each value depends on port and step, so every column of every line is distinct: conc(2, 3) =
    // 10 + 2 + 0.345678 + 0.003 = 12.348678.
    static double conc(int p, int k) { return 10 + p + 0.345678 + k * 0.001; }
    static double concU(int p, int k) { return 20 + p + 0.111111 + k * 0.001; }
    static double ftemp(int, int k) { return 21.5 + k * 0.01; }
    static double ftempU(int, int k) { return 21.25 + k * 0.01; }
    static double stemp(int, int k) { return 22.125 + k * 0.01; }
    static double ior20(int, int k) { return 1.3456789 + k * 1e-7; }
    static double ior20U(int, int k) { return 1.3450001 + k * 1e-7; }
    static double ior(int, int k) { return 1.3412345 + k * 1e-7; }
    static double iorU(int, int k) { return 1.3400009 + k * 1e-7; }
    static double pp(int, int k) { return 64.123456 + k * 0.01; }
    static double ppU(int, int k) { return 63.987654 + k * 0.01; }
};

// Stores point number k (0-based) in the data ring the way acquisition does.
inline void addPoint(AppState& st, int k, long long timeMs)
{
    RingBuffer& d = st.Live.Data;
    // Head is read only after advance, so the point goes into the slot advance leaves at the head.
    d.advance(d.size());
    const size_t i = static_cast<size_t>(d.Head);
    // Ports are numbered 1 to 4; slot 0 of Ports is not filled here.
    for (int p = 1; p <= 4; ++p) {
        PortSeries& s = d.Ports[static_cast<size_t>(p)];
        s.Conc[i] = PointValues::conc(p, k);
        s.FTemp[i] = PointValues::ftemp(p, k);
        s.STemp[i] = PointValues::stemp(p, k);
        s.IoR20C[i] = PointValues::ior20(p, k);
        s.IoR[i] = PointValues::ior(p, k);
        s.PP[i] = PointValues::pp(p, k);
        // Unaveraged columns are filled only when the ring was reset with room for them (ConcU not
        // empty). A ring reset without them gives points that lack unaveraged values.
        if (!s.ConcU.empty()) {
            s.ConcU[i] = PointValues::concU(p, k);
            s.FTempU[i] = PointValues::ftempU(p, k);
            s.IoR20CU[i] = PointValues::ior20U(p, k);
            s.IoRU[i] = PointValues::iorU(p, k);
            s.PPU[i] = PointValues::ppU(p, k);
        }
    }
    d.Time[i] = timeMs;
    // Fixed date and time strings keep every line comparable character for character.
    d.DateStr[i] = QStringLiteral("12/5/2026");
    d.TimeStr[i] = QStringLiteral("03:27:54");
    st.Live.InitYet = true;
}

inline QStringList fileLines(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened, for example one that was never created, reads as an empty
    // list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The last line break is dropped so the split gives no empty last element: "a\r\nb\r\n"
    // becomes ["a", "b"].
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A logger on a fresh state, with a settable clock and scripted dialogs, whose
// files go to a temporary folder.
class LoggingFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppState st;
    SettableClock clock;
    ScriptedDialogs dialogs;
    ScriptedMessageDialog messages;
    // errors uses st and clock, which are declared above it and so are built first. Keep this
    // member order.
    ErrorReporter errors{st.VersionText, clock};
    Procedures procedures{errors};
    // Declared last, so it is destroyed first, while the dialogs and the reporter it uses still
    // exist.
    std::unique_ptr<DataLogger> logger;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The data ring gets unaveraged slots (true) and the graph ring does not. Both happen
        // before the logger is built.
        st.Live.Data.reset(st.BufferSize, true);
        st.Live.Graph.reset(st.BufferSize, false);
        st.Live.TimeZeroText = QStringLiteral("12/5/2026 3:27 AM");
        st.LogFilePath = dir.filePath(QStringLiteral("run.csv"));
        logger = std::make_unique<DataLogger>(st.loggingParts(), errors, dialogs, messageSource(), clock, procedures);
    }

    std::function<MessageDialog&()> messageSource()
    {
        // The lambda holds this and hands out the fixture's own messages dialog on each call.
        return [this]() -> MessageDialog& { return messages; };
    }

    QStringList csvFiles() const
    {
        // QDir::System also lists links whose target is gone, so replaced or dangling log files
        // still show up.
        return QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::System, QDir::Name);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Starts logging with the given settings; true when logging runs.
    bool start(const QString& roll = QStringLiteral("10000"), const QString& hours = QStringLiteral("0"),
               int when = 0, int dataButton = 1)
    {
        // Settings go in through the same handlers the page uses, all before Start_Click.
        // Defaults: rollover 10000, no stop timer, when 0 (every point), data button 1.
        logger->txtLogRoll_Change(roll);
        logger->txtStopLogTmr_Change(hours);
        logger->cboxWhen_Click(when);
        logger->btnDataSelect_Click(dataButton);
        logger->Start_Click();
        return st.LoggingActive;
    }

    // Counts occurrences across the whole error log, so one report that holds the text twice
    // counts 2.
    int reportsContaining(const QString& text) const { return errors.logText().count(text); }
};
