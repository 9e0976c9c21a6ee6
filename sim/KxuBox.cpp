/*
 * Runs the simulated box from bytes and caller-supplied times. receive() and poll() first end any
 * write whose deadline has passed. receive() then lets the fluids and sensors catch up to the
 * given time and hands each byte to the current mode. In command mode, runCommand and portCommand
 * build the reply and pass it through the fault plan. A begin-write switches to block mode, a
 * complete block switches to confirm mode, and the confirm stores the image. Deadlines from
 * nextDeadlineMs() drop unfinished writes. With a state directory set, sensor memories are
 * mirrored to files after each stored image.
 */
#include "KxuBox.h"
#include "DefaultSensors.h"
#include "ReplyLayouts.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

KxuBox::KxuBox()
{
    // Index 0 of ports_ stays unused, so port numbers index it directly.
    for (int p = 1; p <= Ports; ++p) {
        ports_[p].fluid = FluidModel(DefaultSensors::fluid(p));
        if (DefaultSensors::fittedAtStart(p))
            ports_[p].sensor = std::make_unique<SensorModel>(SensorOptics::forHead(p), DefaultSensors::image(p));
    }
    // The box has been running a while: every average window is full.
    for (int k = 0; k < SensorModel::HistoryCycles; ++k)
        cycle();
}

KxuBox::~KxuBox() = default;

QByteArray KxuBox::confirmText(int port)
{
    // Port 2, for example, gives the confirm byte followed by the character '2'.
    return QByteArray(1, BoxText::WriteConfirmed) + QByteArray::number(port);
}

QByteArray KxuBox::refusedText(int port) { return QByteArray("x") + QByteArray::number(port); }

QString KxuBox::memoryFileName(int port) { return QStringLiteral("P%1.RX410").arg(port); }

bool KxuBox::hasSensor(int port) const { return validPort(port) && ports_[port].sensor != nullptr; }

SensorModel* KxuBox::sensor(int port) { return validPort(port) ? ports_[port].sensor.get() : nullptr; }

const SensorModel* KxuBox::sensor(int port) const { return validPort(port) ? ports_[port].sensor.get() : nullptr; }

// Out-of-range ports are clamped rather than refused: fluid(0) is P1's fluid and fluid(9) is P4's.
FluidModel& KxuBox::fluid(int port) { return ports_[std::clamp(port, 1, Ports)].fluid; }

const FluidModel& KxuBox::fluid(int port) const { return ports_[std::clamp(port, 1, Ports)].fluid; }

void KxuBox::unplug(int port)
{
    if (!hasSensor(port))
        return;
    // After the move, sensor is null, so hasSensor() turns false while the memory waits in aside
    // for plug().
    ports_[port].aside = std::move(ports_[port].sensor);
}

void KxuBox::plug(int port)
{
    if (!validPort(port) || hasSensor(port))
        return;
    Port& p = ports_[port];
    if (p.aside)
        p.sensor = std::move(p.aside);
    else
        p.sensor = std::make_unique<SensorModel>(SensorOptics::forHead(port), DefaultSensors::image(port));
    // Fresh history plus one immediate measurement gives readings at once. Saving makes the state
    // directory reflect the plugged sensor.
    p.sensor->resetHistory();
    p.sensor->measure(p.fluid, rng_);
    saveImage(port);
}

void KxuBox::setInAir(int port, bool air)
{
    if (SensorModel* s = sensor(port)) {
        s->setInAir(air);
        // Measuring at once makes the change visible in the readings without waiting for the next
        // cycle.
        s->measure(ports_[port].fluid, rng_);
    }
}

bool KxuBox::storeImage(int port, const ByteBuffer& image)
{
    SensorModel* s = sensor(port);
    if (!s)
        return false;
    s->setImage(image);
    saveImage(port);
    return true;
}

PortReadings KxuBox::readings(int port) const
{
    const SensorModel* s = sensor(port);
    // An empty port yields default-constructed readings.
    if (!s)
        return PortReadings();
    return {s->averaged(), s->unaveraged()};
}

void KxuBox::cycle()
{
    for (int p = 1; p <= Ports; ++p) {
        ports_[p].fluid.step(SensorModel::CycleSeconds, rng_);
        if (ports_[p].sensor)
            ports_[p].sensor->measure(ports_[p].fluid, rng_);
    }
}

