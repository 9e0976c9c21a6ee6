// 410-log publishing to a real mosquitto broker: every logged line has its
// messages with equal values, a broker away for 30 s loses none of them,
// and a logger that dies leaves its will (offline) on the status topic.
#include "KxuSimProcess.h"
#include "LogCheck.h"
#include "LoggerProcess.h"
#include "MqttBroker.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace {

// How long the broker stays stopped mid-run; every line logged meanwhile must wait in the logger's
// queue and still arrive after it reconnects.
constexpr int BrokerAwayMs = 30000;

// Each case runs the simulated box, the logger and a private broker in one temporary folder: box()
// is the link the simulator and the logger share, logs() the logger's output folder.
class MqttPublishing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    LoggerProcess logger;
    // Made in SetUp: the subscriber needs the broker's port, which is known only after the broker
    // has started.
    std::unique_ptr<MqttBroker> broker;
    std::unique_ptr<MqttSubscriber> subscriber;

    QString box() const { return dir.filePath(QStringLiteral("box")); }
    QString logs() const { return dir.filePath(QStringLiteral("logs")); }
    std::string said() { return logger.said().toStdString(); }

    void SetUp() override
    {
        // Skips before anything is started on a machine without mosquitto, instead of failing.
        if (!QFile::exists(MqttBroker::program()))
            GTEST_SKIP() << "no mosquitto broker at " << MqttBroker::program().toStdString()
                         << " (scripts/install-deps installs it)";
        broker = std::make_unique<MqttBroker>(dir.filePath(QStringLiteral("broker")));
        std::string problem;
        ASSERT_TRUE(broker->start(&problem)) << problem;
        subscriber = std::make_unique<MqttSubscriber>(broker->port());
        // The subscriber is in place before the logger connects, so the first readings are not
        // missed.
        ASSERT_TRUE(subscriber->subscribed(10000));
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE), {QStringLiteral("--link"), box()})) << sim.problem();
        // A queue limit of 100000 so 30 s of readings with the broker away fit without drops; the
        // summary must later say "0 dropped".
        logger.start({QStringLiteral("--com"), box(), QStringLiteral("--dir"), logs(), QStringLiteral("--box-id"),
                      QStringLiteral("testbox"), QStringLiteral("--mqtt"),
                      QStringLiteral("127.0.0.1:%1").arg(broker->port()), QStringLiteral("--mqtt-queue"),
                      QStringLiteral("100000")});
        // Both waits search all output so far, so these two lines may come in either order.
        ASSERT_TRUE(logger.waitForLine(QStringLiteral("MQTT: connected to 127\\.0\\.0\\.1"), 20000)) << said();
        ASSERT_TRUE(logger.waitForLine(QStringLiteral("logging to "), 20000)) << said();
    }

    // The reading messages (not the retained copies a subscription gets)
    // by port and log stamp, as the broker delivered them.
    std::map<std::pair<int, QString>, QJsonObject> readings(int* count)
    {
        // Keyed by port and stamp text, so a reading delivered more than once collapses to one
        // entry while *count still counts each delivery.
        std::map<std::pair<int, QString>, QJsonObject> byPoint;
        *count = 0;
        for (const MqttSubscriber::Message& m : subscriber->messages()) {
            // Retained copies are earlier messages replayed to a new subscription and would count
            // readings twice. Only topics under rx410/testbox/P are readings; rfind at position 0
            // is a prefix test.
            if (m.retained || m.topic.rfind("rx410/testbox/P", 0) != 0)
                continue;
            ++*count;
            // The stamp is kept as the raw payload text up to the next comma, not as a parsed
            // value, so it can be looked up by the log line's first field as text.
            const QRegularExpressionMatch stamp =
                QRegularExpression(QStringLiteral("\"stamp\":([^,]+)")).match(QString::fromUtf8(m.payload));
            const QJsonObject o = QJsonDocument::fromJson(m.payload).object();
            // A later delivery with the same port and stamp overwrites the earlier entry.
            byPoint[{o.value(QStringLiteral("port")).toInt(), stamp.captured(1)}] = o;
        }
        return byPoint;
    }

    // The data lines of the run's one log file, split into fields.
    std::vector<QStringList> logLines()
    {
        std::vector<QStringList> lines;
        const QStringList files = QDir(logs()).entryList({QStringLiteral("*.csv")}, QDir::Files);
        // The run must leave exactly one file; with none, value(0) is empty, the open fails and no
        // lines come back.
        EXPECT_EQ(files.size(), 1);
        QFile f(QDir(logs()).filePath(files.value(0)));
        if (!f.open(QIODevice::ReadOnly))
            return lines;
        bool data = false;
        // Nothing up to and including the TimeStamp header is kept: data turns true only after the
        // header line, and the test above runs before it is updated.
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // Fields are split on a comma followed by a space.
            if (data && !line.isEmpty())
                lines.push_back(line.split(QStringLiteral(", ")));
            data = data || line.startsWith(QStringLiteral("TimeStamp,"));
        }
        return lines;
    }
};

