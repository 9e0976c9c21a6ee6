#pragma once
#include "Finish.h"
#include "KxuBox.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageDialog.h"
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "WindowSeams.h"
#include "app/MainWindow.h"
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The one window rig of the tests: the real main window on the offscreen
// platform, with the simulated box on an in-process line, scripted message
// boxes, a settable clock, settings and the data directory in a temporary
// folder. With `scriptedMessages` the program's message dialog is the
// scripted one too.
struct WindowRig {
    QTemporaryDir dir;
    SettableClock clock;
    ScriptedDialogs dialogs;
    ScriptedMessageDialog messages;
    KxuBox kxu;
    SimSerialDevice line{kxu, clock};
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;
    bool protocolTrace = false;   // the window starts as with --trace
    bool qtDialogs = false;       // the window's own Qt dialogs, not the scripted ones

    QString dataDir() const { return testDataDir(dir); }

    void makeWindow(bool scriptedMessages = false)
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MainWindowSeams seams = testSeams(line, dialogs, *settings, dir, &clock);
        seams.protocolTrace = protocolTrace;
        if (qtDialogs)
            seams.dialogs = nullptr;
        window = std::make_unique<MainWindow>(seams);
        if (scriptedMessages)
            window->setMessageDialog(&messages);
        window->show();
    }
    void closeWindow()
    {
        if (window)
            window->link().tmrGetMore().stop();
        window.reset();
    }

    // Lets the procedures started by the last clicks run to their end.
    void settle() { ::settle(window->procedures()); }

    template <class T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Lets the polling timer run until `points` points are stored.
    bool pollUntil(int points)
    {
        for (int k = 0; k < 400 && window->state().Live.Data.Head < points; ++k) {
            clock.advance(300);
            QTest::qWait(2);
        }
        return window->state().Live.Data.Head >= points;
    }
};

class WindowFixture : public ::testing::Test, public WindowRig {
protected:
    void TearDown() override { closeWindow(); }
};
