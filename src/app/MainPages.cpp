#include "app/MainPages.h"
#include "core/AppTexts.h"
#include "app/MainWindow.h"
#include "live/LiveGraphPage.h"
#include "live/LiveDataTab.h"
#include "logging/LoggingSubsystem.h"
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// A page whose subsystem is not part of this build: says so plainly.
QWidget* absentPage(const QString& what)
{
    auto* page = new QWidget;
    auto* note = new QLabel(what + QStringLiteral(" is not part of this build."), page);
    note->setObjectName(QStringLiteral("lblPageAbsent"));
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    return page;
}
}

QWidget* MainPages::create(int index, MainWindow& window)
{
    switch (index) {
    case MainTab::Graph: return LiveGraphPage::create(window);
    case MainTab::Logging: return LoggingSubsystem::createPage(window);
    case MainTab::Calibration: return absentPage(QStringLiteral("Sensor calibration"));
    case MainTab::TIR: return absentPage(QStringLiteral("TIR diagnostics"));
    default: return absentPage(QStringLiteral("This page"));
    }
}
