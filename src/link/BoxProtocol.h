#pragma once
#include "core/ByteBuffer.h"
#include "core/Task.h"
#include "link/Answer.h"
#include "link/Exchanges.h"
#include "link/LinkState.h"
#include <QString>
#include <array>
#include <utility>

class ErrorReporter;
class SerialTransport;
struct Reply;

// What command 2 told of the box.
struct FirmwareReply {
    QString name;          // shown in the link status ("D341Ez")
    QString versionText;   // three characters, a number on a sound reply
    std::array<int, 4> params = LinkState::DefaultBoxParams;
    bool shortForm = false;   // the 4-byte answer: no parameters
};

// The three ends of a begin-write.
enum class WriteStart { Proceed, NoReply, Refused };
// The three ends of a write confirmation.
enum class WriteConfirm { Confirmed, NotConfirmed, NoReply };
// The three ends of an analog-output override command.
enum class OverrideReply { Ok, Other, NoReply };

// One function per exchange with the box. Each sends its command through
// the transport with the reply length and time-out of its row in the
// exchange table and returns what the box said: the decoded reply, or why
// there is none. Texts the box sends (identification, firmware name, the
// ports' serial numbers and second texts) come back with their control
// characters blanked.
//
// What the box says of itself and its ports (serial numbers, port status)
// is also kept in the link state, which pages read.
class BoxProtocol {
public:
    BoxProtocol(SerialTransport& transport, LinkState& link, ErrorReporter& errors);

    // The box's identity as the connection established it: none (a new box
    // is being opened), or what command 2 told, with its version read.
    void forgetBoxIdentity();
    void keepBoxIdentity(const FirmwareReply& reply, int version, bool highPrecision);

    // Command 1: the identification text.
    Task<Answer<QString>> identify();
    // Command 2, the 10-byte form and else the 4-byte form.
    Task<Answer<FirmwareReply>> firmware();
    // Command 4 or 20 in the form the firmware uses: the raw reply.
    Task<Answer<ByteBuffer>> liveData(Exchange form);
    // Command 5: the identification texts of the four ports, also kept in
    // PortIdent.
    Task<Answer<LinkState::PortIdentTable>> readSerialNumbers();
    // Command 10: the port status block, also kept in PortStatusA/B (and
    // counted in PortStatusReads).
    Task<bool> readPortStatus();
    // Command 6, sent when the program ends; its reply does not matter.
    Task<> farewell();
    // Commands 7, 8 and 9.
    Task<OverrideReply> outputsHigh();
    Task<OverrideReply> outputsLow();
    Task<OverrideReply> outputsOff();
    // Command 12: 80 integers.
    Task<Answer<ByteBuffer>> intensityTest();

    // The memory image of the sensor on `port`; LinkFailure::NoSensor when
    // the box says the port holds none.
    Task<Answer<ByteBuffer>> readMemory(int port);
    // Asks the box to take a new image for `port` ("Proceed!").
    Task<WriteStart> beginWrite(int port);
    // The 2048 bytes of an image, right after a begin-write.
    bool writeImage(const ByteBuffer& image);
    // Command 132 after the image.
    Task<WriteConfirm> confirmWrite();
    // The initialisation readings of `port` (512 bytes).
    Task<Answer<ByteBuffer>> initReadings(int port);
    // The light curve of `port` (834 bytes).
    Task<Answer<ByteBuffer>> tirCurve(int port);

    // One-float readings of `port`.
    Task<Answer<double>> iorReading(int port);
    Task<Answer<double>> titrationReading(int port);
    Task<Answer<double>> slopeReading(int port);
    // The two floats of a factory-calibration reading of `port`.
    Task<Answer<std::pair<double, double>>> factoryReading(int port);

    // The last reply held what the box cannot have sent (read out of step or
    // garbled): the line is made quiet before the next exchange, whose reply
    // then counts only with nothing behind it.
    void rejectReply();

    static LinkFailure failureOf(const Reply& reply);

private:
    Task<Reply> exchange(Exchange e, int port = 0);
    Task<Answer<ByteBuffer>> bytesOf(Exchange e, int port = 0);
    Task<OverrideReply> outputs(Exchange e);
    Task<Answer<double>> reading(Exchange e, int port);

    SerialTransport& transport_;
    LinkState& link_;
    ErrorReporter& errors_;
};
