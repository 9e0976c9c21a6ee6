#pragma once
#include <QObject>
#include <QString>

// MemoryStatus: the status log of the sensor-memory work. Link and memory
// procedures append lines to it; the view shows the whole text.
class MemoryStatusLog : public QObject {
    Q_OBJECT
public:
    explicit MemoryStatusLog(const QString& crlf, QObject* parent = nullptr)
        : QObject(parent), crlf_(crlf) {}

    // Appends a line break and `line`.
    void appendLine(const QString& line)
    {
        text_ += crlf_ + line;
        emit changed(text_);
    }
    const QString& text() const { return text_; }
    // The whole text, as a procedure that replaces its progress marker by
    // its result leaves it.
    void setText(const QString& text)
    {
        text_ = text;
        emit changed(text_);
    }

signals:
    void changed(const QString& text);

private:
    QString crlf_;
    QString text_;
};