TEST_F(MqttPublishing, EveryLoggedLineHasItsMessagesAndABrokerAwayFor30sLosesNone)
{
    // Two seconds of normal publishing before the broker goes away.
    QThread::msleep(2000);
    broker->stop();
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("MQTT: the broker .* is away"), 10000)) << said();
    QThread::msleep(BrokerAwayMs);
    std::string problem;
    ASSERT_TRUE(broker->start(&problem)) << problem;
    // Needs a second "connected to": the first came in SetUp, the second after the restart.
    // (.|\n)* spans the lines between, since . does not match a line break.
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("MQTT: connected to[^\\n]*\\n(.|\\n)*MQTT: connected to"), 30000))
        << said();
    QThread::msleep(2000);
    // An orderly stop must return 0; its summary line is checked below.
    ASSERT_EQ(logger.terminate(), 0) << said();

    const std::vector<QStringList> lines = logLines();
    ASSERT_GT(lines.size(), 10u);
    // Three messages per logged line: 11 lines expect 33 readings.
    const size_t expected = lines.size() * 3;   // P1 to P3 carry sensors, P4 is empty
    int delivered = 0;
    QElapsedTimer t;
    t.start();
    // Deliveries can trail the logger's exit, so this polls for up to 20 s until every expected
    // reading is in.
    while (readings(&delivered).size() < expected && t.elapsed() < 20000)
        QThread::msleep(100);
    const auto byPoint = readings(&delivered);
    // Equal size means every port and stamp arrived, including those logged while the broker was
    // away.
    EXPECT_EQ(byPoint.size(), expected) << said();
    EXPECT_TRUE(logger.said().contains(QStringLiteral("0 dropped when the queue was full, 0 not sent"))) << said();

    // Each line's values, port by port, are the message's, text for text.
    static const char* const columns[] = {"Conc", "FTemp", "STemp", "IoR@20C", "IoR", "PP"};
    int compared = 0;
    for (const QStringList& f : lines) {
        for (int p = 1; p <= 3; ++p) {
            const auto it = byPoint.find({p, f[0]});
            if (it == byPoint.end()) {
                ADD_FAILURE() << "no message for P" << p << " at " << f[0].toStdString();
                continue;
            }
            const QJsonObject values = it->second.value(QStringLiteral("values")).toObject();
            for (int c = 0; c < 6; ++c) {
                // Each port's block is 7 fields wide after 3 leading fields: for P2, Conc is field
                // 3 + 7 = 10 and PP is field 15.
                const QString inLog = f[3 + (p - 1) * 7 + c];
                const double published = values.value(QLatin1String(columns[c])).toObject().value(QStringLiteral("value")).toDouble();
                // Exact double equality: both sides come from decimal text, so any difference
                // means the published value is not the logged one.
                EXPECT_EQ(published, inLog.toDouble()) << "P" << p << " " << columns[c] << " at " << f[0].toStdString();
            }
            ++compared;
        }
    }
    // Every logged line found all three of its messages.
    EXPECT_EQ(size_t(compared), expected);

    // The last word on the status topic: offline, stopped.
    QByteArray status;
    // Keeps the last status payload in the list, which the check below reads as the final word.
    for (const MqttSubscriber::Message& m : subscriber->messages())
        if (m.topic == "rx410/testbox/status")
            status = m.payload;
    EXPECT_TRUE(status.contains("\"state\":\"offline\"") && status.contains("\"link\":\"stopped\""))
        << status.toStdString();
}

TEST_F(MqttPublishing, ALoggerThatDiesLeavesItsWillOnTheStatusTopic)
{
    // SIGKILL leaves no time to publish anything, so an offline status can only be the will the
    // broker holds from the connection.
    logger.kill();
    QElapsedTimer t;
    t.start();
    QByteArray status;
    // Polls for up to 10 s: the broker publishes the will only once it notices the connection is
    // gone.
    while (t.elapsed() < 10000 && !status.contains("offline")) {
        for (const MqttSubscriber::Message& m : subscriber->messages())
            if (m.topic == "rx410/testbox/status")
                status = m.payload;
        QThread::msleep(50);
    }
    EXPECT_TRUE(status.contains("\"state\":\"offline\"")) << status.toStdString();
}

}

