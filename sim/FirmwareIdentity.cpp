/*
 * Parses and formats the firmware identity that the box reports for command 2. A long identity
 * puts the version's three digits between "D" and "Ez" and then the four box parameters; a short
 * identity stops after "D" and the digits.
 */
#include "FirmwareIdentity.h"
#include <algorithm>

std::optional<FirmwareIdentity> FirmwareIdentity::parse(const QString& text)
{
    // Input is trimmed and lower-cased. "short" always maps to ShortVersion. A number is accepted
    // only if it is one of LongVersions, so "305" or "abc" give nullopt.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("short"))
        return FirmwareIdentity{ShortVersion, true};
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok && std::find(LongVersions.begin(), LongVersions.end(), v) != LongVersions.end())
        return FirmwareIdentity{v, false};
    return std::nullopt;
}

QString FirmwareIdentity::text() const
{
    return shortForm ? QStringLiteral("short (%1)").arg(version) : QString::number(version);
}

QByteArray FirmwareIdentity::name() const
{
    // Pads to at least three digits and keeps the last three: 41 becomes "041", 1341 becomes
    // "341".
    const QByteArray digits = QByteArray::number(version).rightJustified(3, '0').right(3);
    return shortForm ? QByteArray("D") + digits : QByteArray("D") + digits + QByteArray("Ez");
}

QByteArray FirmwareIdentity::reply(const std::array<uint8_t, 4>& boxParams) const
{
    QByteArray r = name();
    if (!shortForm)
        for (uint8_t p : boxParams)
            r.append(static_cast<char>(p));
    return r;
}
