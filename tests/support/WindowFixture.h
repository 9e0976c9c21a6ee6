#pragma once
#include "KxuBox.h"
#include "SimSerialDevice.h"
#include "ScriptedDialogs.h"
#include "SettableClock.h"
#include "app/MainWindow.h"
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The real main window on the offscreen platform, with the simulated box on
// an in-process line, scripted message boxes, a settable clock and settings
// in a temporary folder.
class WindowFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettableClock clock;
    ScriptedDialogs dialogs;
    KxuBox kxu;
    SimSerialDevice line{kxu, clock};
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;

    QString dataDir() const { return dir.filePath(QStringLiteral("RX410Data")); }

    void makeWindow()
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                               QSettings::IniFormat);
        MainWindowSeams seams;
        seams.device = &line;
        seams.dialogs = &dialogs;
        seams.clock = &clock;
        seams.settings = settings.get();
        seams.dataDir = dataDir();
        seams.makeDataDirCurrent = false;
        window = std::make_unique<MainWindow>(seams);
        window->show();
    }

    void TearDown() override { window.reset(); }

    template <class T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};
