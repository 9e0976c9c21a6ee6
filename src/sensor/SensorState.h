#pragma once
#include <QStringList>
#include "core/ByteBuffer.h"
#include "sensor/IDChip.h"
#include "sensor/StoredCurves.h"
#include <array>
#include <optional>

// Where the sensor record came from. Only a record that belongs to a port
// (RecordPort) and came from that port's sensor, was deliberately
// initialised for it or was read from a file for it may be written to it.
enum class RecordSource {
    Nothing,       // defaults: start-up, another port chosen, edits discarded
    Loaded,        // decoded from the port's memory (or confirmed written to it)
    NeedsInit,     // a new head (format 30/35) or an image of no known format
    Initialised,   // Initialize captured the port's air reference into it
    File,          // read from a sensor information file for the port
    Unreadable,    // the port's memory is format 101/201: defaults, memory kept
};

// The sensor record of the port chosen in SensorSelect, its raw memory image
// and the mark of edits not yet written to the sensor.
struct SensorState {
    ByteBuffer SensorMemory;
    IDChip Sensor;
    bool DataChanged = false;

    // The port (1..4) the record belongs to; 0 while it belongs to none.
    int RecordPort = 0;
    RecordSource Source = RecordSource::Nothing;
    // What the file the record was read from held out of range (the memory
    // log said so at load); such a record is not written back.
    QStringList FileDoubts;
    // Byte 2 of the image the record came from (0: none).
    int ImageFormat = 0;
    // The curves of the image the record came from (loaded, read from a
    // file, or written and verified), kept by a write that changes none of
    // their points; none for a record of defaults.
    std::optional<StoredCurves> Curves;
    // "Please use numerical input only" is shown, or DataBadText when it
    // says more (the range of a number that does not fit).
    bool DataBad = false;
    QString DataBadText;
    void markBad(bool shown, const QString& text = QString())
    {
        DataBad = shown;
        DataBadText = shown ? text : QString();
    }

    // What this run knows each port's sensor holds (1..4; element 0 unused):
    // the image last read from it or confirmed and read back after a write.
    // Unknown after a write that was not confirmed.
    std::array<std::optional<ByteBuffer>, 5> KnownImage;
    // The hold of the link (LinkLease::turn) under which each KnownImage was
    // read. Read under the hold a write runs in, nothing else has talked to
    // the box since: the image is the sensor's present memory.
    std::array<quint64, 5> KnownImageTurn{};

    // The record belongs to `port` and may be shown and edited as that
    // sensor's.
    bool recordOf(int port) const { return port >= 1 && RecordPort == port && Source != RecordSource::Nothing; }
    // Byte 2 of what the port's sensor is known to hold (0: not known).
    int knownFormat(int port) const
    {
        if (port < 1 || port > 4 || !KnownImage[size_t(port)])
            return 0;
        return (*KnownImage[size_t(port)])(2);
    }
};
