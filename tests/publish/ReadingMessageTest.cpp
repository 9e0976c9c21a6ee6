// A published reading holds the values of its log line, text for text, in
// every layout and whatever the decimal separator of the log; its fields
// name the box, port, sensor, time and units.
#include "../logging/LoggingFixture.h"
#include "publish/ReadingMessage.h"
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One message layout: basic (0) or all (1) data mode, averaged or not, normal or high precision,
// and a point or comma as decimal separator.
struct MessageCase {
    int dataMode;
    bool unaveraged;
    bool highPrecision;
    bool commaDecimal;
};

// Lets gtest print a failing case readably.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << "mode " << c.dataMode << (c.unaveraged ? " unaveraged" : "") << (c.highPrecision ? " high" : "")
        << (c.commaDecimal ? " comma" : "");
}

class ReadingMessageTest : public LoggingFixture, public ::testing::WithParamInterface<MessageCase> {
protected:
    // Cases with a comma switch the default locale to German; this puts the United States English
    // default back for the tests after them.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_P(ReadingMessageTest, HoldsTheLogLinesValuesWithTheirUnits)
{
    const MessageCase& c = GetParam();
    if (c.commaDecimal)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With a comma as decimal separator the fields are split on tabs, since ", " would run into
    // the numbers' own commas.
    st.FieldSeparator = c.commaDecimal ? QStringLiteral("\t") : QStringLiteral(", ");
    st.DataMode = c.dataMode;
    st.HighPrecision = c.highPrecision;
    // Ports 1 and 3 are logged, so port 3's columns come second in the log line.
    st.PortActive = {0, 1, 0, 1, 0};
    addPoint(st, 0, 5250);
    const LogLineFormat::Layout layout = LogLineFormat::layoutOf(st.loggingParts(), c.unaveraged);
    // The line the logger would write for the newest point, cut into its fields for comparison.
    const QStringList line = LogLineFormat::dataLine(st.Live.Data, st.Live.Data.Head, layout).split(st.FieldSeparator);
    int names = 0;
    // names receives how many value columns one port has in this data mode.
    const char* const* columns = LogLineFormat::columnNames(c.dataMode, &names);

    // A UTC time with milliseconds, which the message writes as ISO 8601 with a trailing Z.
    const QDateTime when(QDate(2026, 12, 13), QTime(22, 41, 5, 123), Qt::UTC);
    // The message info: box name, port 3, sensor serial and time.
    const QByteArray message = ReadingMessage::json(st.Live.Data, st.Live.Data.Head, layout,
                                                    {QStringLiteral("FT232-A1"), 3, QStringLiteral("RX4-2408-0123"), when});
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(message, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << message.toStdString();
    EXPECT_EQ(o.value(QStringLiteral("time")).toString(), QStringLiteral("2026-12-13T22:41:05.123Z"));
    EXPECT_EQ(o.value(QStringLiteral("box")).toString(), QStringLiteral("FT232-A1"));
    EXPECT_EQ(o.value(QStringLiteral("port")).toInt(), 3);
    EXPECT_EQ(o.value(QStringLiteral("sensor")).toString(), QStringLiteral("RX4-2408-0123"));
    EXPECT_EQ(o.value(QStringLiteral("data")).toString(),
              c.unaveraged ? QStringLiteral("unaveraged") : (c.dataMode == 0 ? QStringLiteral("basic") : QStringLiteral("all")));
    // The date and time are the log's own texts, not reformatted.
    EXPECT_EQ(o.value(QStringLiteral("logDate")).toString(), line[1]);
    EXPECT_EQ(o.value(QStringLiteral("logTime")).toString(), line[2]);
    // The raw text, not a parsed double: the digits are the log's.
    auto raw = [&message](const QString& key) {
        // Captures the text after "key":{"value": up to the next comma or brace. The digits are
        // then compared as written, with no round trip through double.
        const QRegularExpression re(QRegularExpression::escape(QStringLiteral("\"") + key + QStringLiteral("\":{\"value\":"))
                                    + QStringLiteral("([^,}]+)"));
        return re.match(QString::fromLatin1(message)).captured(1);
    };
    // The stamp, the line's first field, appears with a point whatever the log's decimal
    // separator.
    EXPECT_TRUE(QString::fromLatin1(message).contains(QStringLiteral("\"stamp\":")
                                                      + QString(line[0]).replace(QLatin1Char(','), QLatin1Char('.'))));
    // Port 3 is the second logged port: after the three leading fields, the
    // first port's columns and the empty column between ports.
    const int first = 3 + names + 1;
    // The values object has exactly one entry per column name, and each entry carries a unit.
    const QJsonObject values = o.value(QStringLiteral("values")).toObject();
    ASSERT_EQ(values.size(), names);
    for (int k = 0; k < names; ++k) {
        const QString column = QString::fromLatin1(columns[k]);
        // A comma-locale log writes commas as decimal separators; the message carries the same
        // digits with a point.
        EXPECT_EQ(raw(column), QString(line[first + k]).replace(QLatin1Char(','), QLatin1Char('.'))) << column.toStdString();
        EXPECT_FALSE(values.value(column).toObject().value(QStringLiteral("unit")).toString().isEmpty());
    }
    EXPECT_EQ(values.value(QStringLiteral("Conc")).toObject().value(QStringLiteral("unit")).toString(), QStringLiteral("%"));
}

// Both data modes are run with averaged and unaveraged layouts. The comma separator is tried once,
// in all-data mode with high precision.
INSTANTIATE_TEST_SUITE_P(Layouts, ReadingMessageTest,
                         ::testing::Values(MessageCase{1, false, false, false}, MessageCase{1, true, true, false},
                                           MessageCase{0, false, true, false}, MessageCase{0, true, false, false},
                                           MessageCase{1, false, true, true}));

TEST(ReadingMessageValues, AValueTheSensorCouldNotGiveIsNullNotBrokenJson)
{
    RingBuffer data;
    // Head is the slot in which port 1's values and the date and time are set below.
    data.reset(10, false);
    data.advance(data.size());
    const size_t i = size_t(data.Head);
    // NaN and infinity have no JSON number form, yet the whole message must still parse.
    data.Ports[1].Conc[i] = std::numeric_limits<double>::quiet_NaN();
    data.Ports[1].FTemp[i] = std::numeric_limits<double>::infinity();
    data.DateStr[i] = QStringLiteral("13 Dec 2026");
    data.TimeStr[i] = QStringLiteral("22:41:05");
    LogLineFormat::Layout layout;
    layout.dataMode = 0;
    layout.portActive = {0, 1, 0, 0, 0};
    // The quote in the box name must come out escaped; the sensor is empty and the time is a
    // default QDateTime.
    const QByteArray message = ReadingMessage::json(data, data.Head, layout, {QStringLiteral("b\"ox"), 1, QString(), {}});
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(message, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << message.toStdString();
    // The NaN concentration is written as JSON null.
    EXPECT_TRUE(o.value(QStringLiteral("values")).toObject().value(QStringLiteral("Conc")).toObject().value(QStringLiteral("value")).isNull());
    EXPECT_EQ(o.value(QStringLiteral("box")).toString(), QStringLiteral("b\"ox"));
}

}
