// A logging run under a file-size limit, in a process of its own: logs one
// point, lowers RLIMIT_FSIZE so that the next line does not fit, logs two
// more and prints what the logger kept waiting and reported.
//   log_file_size_child <folder> program|default
// "program" sets up the signals as the program does; "default" leaves
// SIGXFSZ as the system has it (the process is ended by the limit).
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "SettableClock.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "core/Procedures.h"
#include "logging/DataLogger.h"
#include "logging/LogFileWriter.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::signal(SIGXFSZ, SIG_DFL);
    if (QByteArray(argv[2]) == "program")
        LogFileWriter::ignoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);

    AppState st;
    SettableClock clock;
    ScriptedDialogs dialogs;
    ScriptedMessageDialog messages;
    ErrorReporter errors(st.VersionText, clock);
    st.Live.Data.reset(st.BufferSize, true);
    st.Live.TimeZeroText = QStringLiteral("12/5/2026 3:27 AM");
    st.LogFilePath = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("limit.csv"));
    Procedures procedures(errors);
    DataLogger logger(st.loggingParts(), errors, dialogs, [&]() -> MessageDialog& { return messages; }, clock,
                      procedures);
    logger.Start_Click();
    if (!st.LoggingActive)
        return 3;

    auto logPoint = [&](int k) {
        RingBuffer& d = st.Live.Data;
        d.advance(d.size());
        d.Time[static_cast<size_t>(d.Head)] = 1000LL * k;
        st.Live.InitYet = true;
        logger.LogDataNow();
    };
    logPoint(0);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(QFileInfo(st.LogFilePath).size() + 20);
    setrlimit(RLIMIT_FSIZE, &limit);
    logPoint(1);
    logPoint(2);
    std::printf("waiting %d\n%s\n", logger.pendingLines(), errors.logText().toUtf8().constData());
    return 0;
}
