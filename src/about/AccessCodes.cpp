#include "about/AccessCodes.h"
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

namespace {
// Built-in digests of the codes of levels 2, 3 and 4.
const char* const DefaultRecords[AccessCodes::MaxLevel + 1] = {
    nullptr,
    nullptr,
    "pbkdf2-sha256$60000$URtExYMYMTiD10wvHEqwhw==$H6pSWCSvVmE4UA+UIJ3zra2JB0ln2IYSJuoSUFuV4ok=",
    "pbkdf2-sha256$60000$/RIfHBsAqW79pg+0vgn7IA==$RLU5k0bIampNVKqbzXX8CdhdhC01KKxm70CLvL7S+XU=",
    "pbkdf2-sha256$60000$ZTsR9qvnOVo+zxGcIeyrfw==$D1se5ACYQtt/wDYwtkKWY64FDAvk9HDnSCZIHsrFvmM=",
};
const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int DigestBytes = 32;

bool validLevel(int level) { return level >= AccessCodes::MinLevel && level <= AccessCodes::MaxLevel; }

// Equal lengths compared without an early exit.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}

QByteArray AccessCodes::pbkdf2Sha256(const QByteArray& password, const QByteArray& salt,
                                     int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = static_cast<char>((block >> 24) & 0xff);
        counter[1] = static_cast<char>((block >> 16) & 0xff);
        counter[2] = static_cast<char>((block >> 8) & 0xff);
        counter[3] = static_cast<char>(block & 0xff);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(length);
}

QString AccessCodes::digestRecord(const QString& code, const QByteArray& salt, int iterations)
{
    const QByteArray digest = pbkdf2Sha256(code.toLower().toUtf8(), salt, iterations, DigestBytes);
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(digest.toBase64())}
        .join(QLatin1Char('$'));
}

bool AccessCodes::recordMatches(const QString& record, const QString& code)
{
    const QStringList parts = record.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != DigestBytes)
        return false;
    return sameBytes(pbkdf2Sha256(code.toLower().toUtf8(), salt, iterations, DigestBytes), expected);
}

QString AccessCodes::settingsKey(int level) { return QStringLiteral("ExpertAccess/Level%1").arg(level); }

QString AccessCodes::recordFor(int level) const
{
    const QVariant stored = settings_.value(settingsKey(level));
    if (stored.isValid())
        return stored.toString();
    return DefaultRecords[level] ? QString::fromLatin1(DefaultRecords[level]) : QString();
}

int AccessCodes::levelFor(const QString& typed) const
{
    if (typed.isEmpty())
        return 0;
    for (int level = MaxLevel; level >= MinLevel; --level) {
        const QString record = recordFor(level);
        if (!record.isEmpty() && recordMatches(record, typed))
            return level;
    }
    return 0;
}

bool AccessCodes::setCode(int level, const QString& code)
{
    if (!validLevel(level) || code.isEmpty())
        return false;
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    settings_.setValue(settingsKey(level), digestRecord(code, salt, Iterations));
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

bool AccessCodes::resetCode(int level)
{
    if (!validLevel(level))
        return false;
    settings_.remove(settingsKey(level));
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

bool AccessCodes::hasCode(int level) const { return validLevel(level) && !recordFor(level).isEmpty(); }