void KxuBox::advanceTo(qint64 nowMs)
{
    // The remainder below one whole cycle is not consumed, because physicsMs_ advances only by
    // whole cycles, so it carries into the next call.
    const qint64 cycleMs = static_cast<qint64>(SensorModel::CycleSeconds * 1000);
    // The first call only fixes the clock origin; no physics runs.
    if (!started_) {
        started_ = true;
        physicsMs_ = nowMs;
        return;
    }
    if (nowMs <= physicsMs_)
        return;
    qint64 cycles = (nowMs - physicsMs_) / cycleMs;
    // For example, a gap of 1000 cycles with MaxCatchUpCycles 480 steps the fluids once over 520
    // cycles' worth of seconds, then replays 480 full cycles.
    if (cycles > MaxCatchUpCycles) {
        // A long pause: the fluids move on in one step, the sensors measure
        // only the last stretch.
        const double skippedS = (cycles - MaxCatchUpCycles) * SensorModel::CycleSeconds;
        for (int p = 1; p <= Ports; ++p)
            ports_[p].fluid.step(skippedS, rng_);
        physicsMs_ += (cycles - MaxCatchUpCycles) * cycleMs;
        cycles = MaxCatchUpCycles;
    }
    for (qint64 k = 0; k < cycles; ++k)
        cycle();
    physicsMs_ += cycles * cycleMs;
}

void KxuBox::setLineSpeed(int baud)
{
    if (baud > 0)
        baud_ = baud;
}

double KxuBox::blockPauseMsAt(int baud)
{
    // Ten bit times per character: at 9600 baud, 100 characters take 100·10000/9600 ≈ 104.2 ms. At
    // 115200 baud the 8.7 ms is raised to the 50 ms floor. max(baud, 1) avoids dividing by zero.
    return std::max<double>(BlockPauseChars * 10000.0 / std::max(baud, 1), BlockPauseMinMs);
}

std::optional<qint64> KxuBox::nextDeadlineMs() const
{
    // Each deadline is one millisecond past its limit, so a gap exactly equal to the limit is
    // still allowed. Before any block byte arrives, the wait counts from the begin-write; after
    // that, the pause counts from the last byte, floored to whole milliseconds.
    switch (mode_) {
    case Mode::Block:
        if (block_.isEmpty())
            return writeBeganMs_ + BlockStartMs + 1;
        return lastBlockByteMs_ + static_cast<qint64>(std::floor(blockPauseMs())) + 1;
    case Mode::Confirm:
        return lastBlockByteMs_ + BlockStartMs + 1;
    case Mode::Deaf:
        return deafSinceMs_ + DeafMs + 1;
    case Mode::Commands:
        break;
    }
    return std::nullopt;
}

void KxuBox::endWrite()
{
    // Resets the write state but leaves writePort_ set. begin-write also calls this, so a second
    // begin-write discards a half-sent block.
    mode_ = Mode::Commands;
    block_.clear();
    blockBytesSent_ = 0;
    writeFault_.reset();
}

void KxuBox::takeBlockByte(char c, qint64 nowMs, std::vector<BoxReply>& out)
{
    auto faulty = [this](FaultKind kind) { return writeFault_ && writeFault_->kind == kind; };
    // The counter includes lost bytes, so the lost range is fixed in the client's byte positions:
    // with WriteShort, bytes 1025..1040 vanish. block_ then never reaches full length, and the
    // write ends only by time-out. The pause clock is still refreshed by lost bytes.
    ++blockBytesSent_;
    lastBlockByteMs_ = nowMs;
    if (faulty(FaultKind::WriteShort) && blockBytesSent_ >= FaultPlan::WriteShortLostFrom
        && blockBytesSent_ < FaultPlan::WriteShortLostFrom + FaultPlan::WriteShortLostBytes)
        return;   // lost on the line
    block_.append(c);
    // endWrite() resets the mode to Commands, so Deaf must be set after it.
    if (faulty(FaultKind::WriteHangUp) && block_.size() == FaultPlan::WriteHangUpAfterBytes) {
        BoxReply r;
        r.command = Cmd::port(writePort_, Cmd::SubBeginWrite);
        r.hangUpAfter = true;
        out.push_back(r);
        endWrite();
        mode_ = Mode::Deaf;
        deafSinceMs_ = nowMs;
        return;
    }
    // Reaching exactly the read-memory length completes the block; the box then waits for the
    // confirm.
    if (block_.size() == Exchanges::ReadMemory.replyBytes)
        mode_ = Mode::Confirm;
}

void KxuBox::lineDropped() { endWrite(); }

