#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>

// One of the two 2048-byte buffers of the link (the reply of the last
// exchange, or the outgoing sensor memory image). Positions are 1-based so
// that code reads like the protocol's byte tables: buf(1) is the first byte.
class ByteBuffer {
public:
    static constexpr int Size = 2048;

    ByteBuffer() { bytes_.fill(0); }

    static bool inRange(int pos) { return pos >= 1 && pos <= Size; }

    // Checked access; an index outside 1..2048 throws std::out_of_range.
    uint8_t& operator()(int pos) { return bytes_.at(check(pos) - 1); }
    uint8_t operator()(int pos) const { return bytes_.at(check(pos) - 1); }

    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    void fill(uint8_t value) { bytes_.fill(value); }

    bool operator==(const ByteBuffer& other) const { return bytes_ == other.bytes_; }

private:
    static int check(int pos)
    {
        if (!inRange(pos))
            throw std::out_of_range("Subscript out of range");
        return pos;
    }
    std::array<uint8_t, Size> bytes_;
};
