/*
 * Runs the LED intensity test from its button. The click starts IntensityTestSub as a named
 * procedure, which loads the selected sensor's record, takes the link, asks the box for the
 * intensity reply and decodes it with readReply. The link is given back as soon as the reply is
 * decoded; the result line is then appended to the file in the data directory and shown in a
 * message. The busy pointer is set on entry and cleared by a guard on every exit, including
 * failures.
 */
#include "tir/IntensityTest.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/BoxProtocol.h"
#include "link/Codecs.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "logging/LogFileWriter.h"
#include "tir/WholeFile.h"
#include "tir/TIRDiagnostics.h"
#include "tir/TIRRecordLoader.h"
#include "tir/TIRTexts.h"
#include <QDir>

IntensityTest::IntensityTest(TIRDiagnostics& diagnostics, TIRRecordLoader& records, QObject* parent)
    : QObject(parent), d_(diagnostics), records_(records)
{
}

QString IntensityTest::filePath() const
{
    return QDir(d_.context().services.program.DataDir).filePath(TIRText::IntensityFile);
}

TIRLogFormat::IntensityMatrix IntensityTest::readReply(const ByteBuffer& reply, ErrorReporter& errors)
{
    ReplyReader r(reply, errors);
    TIRLogFormat::IntensityMatrix m{};
    for (int j = 1; j <= TIRLogFormat::Bands; ++j)
        for (int i = 1; i <= TIRLogFormat::Levels; ++i)
            m[size_t(j)][size_t(i)] = r.ParseInteger(2 * ((i - 1) * TIRLogFormat::Bands + j) - 1);
    return m;
}

void IntensityTest::btn_IntensityTest_Click()
{
    d_.context().services.procedures.start(QStringLiteral("btn_IntensityTest_Click"), IntensityTestSub());
}

Task<> IntensityTest::IntensityTestSub()
{
    Services& s = d_.context().services;
    try {
        // The Load tab names no port, so there is no sensor to test and the run ends before
        // anything is set busy.
        if (d_.controls().TIRTabSensorNum == TIRControls::LoadTab)
            co_return;
        d_.setBusy(true);
        // The guard clears the busy pointer on every way out, including co_return and a thrown
        // failure, so the page is never left busy.
        struct NormalPointer {
            TIRDiagnostics& d;
            ~NormalPointer() { d.setBusy(false); }
        } normal{d_};

        // Without a record the run stops here; the guard clears the busy pointer.
        const std::optional<IDChip> record = co_await records_.load(d_.selectedSensor(), false);
        if (!record)
            co_return;
        LinkLease lease = co_await s.linkControl.take();
        if (!lease.held())
            co_return;   // another action holds the link
        const Answer<ByteBuffer> reply = co_await s.protocol.intensityTest();
        // On a failed exchange the link and the busy pointer are given back before the warning
        // waits for the user, so the dialog holds neither.
        if (!reply) {
            lease.release();
            d_.setBusy(false);
            co_await s.dialogs.message(TIRText::IntensityTitle, TIRText::CommProblem, MsgButtons::Ok, MsgIcon::Warning);
            co_return;
        }
        const TIRLogFormat::IntensityMatrix m = readReply(*reply, s.errors);
        lease.release();   // the box is done with; polling goes on while the result is read
        d_.setBusy(false);
        const QDateTime now = s.clock.now();
        const QString line = TIRLogFormat::intensityLine(*record, LocaleTexts::shortDate(now.date()),
                                                         LocaleTexts::longTime(now.time()), m);
        const LogFileWriter::Result r = appendTextFile(filePath(), (line + s.program.CrLf).toUtf8());
        // A failed append becomes a RuntimeFailure, caught below and reported under the button's
        // name; no message with the line is shown then.
        if (!r.ok)
            throw RuntimeFailure(r.description);
        co_await s.dialogs.message(TIRText::IntensityTitle, line, MsgButtons::Ok, MsgIcon::Information);
    } catch (const std::exception& e) {
        s.errors.report(QStringLiteral("btn_IntensityTest_Click"), describeFailure(e));
    }
}