void KxuBox::expire(qint64 nowMs, std::vector<BoxReply>& out)
{
    // Loops because a single byte answered as a command may itself be a begin-write, which opens a
    // new Block deadline dated at *due. The block is copied before endWrite() clears it.
    for (auto due = nextDeadlineMs(); due && nowMs >= *due; due = nextDeadlineMs()) {
        const QByteArray taken = mode_ == Mode::Block ? block_ : QByteArray();
        endWrite();
        if (taken.size() == 1) {
            // Not a block: a command sent where the block was expected.
            advanceTo(*due);
            runCommand(static_cast<uint8_t>(taken[0]), *due, out);
        }
    }
}

std::vector<BoxReply> KxuBox::poll(qint64 nowMs)
{
    std::vector<BoxReply> out;
    expire(nowMs, out);
    return out;
}

std::vector<BoxReply> KxuBox::receive(const QByteArray& bytes, qint64 nowMs)
{
    std::vector<BoxReply> out;
    // Expiry runs before the physics catch-up and before the new bytes, so late bytes cannot
    // rescue a write that has already timed out.
    expire(nowMs, out);
    advanceTo(nowMs);

    for (char c : bytes) {
        const uint8_t b = static_cast<uint8_t>(c);
        switch (mode_) {
        case Mode::Block:
            takeBlockByte(c, nowMs, out);
            break;
        case Mode::Deaf:
            break;
        case Mode::Confirm:
            if (b == Cmd::ConfirmWrite) {
                BoxReply r;
                r.command = b;
                r.bytes = finishWrite();
                // The confirm reply goes through the fault plan like any other reply.
                out.push_back(faults_.apply(r));
            } else {
                endWrite();   // not confirmed: the block is dropped
                runCommand(b, nowMs, out);
            }
            break;
        case Mode::Commands:
            runCommand(b, nowMs, out);
            break;
        }
    }
    return out;
}

QByteArray KxuBox::finishWrite()
{
    ByteBuffer image;
    // block_ holds Exchanges::ReadMemory.replyBytes bytes here, the length at which Confirm mode
    // begins.
    std::copy(block_.begin(), block_.end(), reinterpret_cast<char*>(image.data()));
    // WriteAlter flips bits of one byte after the copy, so a differing image is stored while the
    // reply still confirms.
    if (writeFault_ && writeFault_->kind == FaultKind::WriteAlter)
        image(writeFault_->alterAt) ^= FaultPlan::AlterMask;
    endWrite();
    // storeImage fails only for an empty port, which gets the refused text.
    return storeImage(writePort_, image) ? confirmText(writePort_) : refusedText(writePort_);
}

bool KxuBox::setFormatCode(int port, int code)
{
    SensorModel* s = sensor(port);
    // Absent or uncalibrated sensors are refused. Otherwise the edited copy is stored and saved
    // like a confirmed write.
    if (!s || !s->calibrated())
        return false;
    ByteBuffer image = s->image();
    image(2) = static_cast<uint8_t>(code);
    return storeImage(port, image);
}

void KxuBox::runCommand(uint8_t value, qint64 nowMs, std::vector<BoxReply>& out)
{
    QByteArray reply;
    // ConfirmWrite is kept off the port path whatever isPortCommand says, so outside a write it
    // reaches its own case and is refused.
    if (Cmd::isPortCommand(value) && value != Cmd::ConfirmWrite) {
        reply = portCommand(Cmd::portOf(value), Cmd::subOf(value), nowMs);
    } else {
        ReplyLayout::PerPort live;
        const bool needsLive = value == Cmd::LiveShort || value == Cmd::LiveExtended;
        // Readings for all ports are gathered only for the two live commands.
        if (needsLive)
            for (int p = 1; p <= Ports; ++p)
                live[p] = readings(p);
        switch (value) {
        case Cmd::Identify:
            reply = wrongId_ ? wrongIdentificationText() : QByteArray(BoxText::Identification);
            break;
        case Cmd::Firmware:
            reply = firmware_.reply(boxParams_);
            break;
        case Cmd::LiveShort:
            reply = ReplyLayout::liveShort(live);
            break;
        case Cmd::LiveExtended:
            // Firmware below 331 gives no answer. The flag picks the long layout when the
            // firmware's length equals LiveLong's.
            if (firmware_.answersExtendedLive())
                reply = ReplyLayout::liveExtended(live, firmware_.extendedLiveBytes() == Exchanges::LiveLong.replyBytes);
            break;
        case Cmd::SerialNumbers: {
            std::array<QByteArray, 5> serial, second;
            for (int p = 1; p <= Ports; ++p) {
                const SensorModel* s = sensor(p);
                // An empty port fills its slots with 20 spaces each.
                serial[p] = s ? s->serialText() : QByteArray(20, ' ');
                second[p] = s ? s->secondText() : QByteArray(20, ' ');
            }
            reply = ReplyLayout::serialNumbers(serial, second);
            break;
        }
        case Cmd::Farewell:
            reply = farewellText();
            break;
        case Cmd::AOHigh:
        case Cmd::AOLow:
        case Cmd::AOOff:
            override_ = value == Cmd::AOHigh ? OutputOverride::High
                : value == Cmd::AOLow        ? OutputOverride::Low
                                             : OutputOverride::None;
            reply = QByteArray(BoxText::AOOk);
            break;
        case Cmd::PortStatus: {
            std::array<uint8_t, 5> t19{}, t20{};
            for (int p = 1; p <= Ports; ++p)
                if (const SensorModel* s = sensor(p)) {
                    t19[p] = s->terminalMode19();
                    t20[p] = s->terminalMode20();
                }
            reply = ReplyLayout::portStatus(t19, t20);
            break;
        }
        case Cmd::IntensityTest: {
            // The port last addressed by a port command is used, which is P1 before any; an empty
            // port gives an empty intensity table.
            const SensorModel* s = sensor(lastPort_);
            reply = ReplyLayout::intensity(s ? s->intensityTest() : IntensityTable{});
            break;
        }
        case Cmd::ConfirmWrite:
            reply = refusedText(lastPort_);   // no block to confirm
            break;
        default:
            break;   // not a command of this box: no answer
        }
    }
    // An empty reply means silence; the fault plan is not consulted.
    if (reply.isEmpty())
        return;
    BoxReply r;
    r.command = value;
    r.bytes = reply;
    r = faults_.apply(r);
    out.push_back(r);
}

