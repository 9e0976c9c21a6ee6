#pragma once
#include "core/Task.h"
#include "tir/TIRLogFormat.h"
#include <QObject>

class ByteBuffer;
class ErrorReporter;
class TIRDiagnostics;
class TIRRecordLoader;

// The LED intensity test: the box measures eight pixel bands at ten LED
// levels (command 12); one line per run is appended to IntensityTest.csv in
// the data directory and shown.
class IntensityTest : public QObject {
    Q_OBJECT
public:
    IntensityTest(TIRDiagnostics& diagnostics, TIRRecordLoader& records, QObject* parent = nullptr);

    void btn_IntensityTest_Click();

    // The file the runs are appended to.
    QString filePath() const;
    // M(j, i) from the 160-byte reply: ten groups of eight 2-byte integers,
    // group i holding M(1..8, i).
    static TIRLogFormat::IntensityMatrix readReply(const ByteBuffer& reply, ErrorReporter& errors);

private:
    // The run: the record, the exchange (the link held for it only), the
    // line and its message.
    Task<> IntensityTestSub();

    TIRDiagnostics& d_;
    TIRRecordLoader& records_;
};
