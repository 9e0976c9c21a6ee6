#pragma once
#include "BoxReply.h"
#include "FaultPlan.h"
#include "FirmwareIdentity.h"
#include "FluidModel.h"
#include "SensorModel.h"
#include "SimRandom.h"
#include "core/ByteBuffer.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// The simulated KXU box: four sensor ports and the wire protocol. Bytes from
// the line go in (each byte one command, except the 2048-byte memory block
// that follows a begin-write), replies come out. Time is given by the caller
// in milliseconds; the fluids drift and the sensors measure as it passes.
//
// A memory write: the begin-write (port+10) is answered "Proceed!" and the
// next bytes are the 2048-byte block, then the confirm command 132. The block
// must start within BlockStartMs of the begin-write and must not pause for
// longer than blockPauseMs() (BlockPauseChars character times at the line
// speed, at least BlockPauseMinMs); the confirm must come within BlockStartMs
// of the block's end. Otherwise the write is dropped and the memory keeps its
// image; a block that was a single byte was a command sent in its place, and
// is answered as that command. Time alone can end a write: poll() at
// nextDeadlineMs() gives the replies that causes.
//
// The default box has sensors on P1 to P3 (P3 set to show IoR only) and P4
// empty; `plug 4` adds a new head whose memory holds only its manufacturing
// data.
class KxuBox {
public:
    static constexpr int Ports = 4;
    static constexpr int BlockStartMs = 4000;        // the begin-write's own wait (time-out 400)
    static constexpr int BlockPauseChars = 100;      // longest pause inside a block, in characters
    static constexpr int BlockPauseMinMs = 50;       // ... but never shorter than this
    static constexpr int DeafMs = 1000;              // after a write hang-up, if the line is not renewed
    static constexpr int MaxCatchUpCycles = 480;     // measurement cycles replayed after a long pause

    KxuBox();
    ~KxuBox();
    KxuBox(const KxuBox&) = delete;
    KxuBox& operator=(const KxuBox&) = delete;

    // Bytes arriving from the line at nowMs; the replies they cause, in order
    // (first those of a write that timed out before these bytes came).
    std::vector<BoxReply> receive(const QByteArray& bytes, qint64 nowMs);
    // The replies that time alone causes by nowMs (an abandoned write).
    std::vector<BoxReply> poll(qint64 nowMs);
    // The first time at which poll() acts; none while no write is under way.
    std::optional<qint64> nextDeadlineMs() const;
    // The line went down or the client closed it: a write under way is dropped.
    void lineDropped();
    // The line speed the write timing is measured in (default 9600 baud).
    void setLineSpeed(int baud);
    int lineSpeed() const { return baud_; }
    double blockPauseMs() const { return blockPauseMsAt(baud_); }
    static double blockPauseMsAt(int baud);
    // Lets the fluids and sensors run up to nowMs.
    void advanceTo(qint64 nowMs);

    void setFirmware(const FirmwareIdentity& firmware) { firmware_ = firmware; }
    const FirmwareIdentity& firmware() const { return firmware_; }
    // Answer command 1 with another box's identification.
    void setWrongIdentification(bool on) { wrongId_ = on; }
    bool wrongIdentification() const { return wrongId_; }
    const std::array<uint8_t, 4>& boxParams() const { return boxParams_; }
    void reseed(uint64_t seed) { rng_.reseed(seed); }

    bool hasSensor(int port) const;
    SensorModel* sensor(int port);
    const SensorModel* sensor(int port) const;
    FluidModel& fluid(int port);
    const FluidModel& fluid(int port) const;
    // Take the sensor off the port (kept aside, with its memory).
    void unplug(int port);
    // Put the port's sensor back, or a new head if it never had one.
    void plug(int port);
    void setInAir(int port, bool air);
    // Store a memory image in the port's sensor, as a confirmed write does.
    bool storeImage(int port, const ByteBuffer& image);
    // Mark the memory of the port's calibrated sensor as a layout of format
    // 101 or 201 (byte 2); the sensor goes on measuring with it. False for an
    // empty port or a new head.
    bool setFormatCode(int port, int code);
    PortReadings readings(int port) const;

    FaultPlan& faults() { return faults_; }
    const FaultPlan& faults() const { return faults_; }

    // Keep the sensor memories as DIR/P1.RX410 .. DIR/P4.RX410 (the raw 2048
    // bytes, as a sensor information file): memories found there replace the
    // defaults (a file for an empty port plugs a sensor in), the others are
    // written there, and every confirmed write updates its file.
    bool setStateDir(const QString& dir, QString* error = nullptr);
    QString stateDir() const { return stateDir_; }
    static QString memoryFileName(int port);

    enum class OutputOverride { None, High, Low };
    OutputOverride outputOverride() const { return override_; }
    int lastAddressedPort() const { return lastPort_; }
    bool writeInProgress() const { return mode_ != Mode::Commands; }

    // Replies with a fixed text (besides those in Commands.h).
    static QByteArray wrongIdentificationText() { return QByteArrayLiteral("NOT-A-KXU!"); }
    static QByteArray farewellText() { return QByteArrayLiteral("b"); }
    static QByteArray confirmText(int port);   // "d" and the port digit
    static QByteArray refusedText(int port);   // "x" and the port digit

private:
    // Deaf: the line was made to go down in the middle of a block; nothing
    // is heard until it is renewed.
    enum class Mode { Commands, Block, Confirm, Deaf };
    struct Port {
        std::unique_ptr<SensorModel> sensor;
        std::unique_ptr<SensorModel> aside;   // an unplugged sensor
        FluidModel fluid;
    };

    void runCommand(uint8_t value, qint64 nowMs, std::vector<BoxReply>& out);
    QByteArray portCommand(int port, int sub, qint64 nowMs);
    QByteArray finishWrite();
    void expire(qint64 nowMs, std::vector<BoxReply>& out);
    void endWrite();
    void takeBlockByte(char c, qint64 nowMs, std::vector<BoxReply>& out);
    void cycle();
    void saveImage(int port) const;
    static bool validPort(int port) { return port >= 1 && port <= Ports; }

    std::array<Port, Ports + 1> ports_;
    FirmwareIdentity firmware_;
    bool wrongId_ = false;
    std::array<uint8_t, 4> boxParams_{35, 44, 45, 125};
    FaultPlan faults_;
    SimRandom rng_;
    OutputOverride override_ = OutputOverride::None;
    int lastPort_ = 1;

    Mode mode_ = Mode::Commands;
    int writePort_ = 0;
    QByteArray block_;
    int blockBytesSent_ = 0;               // block bytes the client sent, lost ones too
    std::optional<Fault> writeFault_;
    qint64 writeBeganMs_ = 0;
    qint64 deafSinceMs_ = 0;
    qint64 lastBlockByteMs_ = 0;
    int baud_ = 9600;

    bool started_ = false;
    qint64 physicsMs_ = 0;
    QString stateDir_;
};
