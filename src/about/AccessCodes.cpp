/*
 * Checks typed access codes against salted PBKDF2-HMAC-SHA256 records, one per expert level. The
 * records come from QSettings, or, for levels 2 to 4 that never had a code set, from built-in
 * records. recordFor is where every lookup gets a level's record: it asks lockOf, which combines
 * the stored value with a side file listing the levels that had a code set. It returns an empty
 * record for a locked level, so no code opens it; levelFor, authorises and hasCode all read
 * through it. setCode marks the level in the side file before writing the record; resetCode
 * removes the record before clearing the mark.
 */
#include "about/AccessCodes.h"
#include "about/AboutTexts.h"
#include "core/ErrorReporter.h"
#include "core/FileSave.h"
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

// The default Record (iterations 0) stands for text that could not be parsed, so callers need only
// test valid().
struct Record {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
    bool valid() const { return iterations > 0; }
};

Record parseRecord(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    // Accepts exactly scheme$iterations$salt$digest. Iterations of 0 or 200000, an empty or
    // over-64-byte salt, or a digest other than 32 bytes all give the invalid default.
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
    // Only the lengths are checked up front; the bytes are OR-ed over the whole length, so the
    // time taken does not depend on where the first difference lies.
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
    // As HMAC requires, a key longer than the 64-byte SHA-256 block is first hashed to 32 bytes,
    // and any key is then zero-padded to 64 bytes before the pads are formed.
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
    // Computes HMAC over message1 followed by message2 into u, reusing the two hash objects and
    // the prepared pads on every round.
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
    // Each 32-byte block i starts from U1 = HMAC(salt followed by i as four big-endian bytes).
    // Each further round hashes the previous U, and all the U values are XOR-ed into T. A length
    // of 32 takes one block; a length of 40 takes two blocks (64 bytes) cut to 40. A length of 0
    // or less runs no block and gives an empty result.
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
    // Lower-casing before UTF-8 encoding makes codes compare without regard to case.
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
    // Only an existing file is made private here; a missing one is created private by setCode when
    // a code is first stored.
    if (QFileInfo::exists(settings_.fileName()))
        keepFilePrivate();
    // A locked level is said at start-up, not only when someone types a code.
    if (errors_)
        for (int level = MinLevel; level <= MaxLevel; ++level)
            recordFor(level);
}

QString AccessCodes::codesSetPath() const
{
    const QFileInfo settingsFile(settings_.fileName());
    if (settings_.fileName().isEmpty())
        return QString();
    // completeBaseName drops only the last suffix, so dir/app.conf gives dir/app.codes-set.
    return settingsFile.absoluteDir().filePath(settingsFile.completeBaseName() + AboutText::CodesSetSuffix);
}

// The file holds the levels, as digits separated by blanks. Anything else in
// it (or a link in its place) counts as every level set: a doubt locks.
std::array<bool, AccessCodes::MaxLevel + 1> AccessCodes::levelsSet() const
{
    std::array<bool, MaxLevel + 1> set{};
    const QString path = codesSetPath();
    // With an empty path, or when PlainFile::taken reports false, no level counts as set.
    if (path.isEmpty() || !PlainFile::taken(path))
        return set;
    QFile file(path);
    const bool readable = !PlainFile::isLink(path) && file.open(QIODevice::ReadOnly);
    // Only the first 64 bytes are read. A link, an open failure or a read error leaves whole
    // false, which marks every level below.
    const QByteArray text = readable ? file.read(64) : QByteArray();
    bool whole = readable && file.error() == QFileDevice::NoError;
    // The text "2 4" marks levels 2 and 4; "2 x" or "5" marks every level.
    for (const QByteArray& word : text.simplified().split(' ')) {
        if (word.isEmpty())
            continue;
        bool ok = false;
        const int level = word.toInt(&ok);
        if (ok && validLevel(level))
            set[size_t(level)] = true;
        else
            whole = false;
    }
    if (!whole)
        set.fill(true);
    return set;
}

