/*
 * Lays out two input widgets in a grid, each between a caption label on its left and a unit label
 * on its right. setText fills the four labels from one text, and name() builds each widget's
 * accessible name from its two labels and a prefix.
 */
#include "io/CaptionRow.h"
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

CaptionRow::CaptionRow(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), first_(first), second_(second)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k)
        labels_.push_back(new QLabel(this));
    layout->addWidget(labels_[0], 0, 0);
    layout->addWidget(first_, 0, 1);
    layout->addWidget(labels_[1], 0, 2);
    layout->addWidget(labels_[2], 1, 0);
    layout->addWidget(second_, 1, 1);
    layout->addWidget(labels_[3], 1, 2);
    // The empty fourth column takes the spare width, so both rows stay packed to the left.
    layout->setColumnStretch(3, 1);
    labels_[0]->setBuddy(first_);
    labels_[2]->setBuddy(second_);
}

QStringList CaptionRow::groups(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    // Groups split at runs of two or more blanks: "Low  mA  High  mA" gives four groups, while
    // single spaces stay inside a group.
    return text.trimmed().split(blanks, Qt::SkipEmptyParts);
}

void CaptionRow::setText(const QString& text)
{
    text_ = text;
    QStringList g = groups(text);
    // Any count other than four puts the whole text, spaces collapsed, on the first caption and
    // blanks the other labels.
    if (g.size() != 4)
        g = QStringList{text.simplified(), QString(), QString(), QString()};
    for (int k = 0; k < 4; ++k)
        labels_[size_t(k)]->setText(g[k]);
    name();
}

void CaptionRow::setAccessiblePrefix(const QString& prefix)
{
    prefix_ = prefix;
    // Both setters rename, so prefix and text can be set in either order.
    name();
}

void CaptionRow::name()
{
    auto named = [this](QLabel* caption, QLabel* unit) {
        // With the prefix "Out " a caption "Low" and unit "mA" give "Out Low (mA)"; an empty unit
        // drops the parentheses.
        return unit->text().isEmpty() ? prefix_ + caption->text()
                                      : prefix_ + caption->text() + QStringLiteral(" (") + unit->text()
                + QStringLiteral(")");
    };
    first_->setAccessibleName(named(labels_[0], labels_[1]));
    second_->setAccessibleName(named(labels_[2], labels_[3]));
    setAccessibleName(text_.simplified());
}
