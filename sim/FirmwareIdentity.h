#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// Which firmware the box claims to run, and how it answers command 2.
// A box with the long identity answers 10 bytes: a six-character name whose
// characters 2..4 are the version digits, then the four box parameters. An
// old box answers only the four-character name, whatever length is asked.
struct FirmwareIdentity {
    int version = 341;
    bool shortForm = false;

    static constexpr std::array<int, 5> LongVersions{306, 330, 331, 340, 341};
    static constexpr int ShortVersion = 306;

    // "306", "330", "331", "340", "341" or "short"; nullopt for anything else.
    static std::optional<FirmwareIdentity> parse(const QString& text);
    QString text() const;

    QByteArray name() const;   // "D341Ez" (long) or "D306" (short)
    QByteArray reply(const std::array<uint8_t, 4>& boxParams) const;

    bool answersExtendedLive() const { return version >= 331; }
    int extendedLiveBytes() const { return version >= 341 ? 304 : 160; }
};
