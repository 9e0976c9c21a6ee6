#pragma once
#include "FluidModel.h"
#include "core/ByteBuffer.h"

struct IDChip;

// The sensors and process fluids of the default box. Head n belongs to port n:
// heads 1 to 3 are calibrated sensors (factory calibration, a chemical
// calibration for H2O2 in water or IoR only, an air reference); head 4 is a
// new head whose memory holds only its manufacturing data. Head 2 kept the
// record's default temperature compensation, which does not match its prism:
// its reading drifts when the fluid temperature changes (see
// SensorModel::trueCompensation for the coefficients that fit it).
namespace DefaultSensors {
// The head whose stored temperature compensation does not match its optics.
inline constexpr int DriftingCompensationHead = 2;
bool fittedAtStart(int port);          // P1..P3
FluidSpec fluid(int port);
// The record of a calibrated head (1..3) as it left the factory.
IDChip record(int head);
// The 2048-byte memory image of head 1..4.
ByteBuffer image(int head);
}
