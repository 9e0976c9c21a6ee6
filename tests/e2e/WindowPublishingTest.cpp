// Options > Publish to MQTT... in the real window against kxu-sim and a real
// mosquitto broker: the dialog keeps what the user enters in the settings,
// refuses what cannot work, and every line the window's logging writes goes
// to the broker with equal values.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "MqttBroker.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/MainWindow.h"
#include "app/PublishDialog.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// Polls the event loop in 10 ms steps until `done` holds or `ms` milliseconds pass, then asks
// `done` once more, so a condition met during the last wait still counts. `done` may run many
// times, which is why `collect` below rebuilds its map from scratch on each call.
template <class F>
bool runUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

// Members are torn down in `TearDown` in a fixed order. The window is built over `*line`,
// `*settings` and `dialogs`, so it is reset first. The broker and subscriber are declared before
// `line` and so are destroyed after the window is gone.
class WindowPublishingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    std::unique_ptr<MqttBroker> broker;
    std::unique_ptr<MqttSubscriber> subscriber;
    std::unique_ptr<QtSerialDevice> line;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;

    // Skips the test when no mosquitto program exists. Otherwise it brings up the broker, a
    // subscriber, the simulator in `--instant` mode and the window. COM1 is mapped to the
    // simulator's device at 9600 baud, and the settings live in the temporary folder, so no
    // Publish keys exist at the start.
    void SetUp() override
    {
        if (!QFile::exists(MqttBroker::program()))
            GTEST_SKIP() << "no mosquitto broker at " << MqttBroker::program().toStdString();
        broker = std::make_unique<MqttBroker>(dir.filePath(QStringLiteral("broker")));
        std::string problem;
        ASSERT_TRUE(broker->start(&problem)) << problem;
        subscriber = std::make_unique<MqttSubscriber>(broker->port());
        // The subscription is confirmed (up to 10 s) before the window exists, so every message
        // the window later publishes can be received.
        ASSERT_TRUE(subscriber->subscribed(10000));
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE), {QStringLiteral("--instant")})) << sim.problem();
        line = std::make_unique<QtSerialDevice>(PortMap::fromSystem({{1, sim.device()}}), 9600);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        window = std::make_unique<MainWindow>(testSeams(*line, dialogs, *settings, dir));
        window->show();
    }
    // The polling timer is stopped while the window still exists. The window goes before `line`,
    // the device it talks through, and the simulator is stopped last.
    void TearDown() override
    {
        if (window)
            window->link().tmrGetMore().stop();
        window.reset();
        line.reset();
        sim.stop();
    }
    template <class T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Fills the dialog as a user types and presses OK.
    void fillAndOk(PublishDialog* d, const QString& broker)
    {
        d->findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("txtBroker"));
        field->clear();
        QTest::keyClicks(field, broker);
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("txtBoxId"));
        box->clear();
        QTest::keyClicks(box, QStringLiteral("winbox"));
        d->accept();
    }
};