bool AccessCodes::keepLevelsSet(const std::array<bool, MaxLevel + 1>& set)
{
    QByteArray text;
    // Levels 2 and 4 are written as "2 4" plus a newline; with no level set only the newline is
    // written, which reads back as nothing set.
    for (int level = MinLevel; level <= MaxLevel; ++level)
        if (set[size_t(level)])
            text += QByteArray::number(level) + ' ';
    const QString path = codesSetPath();
    if (path.isEmpty() || PlainFile::isLink(path) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return bool(FileSave::saveWhole(path, text.trimmed() + '\n'));
}

AccessCodes::Lock AccessCodes::lockOf(int level) const
{
    // A stored value decides on its own (readable or damaged); only when there is none does the
    // side file tell a lost record from a level never set.
    const QVariant stored = settings_.value(settingsKey(level));
    if (stored.isValid())
        return parseRecord(stored.toString()).valid() ? Lock::None : Lock::Damaged;
    return levelsSet()[size_t(level)] ? Lock::Lost : Lock::None;
}

bool AccessCodes::storedRecordDamaged(int level) const { return lockOf(level) != Lock::None; }

QString AccessCodes::recordFor(int level) const
{
    // Level 1 has no built-in record, so with nothing stored its record is empty and no code opens
    // it.
    const QString builtIn = DefaultRecords[level] ? QString::fromLatin1(DefaultRecords[level]) : QString();
    const Lock lock = lockOf(level);
    if (lock == Lock::None) {
        const QVariant stored = settings_.value(settingsKey(level));
        return stored.isValid() ? stored.toString() : builtIn;
    }
    // A code was set for the level and its record is damaged or gone: the
    // level stays locked (no code opens it) until it is reset. The built-in
    // code is not given back silently.
    if (!damageReported_[level]) {
        // damageReported_ is mutable because this const lookup records that a report was made;
        // each level is reported once until setCode or resetCode clears its flag.
        damageReported_[level] = true;
        if (errors_)
            errors_->report(AboutText::AccessCodesName,
                            lock == Lock::Damaged ? AboutText::DamagedAccessRecord : AboutText::LostAccessRecord,
                            settingsKey(level) + AboutText::lockedLevel(level, lock == Lock::Damaged));
    }
    return QString();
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
    // The level 4 record is tried first, then the level's own; for level 4 both are the same
    // record.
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
    // Lower-cased once here, because the derivations below take the password bytes directly.
    const QByteArray password = typed.toLower().toUtf8();
    // Records that share salt and iterations share one derivation.
    std::map<std::pair<int, QByteArray>, QByteArray> derived;
    // Scanned from 4 down, so when one code matches several levels the highest is returned.
    for (int level = MaxLevel; level >= MinLevel; --level) {
        const Record r = parseRecord(recordFor(level));
        if (!r.valid())
            continue;
        // The built-in records share salt and iterations, so together they cost one derivation;
        // each record stored by setCode has its own salt and costs one more.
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
    // That the level has a code set is kept first, beside the settings: a
    // record lost later (damaged, or the settings file deleted) then locks
    // the level instead of giving the built-in code back.
    std::array<bool, MaxLevel + 1> set = levelsSet();
    set[size_t(level)] = true;
    // If the mark cannot be kept, the record is not written either, so no stored record ever
    // exists without its mark.
    if (!keepLevelsSet(set))
        return false;
    // Made private both before the write, so a newly created file starts owner-only, and after the
    // sync, in case the writer replaced the file.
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
    // On a settings failure the mark is left set. It is cleared only once the record is gone, and
    // if clearing then fails, the level reads as lost and stays locked.
    if (settings_.status() != QSettings::NoError)
        return false;
    std::array<bool, MaxLevel + 1> set = levelsSet();
    set[size_t(level)] = false;
    return keepLevelsSet(set);
}

// False for a locked level and for level 1 with no code stored.
bool AccessCodes::hasCode(int level) const { return validLevel(level) && !recordFor(level).isEmpty(); }
