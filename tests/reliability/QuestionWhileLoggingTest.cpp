// A question of the program held open while logging runs against the
// simulated box, for longer than the stamps' jump limit: the poll goes on
// under it, every point the box delivered is logged once and in order, and
// the log's time stamps follow the clock (no gap hidden by the jump rule).
#include "Finish.h"
#include "LogCheck.h"
#include "LoggingRun.h"
#include "live/LiveTimeStamp.h"
#include "plot/CanvasImage.h"
#include "plot/PlotCanvas.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr qint64 CycleMs = 4000;

// A run with a plot whose picture menu it serves.
struct Setting {
    QTemporaryDir dir;
    LoggingRun run;
    QWidget holder;
    PlotCanvas* canvas = new PlotCanvas(&holder);
    QString picture = dir.filePath(QStringLiteral("held.png"));
    Setting()
    {
        holder.resize(240, 120);
        CanvasImage::install(*canvas, holder, run.services, [] { return QStringLiteral("Held plot"); });
    }
};

// What asks, and what it has done once answered.
struct HeldQuestion {
    const char* what;
    const char* kind;   // the dialog asked (ScriptedDialogs::Asked::kind)
    std::function<void(Setting&)> ask;
    std::function<bool(Setting&)> doneAfterAnswer;
};

const HeldQuestion Questions[] = {
    {"the graph's axis-limit message", "message",
     [](Setting& s) { s.run.live.graph().axisLimitsEntered(false, QStringLiteral("9"), QStringLiteral("1")); },
     [](Setting& s) { return s.run.dialogs.held() == 0; }},
    {"the picture save dialog", "save",
     [](Setting& s) {
         s.run.dialogs.files = {s.picture};
         s.canvas->findChild<CanvasImageMenu*>()->actSaveImage_Click();
     },
     [](Setting& s) { return QFileInfo(s.picture).size() > 0; }},
};

// The TimeStamp column of a log, in milliseconds.
std::vector<long long> stampsOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::vector<long long> stamps;
    bool data = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (data && !line.trimmed().isEmpty())
            stamps.push_back(std::llround(line.split(',').first().toDouble() * 1000));
        data = data || line.startsWith("TimeStamp,");
    }
    return stamps;
}

TEST(QuestionWhileLogging, EveryPointIsLoggedOnceWithTheClocksTimeWhileAQuestionIsOpen)
{
    for (const HeldQuestion& q : Questions) {
        SCOPED_TRACE(q.what);
        Setting setting;
        LoggingRun& run = setting.run;
        const QTemporaryDir& dir = setting.dir;
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(run.startLogging(dir.filePath(QStringLiteral("held.csv"))));
        std::vector<long long> ticks;   // the clock at each point the box delivered
        auto cycle = [&] {
            if (run.cycle(CycleMs))
                ticks.push_back(run.state.Live.LastTick);
        };
        for (int n = 0; n < 5; ++n)
            cycle();

        run.dialogs.holdAnswers = true;
        q.ask(setting);
        ASSERT_EQ(run.dialogs.held(), 1);
        EXPECT_EQ(run.dialogs.last()->kind, QLatin1String(q.kind));
        const qint64 askedAt = run.clock.ticks();
        while (run.clock.ticks() - askedAt <= LiveTimeStamp::JumpLimitMs + CycleMs)
            cycle();
        EXPECT_EQ(run.dialogs.held(), 1);   // open all along
        EXPECT_FALSE(q.doneAfterAnswer(setting));
        run.dialogs.release();
        settle(run.procedures);
        EXPECT_EQ(run.dialogs.held(), 0);
        EXPECT_TRUE(q.doneAfterAnswer(setting));
        for (int n = 0; n < 5; ++n)
            cycle();
        run.logging.stopLogging();

        const LogCheck::Report report = LogCheck::checkFolder(dir.path());
        EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(report.files, 1);
        EXPECT_EQ(report.dataLines, static_cast<long long>(ticks.size()));
        EXPECT_GT(ticks.size(), static_cast<size_t>(LiveTimeStamp::JumpLimitMs / CycleMs));

        const QStringList logs = QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files);
        ASSERT_EQ(logs.size(), 1);
        const std::vector<long long> stamps = stampsOf(dir.filePath(logs.first()));
        ASSERT_EQ(stamps.size(), ticks.size());
        // Each stamp is the clock's time since the graph's time zero.
        const long long zero = run.state.Live.FirstTick;
        for (size_t k = 0; k < stamps.size(); ++k)
            ASSERT_EQ(stamps[k], ticks[k] - zero) << "line " << k;
        EXPECT_TRUE(run.errors.logText().isEmpty()) << run.errors.logText().toStdString();
    }
}

}
