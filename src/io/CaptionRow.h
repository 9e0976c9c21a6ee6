#pragma once
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

// A caption whose runs of blanks place its words over two input boxes
// ("Lowest Concentration      %      Highest Concentration     %"): shown as
// its word groups beside the boxes, one box a line (caption, box, unit).
// text() is the caption as given. Disabling the row disables its boxes too.
class CaptionRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    CaptionRow(QWidget* first, QWidget* second, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // Put before each box's accessible name ("Terminal 19: ").
    void setAccessiblePrefix(const QString& prefix);

    // The word groups of a caption (split at runs of two or more blanks).
    static QStringList groups(const QString& text);

private:
    void name();

    QString text_;
    QString prefix_;
    QWidget* first_;
    QWidget* second_;
    std::vector<QLabel*> labels_;   // before first, after first, before second, after second
};
