#pragma once
#include "link/Exchanges.h"
#include "link/LinkState.h"
#include <QString>
#include <array>
#include <optional>
#include <utility>

class ByteBuffer;
class ErrorReporter;
class SerialTransport;

// What command 2 told of the box.
struct FirmwareReply {
    QString name;          // shown in the link status ("D341Ez")
    QString versionText;   // three characters, a number on a sound reply
    std::array<int, 4> params = LinkState::DefaultBoxParams;
    bool shortForm = false;   // the 4-byte answer: no parameters
};

// The three ends of a memory read.
enum class MemoryRead { Read, NoSensor, Failed };
// The three ends of a begin-write.
enum class WriteStart { Proceed, NoReply, Refused };
// The three ends of a write confirmation.
enum class WriteConfirm { Confirmed, NotConfirmed, NoReply };
// The three ends of an analog-output override command.
enum class OverrideReply { Ok, Other, NoReply };

// One function per exchange with the box. Each sends its command through
// the transport with the reply length and time-out of its row in the
// exchange table; on success the reply is in ReplyBuffer and the function
// reads what it returns from there. Texts the box sends (identification,
// firmware name, the ports' serial numbers and second texts) come back with
// their control characters blanked.
class BoxProtocol {
public:
    BoxProtocol(SerialTransport& transport, LinkState& link, ErrorReporter& errors);

    // Command 1: the identification text; nothing when the box did not answer.
    std::optional<QString> identify();
    // Command 2, the 10-byte form and else the 4-byte form; nothing when
    // neither came.
    std::optional<FirmwareReply> firmware();
    // Command 4 or 20 in the form the firmware uses; the reply stays in
    // ReplyBuffer.
    bool liveData(const Exchange& form);
    // Command 5: the identification texts of the four ports into PortIdent.
    bool readSerialNumbers();
    // Command 10: the port status block into PortStatusA/B.
    bool readPortStatus();
    // Command 6, sent when the program ends; its reply does not matter.
    void farewell();
    // Commands 7, 8 and 9.
    OverrideReply outputsHigh();
    OverrideReply outputsLow();
    OverrideReply outputsOff();
    // Command 12: 80 integers stay in ReplyBuffer.
    bool intensityTest();

    // The memory image of the sensor on `port` (ReplyBuffer 1..2048).
    MemoryRead readMemory(int port);
    // Asks the box to take a new image for `port` ("Proceed!").
    WriteStart beginWrite(int port);
    // The 2048 bytes of an image, right after a begin-write.
    bool writeImage(const ByteBuffer& image);
    // Command 132 after the image.
    WriteConfirm confirmWrite();
    // The initialisation readings of `port` (512 bytes stay in ReplyBuffer).
    bool initReadings(int port);
    // The light curve of `port` (834 bytes stay in ReplyBuffer).
    bool tirCurve(int port);

    // One-float readings of `port`.
    std::optional<double> iorReading(int port);
    std::optional<double> titrationReading(int port);
    std::optional<double> slopeReading(int port);
    // The two floats of a factory-calibration reading of `port`.
    std::optional<std::pair<double, double>> factoryReading(int port);

    // Sends the exchange (`port` for port exchanges); true when the whole
    // reply came.
    bool exchange(const Exchange& e, int port = 0);

    // The last reply held what the box cannot have sent (read out of step or
    // garbled): the line is made quiet before the next exchange, whose reply
    // then counts only with nothing behind it.
    void rejectReply();

private:
    OverrideReply outputs(const Exchange& e);
    std::optional<double> reading(const Exchange& e, int port);

    SerialTransport& transport_;
    LinkState& link_;
    ErrorReporter& errors_;
};
