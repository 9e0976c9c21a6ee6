#pragma once
#include <QByteArray>
#include <QString>

class QSettings;

// The access codes of the expert levels. A code is never kept as text: the
// settings hold, per level, a salted PBKDF2-HMAC-SHA256 digest of the
// lower-case code ("pbkdf2-sha256$iterations$salt$digest", base64 parts)
// under ExpertAccess/Level1..Level4. Levels 2 to 4 have built-in default
// digests; level 1 (passes the level-1 test only) has none until an
// administrator sets one.
class AccessCodes {
public:
    static constexpr int MinLevel = 1;
    static constexpr int MaxLevel = 4;
    static constexpr int Iterations = 20000;
    static constexpr int SaltBytes = 16;
    // Where the program keeps its settings (QSettings organisation, application).
    static constexpr const char* SettingsOrganisation = "rx410-link";
    static constexpr const char* SettingsApplication = "410-link";

    explicit AccessCodes(QSettings& settings) : settings_(settings) {}

    // The highest level whose code equals `typed` (compared in lower case),
    // 0 when none does.
    int levelFor(const QString& typed) const;

    // Stores the digest of `code` (lower-cased, fresh random salt) for
    // `level`. False for a level outside 1..4 or an empty code.
    bool setCode(int level, const QString& code);
    // Back to the built-in default (levels 2..4) or to no code (level 1).
    bool resetCode(int level);
    // A code is in force for the level (set, or built in).
    bool hasCode(int level) const;

    static QString settingsKey(int level);
    static QString digestRecord(const QString& code, const QByteArray& salt, int iterations);
    static bool recordMatches(const QString& record, const QString& code);
    static QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                                   int length);

private:
    QString recordFor(int level) const;
    QSettings& settings_;
};
