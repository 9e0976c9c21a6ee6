// Randomised images against the decoder: whatever a sensor's memory holds,
// the decode stays inside the 2048-byte image and UserBlock's 512 bytes, and
// a corrupt image is reported once under IDChipDecode with false. Runs under
// AddressSanitizer and UndefinedBehaviorSanitizer in the test build; seeded,
// so a failure repeats.
#include "SensorImages.h"
#include "SettableClock.h"
#include "core/ByteBuffer.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/IDChipLayout.h"
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

using namespace SensorImages;

namespace {

constexpr int ImagesPerKind = 2500;

class DecodeFuzz : public ::testing::Test {
protected:
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    std::mt19937 rng{20261205};
    ByteBuffer valid;   // image of a filled record
    int decodedOk = 0;
    int reportedCorrupt = 0;

    void SetUp() override
    {
        IDChip c = filledRecord();
        ASSERT_TRUE(IDChipEncode(c, valid, errors, encodeTime()));
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    uint8_t anyByte() { return static_cast<uint8_t>(uniform(0, 255)); }

    // A tag byte biased towards the interesting values.
    uint8_t anyTag()
    {
        switch (uniform(0, 3)) {
        case 0: return static_cast<uint8_t>(uniform(1, IDChipLayout::LastKnownTag));
        case 1: return static_cast<uint8_t>(uniform(17, 255));
        case 2: return static_cast<uint8_t>(uniform(0, 2));
        default: return anyByte();
        }
    }
    uint8_t anyLength()
    {
        switch (uniform(0, 3)) {
        case 0: return static_cast<uint8_t>(uniform(0, 3));
        case 1: return static_cast<uint8_t>(uniform(250, 255));
        default: return anyByte();
        }
    }

    // Decodes `img` and checks the outcome; returns whether it decoded.
    bool decodeAndCheck(const ByteBuffer& img, int format)
    {
        errors.setLogText(QString());
        ByteBuffer reply;
        IDChip d;
        const bool ok = IDChipDecode(d, img, reply, format, errors);
        const QString log = errors.logText();
        if (ok) {
            ++decodedOk;
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
            if (format == IDChipLayout::Format102)
                checkReEncode(d);
        } else if (format == IDChipLayout::Format102) {
            ++reportedCorrupt;
            EXPECT_EQ(recordDump(d), recordDump(IDChip())) << "a failed decode changed the record";
            EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
            EXPECT_TRUE(log.startsWith(QStringLiteral("\r\nV4.5.1 Function: IDChipDecode(), tag ")))
                << log.toStdString();
        }
        return ok;
    }

    // A decoded record encodes again and decodes to the same. It may fail
    // only when its kept entries no longer fit the tagged area (stage 18),
    // or when a float read from a mantissa above 10^7 at exponent 63 (or
    // below 10^6 at -63) has no normal form the image can hold (EncodeFloat
    // refuses it and the encode fails, never writing it as another value).
    void checkReEncode(IDChip& d)
    {
        ByteBuffer again, reply;
        errors.setLogText(QString());
        if (!IDChipEncode(d, again, errors, encodeTime())) {
            const QString log = errors.logText();
            const bool areaFull = log.contains(QStringLiteral("Function: IDChipEncode(), 18  ("));
            const bool floatOutOfForm =
                log.startsWith(QStringLiteral("\r\nV4.5.1 Function: EncodeFloat(),   (Overflow)"))
                && log.count(QStringLiteral("\r\n")) == 2 && log.contains(QRegularExpression(
                    QStringLiteral("Function: IDChipEncode\\(\\), 1[3-8]  \\(Overflow\\)")));
            EXPECT_TRUE(areaFull || floatOutOfForm) << log.toStdString();
            return;
        }
        IDChip e;
        ASSERT_TRUE(IDChipDecode(e, again, reply, IDChipLayout::Format102, errors)) << errors.logText().toStdString();
        EXPECT_EQ(e.UserBlock, d.UserBlock);
        EXPECT_EQ(e.DIOMode19, d.DIOMode19);
        EXPECT_EQ(e.AlgoRight, d.AlgoRight);
        EXPECT_EQ(e.RollingAverages, d.RollingAverages);
        EXPECT_EQ(e.ShowIoR, d.ShowIoR);
    }

    void withFormat102(ByteBuffer& img) { img(IDChipLayout::PosFormatCode) = IDChipLayout::Format102; }
};

TEST_F(DecodeFuzz, RandomImages)
{
    for (int n = 0; n < ImagesPerKind && !HasFailure(); ++n) {
        ByteBuffer img;
        for (int i = 1; i <= ByteBuffer::Size; ++i)
            img(i) = anyByte();
        withFormat102(img);
        decodeAndCheck(img, n % 50 == 0 ? IDChipLayout::Format35 : IDChipLayout::Format102);
    }
    EXPECT_GT(reportedCorrupt, 0);
    EXPECT_GT(decodedOk, 0);
}

TEST_F(DecodeFuzz, MutatedValidImages)
{
    for (int n = 0; n < ImagesPerKind && !HasFailure(); ++n) {
        ByteBuffer img = valid;
        const int mutations = uniform(1, 8);
        for (int m = 0; m < mutations; ++m) {
            // Mostly inside and just after the used part of the tagged area.
            const int pos = uniform(0, 3) ? uniform(IDChipLayout::PosTagArea, IDChipLayout::PosTagArea + 180)
                                          : uniform(1, ByteBuffer::Size);
            switch (uniform(0, 2)) {
            case 0: img(pos) = anyByte(); break;
            case 1: img(pos) = anyTag(); break;
            default: img(pos) = anyLength(); break;
            }
        }
        withFormat102(img);
        decodeAndCheck(img, IDChipLayout::Format102);
    }
    EXPECT_GT(reportedCorrupt, 0);
    EXPECT_GT(decodedOk, 0);
}

TEST_F(DecodeFuzz, ChainsOfEntriesUpToTheEndOfTheImage)
{
    for (int n = 0; n < ImagesPerKind && !HasFailure(); ++n) {
        ByteBuffer img = valid;
        // Well-formed entries of known and unknown tags, some long, running
        // towards the end of the image; the tail may or may not end the area.
        int p = IDChipLayout::PosTagArea;
        const int stopAt = uniform(IDChipLayout::PosTagArea, ByteBuffer::Size + 40);
        while (p < stopAt && p <= ByteBuffer::Size) {
            const int tag = uniform(0, 2) ? uniform(1, IDChipLayout::LastKnownTag) : uniform(17, 255);
            const int length = tag <= IDChipLayout::LastKnownTag ? IDChipLayout::TagLength[tag]
                                                                 : uniform(2, uniform(0, 4) ? 40 : 255);
            img(p) = static_cast<uint8_t>(tag);
            if (tag > IDChipLayout::TagReZero && p < ByteBuffer::Size)
                img(p + 1) = static_cast<uint8_t>(length);
            p += length;
        }
        if (p <= ByteBuffer::Size && uniform(0, 1))
            img(p) = 0;
        withFormat102(img);
        decodeAndCheck(img, IDChipLayout::Format102);
    }
    EXPECT_GT(reportedCorrupt, 0);
    EXPECT_GT(decodedOk, 0);
}

}
