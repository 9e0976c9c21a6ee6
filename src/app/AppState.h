#pragma once
#include "core/ByteBuffer.h"
#include "live/LiveBuffers.h"
#include "sensor/IDChip.h"
#include <QString>
#include <array>

// Axis settings of one graph (30 records, 1-based).
struct AxisRecord {
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    int16_t UserX = 0, UserY = 0, TrackOn = -1, Zoomed = 0;
};

// Program-wide state of one run. The main window owns it and hands a
// reference to every subsystem.
struct AppState {
    // Texts of the program
    QString ModelName = QStringLiteral("RX410");
    QString VersionText = QStringLiteral("4.5.1");
    QString ProgramName = QStringLiteral("410-link");
    QString CurveChoice = QStringLiteral("Chemical");
    QString CrLf = QStringLiteral("\r\n");
    QString FieldSeparator = QStringLiteral(", ");
    QString DataDir;          // the data directory
    QString LogFilePath;      // current log file

    // The two buffers of the link
    ByteBuffer ReplyBuffer;
    ByteBuffer SensorMemory;

    // Link flags
    bool GetDataBusy = false;
    bool AbortWait = false;
    bool OverrideActive = false;

    // Box identity
    int FirmwareVersion = 306;
    bool HighPrecision = false;
    std::array<int, 4> BoxParams{35, 44, 45, 125};

    // Ports (1..4; element 0 unused)
    std::array<int16_t, 5> PortActive{0, 1, 1, 1, 1};
    std::array<bool, 5> PortShowIoR{};
    // Identification texts of the sensors from command 5: [port][0] serial
    // number text, [port][1] second text, 20 characters each.
    std::array<std::array<QString, 2>, 5> PortIdent;
    std::array<uint8_t, 5> PortStatusA{};
    std::array<uint8_t, 5> PortStatusB{};

    int ExpertLevel = 0;

    // Live data
    int BufferSize = 10000;
    LiveData Live;
    std::array<AxisRecord, 31> Axes{};    // 1..30
    int GraphIndex = 1;
    int PrevGraphIndex = 1;

    // Logging
    int DataMode = 1;
    int LogWhen = 0;
    bool LoggingActive = false;
    int SNCRefreshCount = 0;

    // The current sensor record (the port chosen in SensorSelect)
    IDChip Sensor;
    bool DataChanged = false;

    AppState();
    // Blank identification table: every text 20 spaces.
    void resetPortIdent();
    static QString blankIdent() { return QString(20, QLatin1Char(' ')); }
};
