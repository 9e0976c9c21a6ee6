#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

class ErrorReporter;
class QSettings;

// The access codes of the expert levels. A code is never kept as text: the
// settings hold, per level, a salted PBKDF2-HMAC-SHA256 digest of the
// lower-case code ("pbkdf2-sha256$iterations$salt$digest", base64 parts)
// under ExpertAccess/Level1..Level4. Levels 2 to 4 have built-in default
// digests; level 1 (passes the level-1 test only) has none until an
// administrator sets one. The settings file is kept readable by its owner
// only (on Unix-like systems).
//
// A stored record that cannot be read, or that asks for more than
// MaxIterations derivation rounds, is damaged; a record missing for a level
// whose code was set is lost. Which levels had a code set is kept in a
// second small file beside the settings (<settings name>.codes-set), so that
// deleting the settings file does not take it along. A damaged or lost
// record keeps its level locked (no code opens it) until the level is reset;
// it is reported once (to the error reporter, when one is given) at start-up.
// Only a level that never had a code set uses its built-in digest.
class AccessCodes {
public:
    static constexpr int MinLevel = 1;
    static constexpr int MaxLevel = 4;
    static constexpr int Iterations = 20000;
    static constexpr int MaxIterations = 100000;   // five times ours: a record asking more is damaged
    static constexpr int SaltBytes = 16;
    // Where the program keeps its settings (QSettings organisation, application).
    static constexpr const char* SettingsOrganisation = "rx410-link";
    static constexpr const char* SettingsApplication = "410-link";

    // Makes an existing settings file private at once.
    explicit AccessCodes(QSettings& settings, ErrorReporter* errors = nullptr);

    // The highest level whose code equals `typed` (compared in lower case),
    // 0 when none does.
    int levelFor(const QString& typed) const;
    // `typed` is the code in force of level 4 or of `level` itself: what
    // changing or resetting the code of `level` asks for.
    bool authorises(int level, const QString& typed) const;

    // Stores the digest of `code` (lower-cased, fresh random salt) for
    // `level`. False for a level outside 1..4 or an empty code.
    bool setCode(int level, const QString& code);
    // Back to the built-in default (levels 2..4) or to no code (level 1).
    bool resetCode(int level);
    // A code is in force for the level (set, or built in).
    bool hasCode(int level) const;
    // The settings file is a link: codes are not stored through it, nor its
    // target's rights changed (setCode and resetCode refuse).
    bool settingsFileIsLink() const;
    // The levels locked because the record of a code set for them is
    // damaged or lost, in ascending order.
    QList<int> damagedLevels() const;
    // The file beside the settings that keeps which levels had a code set
    // (empty without a settings file).
    QString codesSetPath() const;

    static QString settingsKey(int level);
    static QString digestRecord(const QString& code, const QByteArray& salt, int iterations);
    static bool recordMatches(const QString& record, const QString& code);
    static QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                                   int length);

private:
    enum class Lock { None, Damaged, Lost };
    Lock lockOf(int level) const;
    std::array<bool, MaxLevel + 1> levelsSet() const;
    bool keepLevelsSet(const std::array<bool, MaxLevel + 1>& set);
    QString recordFor(int level) const;
    bool storedRecordDamaged(int level) const;
    void keepFilePrivate();
    QSettings& settings_;
    ErrorReporter* errors_;
    mutable std::array<bool, MaxLevel + 1> damageReported_{};
};