QByteArray KxuBox::portCommand(int port, int sub, qint64 nowMs)
{
    // lastPort_ is updated even when the port turns out to be empty.
    lastPort_ = port;
    SensorModel* s = sensor(port);
    if (!s)
        return QByteArray(1, static_cast<char>(Cmd::NoSensorMarker));
    switch (sub) {
    case Cmd::SubTitration:
        return ReplyLayout::f4(s->averaged().conc);
    case Cmd::SubIoR:
        return ReplyLayout::f4(s->averaged().ior20);
    case Cmd::SubReadMemory:
        return QByteArray(reinterpret_cast<const char*>(s->image().data()), ByteBuffer::Size);
    case Cmd::SubBeginWrite:
        // Drops any write under way, takes this port's armed write fault from the plan and starts
        // the block-start clock.
        endWrite();
        mode_ = Mode::Block;
        writePort_ = port;
        writeFault_ = faults_.takeWriteFault(port);
        writeBeganMs_ = nowMs;
        return QByteArray(BoxText::Proceed);
    case Cmd::SubInitReadings:
        return ReplyLayout::initReadings(s->initReadings(rng_));
    case Cmd::SubFactoryReading: {
        const SensorReading r = s->averaged();
        return ReplyLayout::f4(r.pp) + ReplyLayout::f4(r.ftemp);
    }
    case Cmd::SubTIRCurve:
        return ReplyLayout::tirCurve(s->tirCurve(rng_));
    case Cmd::SubSlopeReading:
        return ReplyLayout::f4(s->slopeReading());
    default:
        // An unknown sub-command returns empty, so runCommand sends nothing.
        return QByteArray();
    }
}

void KxuBox::saveImage(int port) const
{
    const SensorModel* s = sensor(port);
    // Without a state directory or a sensor, nothing is written. QSaveFile replaces the file only
    // on commit, and an open failure is silently ignored.
    if (stateDir_.isEmpty() || !s)
        return;
    QSaveFile f(QDir(stateDir_).filePath(memoryFileName(port)));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(reinterpret_cast<const char*>(s->image().data()), ByteBuffer::Size);
    f.commit();
}

bool KxuBox::setStateDir(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create the state directory %1").arg(dir);
        return false;
    }
    stateDir_ = dir;
    for (int p = 1; p <= Ports; ++p) {
        QFile f(QDir(dir).filePath(memoryFileName(p)));
        if (f.open(QIODevice::ReadOnly)) {
            // One byte more than the image is requested, so an oversized file is recognised and
            // ignored.
            const QByteArray bytes = f.read(ByteBuffer::Size + 1);
            if (bytes.size() == ByteBuffer::Size) {
                // plug() gives an empty port a sensor to receive the image. The loaded image is
                // then saved over the file plug() wrote.
                plug(p);
                ByteBuffer image;
                std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(image.data()));
                sensor(p)->setImage(image);
                saveImage(p);
                continue;
            }
        }
        // For a missing, unreadable or wrongly sized file, the current memory is written in its
        // place; an empty port writes nothing.
        saveImage(p);
    }
    return true;
}
