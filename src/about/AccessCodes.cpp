#include "about/AccessCodes.h"
#include "about/AboutTexts.h"
#include "core/ErrorReporter.h"
#include "core/PlainFile.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {
// Built-in digests of the codes of levels 2, 3 and 4 (one salt, so that a
// typed code costs one derivation for all three).
const char* const DefaultRecords[AccessCodes::MaxLevel + 1] = {
    nullptr,
    nullptr,
    "pbkdf2-sha256$20000$ko6KHZcUGFPjPJuCw1Azgg==$WrlbNj6miWaoYQmSnPBS/85fhzaTki7cWjSdxxLdXkA=",
    "pbkdf2-sha256$20000$ko6KHZcUGFPjPJuCw1Azgg==$of7J2WGJvHLva5k5aGfbIwje9rtaEMyYWVTjXodVy4c=",
    "pbkdf2-sha256$20000$ko6KHZcUGFPjPJuCw1Azgg==$1I9wbbiNg/ZmoIKYrp/UaeW5+zal0KYqFnbhrC/bNuk=",
};
const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int DigestBytes = 32;
constexpr int MaxSaltBytes = 64;

struct Record {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
    bool valid() const { return iterations > 0; }
};

Record parseRecord(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return {};
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > AccessCodes::MaxIterations)
        return {};
    Record r{iterations, QByteArray::fromBase64(parts[2].toLatin1()),
             QByteArray::fromBase64(parts[3].toLatin1())};
    if (r.salt.isEmpty() || r.salt.size() > MaxSaltBytes || r.digest.size() != DigestBytes)
        return {};
    return r;
}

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
    // HMAC-SHA256 with the key pads prepared once.
    constexpr int Block = 64;
    QByteArray key = password.size() > Block
        ? QCryptographicHash::hash(password, QCryptographicHash::Sha256)
        : password;
    key.resize(Block, '\0');
    QByteArray ipad(Block, '\0');
    QByteArray opad(Block, '\0');
    for (int k = 0; k < Block; ++k) {
        ipad[k] = static_cast<char>(key[k] ^ 0x36);
        opad[k] = static_cast<char>(key[k] ^ 0x5c);
    }
    QCryptographicHash inner(QCryptographicHash::Sha256);
    QCryptographicHash outer(QCryptographicHash::Sha256);
    std::array<char, DigestBytes> u{};
    const auto hmac = [&](QByteArrayView message1, QByteArrayView message2) {
        inner.reset();
        inner.addData(ipad);
        inner.addData(message1);
        inner.addData(message2);
        outer.reset();
        outer.addData(opad);
        outer.addData(inner.resultView());
        const QByteArrayView r = outer.resultView();
        std::copy(r.begin(), r.end(), u.begin());
    };

    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        const char counter[4] = {static_cast<char>((block >> 24) & 0xff), static_cast<char>((block >> 16) & 0xff),
                                 static_cast<char>((block >> 8) & 0xff), static_cast<char>(block & 0xff)};
        hmac(salt, QByteArrayView(counter, 4));
        std::array<char, DigestBytes> t = u;
        for (int i = 1; i < iterations; ++i) {
            hmac(QByteArrayView(u.data(), DigestBytes), QByteArrayView());
            for (int k = 0; k < DigestBytes; ++k)
                t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        out.append(t.data(), DigestBytes);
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
    const Record r = parseRecord(record);
    return r.valid()
        && sameBytes(pbkdf2Sha256(code.toLower().toUtf8(), r.salt, r.iterations, DigestBytes), r.digest);
}

QString AccessCodes::settingsKey(int level) { return QStringLiteral("ExpertAccess/Level%1").arg(level); }

AccessCodes::AccessCodes(QSettings& settings, ErrorReporter* errors) : settings_(settings), errors_(errors)
{
    if (QFileInfo::exists(settings_.fileName()))
        keepFilePrivate();
}

bool AccessCodes::storedRecordDamaged(int level) const
{
    const QVariant stored = settings_.value(settingsKey(level));
    return stored.isValid() && !parseRecord(stored.toString()).valid();
}

QString AccessCodes::recordFor(int level) const
{
    const QString builtIn = DefaultRecords[level] ? QString::fromLatin1(DefaultRecords[level]) : QString();
    const QVariant stored = settings_.value(settingsKey(level));
    if (!stored.isValid())
        return builtIn;
    const QString record = stored.toString();
    if (parseRecord(record).valid())
        return record;
    if (!damageReported_[level]) {
        damageReported_[level] = true;
        if (errors_)
            errors_->report(AboutText::AccessCodesName, AboutText::DamagedAccessRecord,
                            settingsKey(level)
                                + (builtIn.isEmpty() ? AboutText::DamagedLevelHasNoCode
                                                     : AboutText::DamagedLevelBuiltInApplies));
    }
    return builtIn;
}

QList<int> AccessCodes::damagedLevels() const
{
    QList<int> levels;
    for (int level = MinLevel; level <= MaxLevel; ++level)
        if (storedRecordDamaged(level))
            levels << level;
    return levels;
}

bool AccessCodes::authorises(int level, const QString& typed) const
{
    if (!validLevel(level) || typed.isEmpty())
        return false;
    for (int l : {MaxLevel, level}) {
        const QString record = recordFor(l);
        if (!record.isEmpty() && recordMatches(record, typed))
            return true;
    }
    return false;
}

// The digests are no secret in the clear, but nobody else needs to read
// them: the file (created empty first, so that the settings writer keeps
// its rights when it replaces it) is the owner's only.
void AccessCodes::keepFilePrivate()
{
#ifdef Q_OS_UNIX
    const QString path = settings_.fileName();
    if (path.isEmpty() || PlainFile::isLink(path))
        return;   // the rights of whatever a link points at are not ours to change
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            file.close();
    }
    QFile::setPermissions(path, ownerOnly);
#endif
}

int AccessCodes::levelFor(const QString& typed) const
{
    if (typed.isEmpty())
        return 0;
    const QByteArray password = typed.toLower().toUtf8();
    // Records that share salt and iterations share one derivation.
    std::map<std::pair<int, QByteArray>, QByteArray> derived;
    for (int level = MaxLevel; level >= MinLevel; --level) {
        const Record r = parseRecord(recordFor(level));
        if (!r.valid())
            continue;
        const auto key = std::make_pair(r.iterations, r.salt);
        auto it = derived.find(key);
        if (it == derived.end())
            it = derived.emplace(key, pbkdf2Sha256(password, r.salt, r.iterations, DigestBytes)).first;
        if (sameBytes(it->second, r.digest))
            return level;
    }
    return 0;
}

bool AccessCodes::settingsFileIsLink() const { return PlainFile::isLink(settings_.fileName()); }

bool AccessCodes::setCode(int level, const QString& code)
{
    if (!validLevel(level) || code.isEmpty() || settingsFileIsLink())
        return false;
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    keepFilePrivate();
    settings_.setValue(settingsKey(level), digestRecord(code, salt, Iterations));
    settings_.sync();
    keepFilePrivate();
    damageReported_[level] = false;
    return settings_.status() == QSettings::NoError;
}

bool AccessCodes::resetCode(int level)
{
    if (!validLevel(level) || settingsFileIsLink())
        return false;
    keepFilePrivate();
    settings_.remove(settingsKey(level));
    settings_.sync();
    keepFilePrivate();
    damageReported_[level] = false;
    return settings_.status() == QSettings::NoError;
}

bool AccessCodes::hasCode(int level) const { return validLevel(level) && !recordFor(level).isEmpty(); }