TEST_F(WindowPublishingTest, EveryLineTheWindowLogsGoesToTheBrokerWithEqualValues)
{
    QAction* action = find<QAction>("PublishToMqtt");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text().remove(QLatin1Char('&')), QStringLiteral("Publish to MQTT..."));
    action->trigger();
    auto* dialog = window->findChild<PublishDialog*>();
    ASSERT_TRUE(dialog && dialog->isVisible());

    // A broker that is no host: said in the dialog, which stays open, nothing kept.
    fillAndOk(dialog, QStringLiteral("broker plant:1883"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("lblPublishProblem"))->text().contains(
        QStringLiteral("host name or address")));
    // A refused broker leaves no `Publish/Broker` key behind.
    EXPECT_FALSE(settings->contains(QStringLiteral("Publish/Broker")));

    fillAndOk(dialog, QStringLiteral("127.0.0.1:%1").arg(broker->port()));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings->value(QStringLiteral("Publish/Broker")).toString(), QStringLiteral("127.0.0.1:%1").arg(broker->port()));
    EXPECT_TRUE(settings->value(QStringLiteral("Publish/Enabled")).toBool());
    auto* status = find<QLabel>("statusPublishing");
    // The connection is made asynchronously, so the status label is polled for up to 10 s.
    ASSERT_TRUE(runUntil([&] { return status->text().startsWith(QStringLiteral("MQTT: connected to 127.0.0.1")); }, 10000))
        << status->text().toStdString();

    // Opens COM1 as the user would, and `settle` waits for the window's procedures to finish
    // before logging starts.
    find<QComboBox>("cboPortNumber")->setCurrentIndex(0);
    QTest::mouseClick(find<QPushButton>("cmdOpen"), Qt::LeftButton);
    settle(window->procedures());
    const QString logName = dir.filePath(QStringLiteral("published.csv"));
    auto* file = find<QLineEdit>("txtFilename");
    // Selecting all first makes the typed path replace the default file name.
    file->selectAll();
    QTest::keyClicks(file, logName);
    auto* start = find<QPushButton>("Start");
    QTest::mouseClick(start, Qt::LeftButton);
    settle(window->procedures());
    ASSERT_TRUE(window->state().LoggingActive) << window->errors().logText().toStdString();
    const QString written = window->state().LogFilePath;
    QTest::qWait(1500);
    QTest::mouseClick(start, Qt::LeftButton);
    settle(window->procedures());
    ASSERT_FALSE(window->state().LoggingActive);

    // The log's lines, then every one of them among the delivered messages.
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << written.toStdString();
    std::vector<QStringList> lines;
    bool data = false;
    // `data` becomes true only after the line starting with `TimeStamp,` has been looked at. That
    // column header and everything above it are skipped. Data lines are split on ", ", so `l[0]`
    // is the stamp as text.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(raw).trimmed();
        if (data && !text.isEmpty())
            lines.push_back(text.split(QStringLiteral(", ")));
        data = data || text.startsWith(QStringLiteral("TimeStamp,"));
    }
    ASSERT_GT(lines.size(), 5u);
    // Keyed by port and the stamp text cut raw from the payload, not parsed as a number, so it
    // matches the log's first column character for character. A repeated message for the same port
    // and stamp overwrites its entry instead of adding one.
    std::map<std::pair<int, QString>, QJsonObject> byPoint;
    auto collect = [&] {
        byPoint.clear();
        for (const MqttSubscriber::Message& m : subscriber->messages()) {
            // `rfind(prefix, 0) == 0` is a prefix test: only non-retained messages on
            // `rx410/winbox/P...` topics count.
            if (m.retained || m.topic.rfind("rx410/winbox/P", 0) != 0)
                continue;
            const QString stamp = QRegularExpression(QStringLiteral("\"stamp\":([^,]+)")).match(QString::fromUtf8(m.payload)).captured(1);
            const QJsonObject o = QJsonDocument::fromJson(m.payload).object();
            byPoint[{o.value(QStringLiteral("port")).toInt(), stamp}] = o;
        }
        // Three ports are expected per logged line; for example, 6 lines need 18 distinct (port,
        // stamp) entries.
        return byPoint.size() >= lines.size() * 3;
    };
    EXPECT_TRUE(runUntil(collect, 10000)) << byPoint.size() << " of " << lines.size() * 3;
    for (const QStringList& l : lines)
        for (int p = 1; p <= 3; ++p) {
            const auto it = byPoint.find({p, l[0]});
            ASSERT_NE(it, byPoint.end()) << "P" << p << " at " << l[0].toStdString();
            const QJsonObject values = it->second.value(QStringLiteral("values")).toObject();
            // Port p's block starts at column 3 + (p - 1) * 7, with Conc first and PP five columns
            // later. For example, P2's Conc is column 10 and its PP column 15. Values are compared
            // as exact doubles.
            EXPECT_EQ(values.value(QStringLiteral("Conc")).toObject().value(QStringLiteral("value")).toDouble(),
                      l[3 + (p - 1) * 7].toDouble());
            EXPECT_EQ(values.value(QStringLiteral("PP")).toObject().value(QStringLiteral("value")).toDouble(),
                      l[3 + (p - 1) * 7 + 5].toDouble());
        }
}

}