namespace {

// Runs `program` with `args`; its output when it fails.
std::string run(const QString& program, const QStringList& args, const QString& folder)
{
    // Runs in the temporary folder, so openssl's relative file names such as ca.key and server.csr
    // land there.
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A timeout or a nonzero exit gives back the merged output for the assertion message; an empty
    // string means success.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return program.toStdString() + " failed: " + p.readAll().toStdString();
    return std::string();
}

// A broker that takes TLS only, with a certificate for 127.0.0.1 from a CA
// of the test's own, and a user and password only.
class MqttSecured : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    std::unique_ptr<MqttBroker> broker;

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void SetUp() override
    {
        // Needs the broker, openssl for the certificates and mosquitto_passwd for the password
        // file; without any of them the case skips.
        if (!QFile::exists(MqttBroker::program()) || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("mosquitto_passwd")).isEmpty())
            GTEST_SKIP() << "needs mosquitto, mosquitto_passwd and openssl";
        const QString d = dir.path();
        QFile ext(file("ext.cnf"));
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        // Three openssl steps in order: a self-signed CA, a server key with its signing request,
        // then that request signed by the CA. Each step reads files the one before wrote, so the
        // first failure stops SetUp.
        for (const QStringList& args :
             {QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
                          "2", "-subj", "/CN=410-log test CA"},
              QStringList{"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                          "/CN=127.0.0.1"},
              QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                          "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"}}) {
            const std::string failed = run(QStringLiteral("openssl"), args, d);
            ASSERT_TRUE(failed.empty()) << failed;
        }
        // -c creates the password file and -b takes the password from the command line; the
        // password holds a space, so it must be read whole from the auth file.
        const std::string failed = run(QStringLiteral("mosquitto_passwd"),
                                       {QStringLiteral("-b"), QStringLiteral("-c"), file("passwd"),
                                        QStringLiteral("plant"), QStringLiteral("s3cret word")},
                                       d);
        ASSERT_TRUE(failed.empty()) << failed;
        broker = std::make_unique<MqttBroker>(file("broker"));
        // TLS with the CA made above, and no anonymous clients: a connection is taken only with
        // the user and password from the password file.
        broker->setListenerOptions(QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\nallow_anonymous false\npassword_file %4")
                                       .arg(file("ca.pem"), file("server.pem"), file("server.key"), file("passwd")));
        std::string problem;
        ASSERT_TRUE(broker->start(&problem)) << problem;
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE),
                              {QStringLiteral("--link"), file("box"), QStringLiteral("--instant")}))
            << sim.problem();
    }
    void writeAuth(const QByteArray& content)
    {
        QFile auth(file("auth"));
        ASSERT_TRUE(auth.open(QIODevice::WriteOnly));
        auth.write(content);
        auth.close();
        // The auth file is made readable and writable by its owner alone before the logger reads
        // it.
        ASSERT_TRUE(QFile::setPermissions(file("auth"), QFile::ReadOwner | QFile::WriteOwner));
    }
    // The CA file puts the logger on TLS, and the auth file gives it the user and password.
    QStringList loggerArgs() const
    {
        return {QStringLiteral("--com"), file("box"), QStringLiteral("--dir"), file("logs"),
                QStringLiteral("--mqtt"), QStringLiteral("127.0.0.1:%1").arg(broker->port()),
                QStringLiteral("--mqtt-cafile"), file("ca.pem"), QStringLiteral("--mqtt-auth"), file("auth")};
    }
};

TEST_F(MqttSecured, TlsAndThePasswordFromAnOwnerOnlyFileReachTheBroker)
{
    // The user on the first line and the password on the second, as mosquitto_passwd stored them.
    writeAuth("plant\ns3cret word\n");
    LoggerProcess logger;
    logger.start(loggerArgs());
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("MQTT: connected to 127\\.0\\.0\\.1"), 20000)) << logger.said().toStdString();
    ASSERT_TRUE(logger.waitForLine(QStringLiteral("logging to "), 20000)) << logger.said().toStdString();
    QThread::msleep(1000);
    ASSERT_EQ(logger.terminate(), 0) << logger.said().toStdString();
    // The summary printed after SIGTERM: more than 10 acknowledged with nothing dropped or unsent
    // shows the secured connection carried real traffic.
    const QRegularExpressionMatch acked =
        QRegularExpression(QStringLiteral("MQTT: (\\d+) messages acknowledged, 0 dropped when the queue was full, 0 not sent"))
            .match(logger.said());
    ASSERT_TRUE(acked.hasMatch()) << logger.said().toStdString();
    EXPECT_GT(acked.captured(1).toInt(), 10);
}

TEST_F(MqttSecured, AWrongPasswordIsSaidAndLoggingGoesOn)
{
    // A password the broker does not know, distinctive enough to search for in the output below.
    writeAuth("plant\npw-not-right-7731\n");
    LoggerProcess logger;
    logger.start(loggerArgs());
    // The refusal is reported, yet logging still starts and the program still exits with 0.
    EXPECT_TRUE(logger.waitForLine(QStringLiteral("MQTT: the broker 127\\.0\\.0\\.1 refused the connection"), 20000))
        << logger.said().toStdString();
    EXPECT_TRUE(logger.waitForLine(QStringLiteral("logging to "), 20000)) << logger.said().toStdString();
    EXPECT_EQ(logger.terminate(), 0) << logger.said().toStdString();
    // Never in what it says: the password.
    EXPECT_FALSE(logger.said().contains(QStringLiteral("pw-not-right-7731"))) << logger.said().toStdString();
}

}
