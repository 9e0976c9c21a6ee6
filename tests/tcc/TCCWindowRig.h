#pragma once
// The wizard in the real main window on the in-process simulator: the link
// opened on COM1, points acquired by driving the acquisition cycle with the
// settable clock, and the wizard opened from the graph page's FindTempComp
// button with a driver that acts in it while it is open (modal to the main
// window, the event loop running).
#include "Finish.h"
#include "ControlCommands.h"
#include "ModalDriver.h"
#include "WindowFixture.h"
#include "core/Clock.h"
#include "core/ShellEvents.h"
#include "link/ConnectionManager.h"
#include "link/LinkControl.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "sensor/IDChipCodec.h"
#include "tcc/TCCWizardLauncher.h"
#include "tcc/TCCWizardWindow.h"
#include "tcc/TCCoefficientText.h"
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

class TCCWindowFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        line.attach(1);
        makeWindow(true);
        openLink();
    }

    void openLink()
    {
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        ASSERT_EQ(window->state().FirmwareVersion, 341);
        window->link().tmrGetMore().stop();   // the test drives the cycles
    }
    LiveDataTab* graph() const { return window->findChild<LiveDataTab*>(); }
    LiveDataController& live() const { return graph()->controller(); }
    AppState& state() const { return window->state(); }

    void setLevel(int level)
    {
        state().ExpertLevel = level;
        emit window->events().expertLevelChanged(level);
    }
    void showPort(int port) { live().TabSensorNum_Click(port - 1); }
    // A control line of the simulator ("ramp 2 20 40 10").
    void control(const QString& line)
    {
        const ControlResult r = runControl(kxu, line);
        ASSERT_TRUE(r.ok) << r.text.toStdString();
    }
    // `points` acquisition cycles, `stepMs` apart.
    void acquire(int points, int stepMs = 1300)
    {
        window->link().tmrGetMore().stop();
        for (int k = 0; k < points; ++k) {
            clock.advance(stepMs);
            finish(live().GetMoreData());
        }
    }

    // Presses FindTempComp and runs `inWizard` on the wizard window while it
    // is open; the window is left with "Exit Without Saving" unless
    // `inWizard` closed it.
    void findTempComp(const std::function<void(TCCWizardWindow&)>& inWizard)
    {
        ModalDriver driver;
        bool opened = false;
        driver.onNextModal([&](QWidget* modal) {
            auto* wizard = qobject_cast<TCCWizardWindow*>(modal);
            ASSERT_NE(wizard, nullptr);
            opened = true;
            inWizard(*wizard);
            if (wizard->isVisible())
                clickIn(*wizard, "TCCancel");
        });
        QPushButton* button = find<QPushButton>("FindTempComp");
        ASSERT_TRUE(button->isEnabled());
        button->click();
        settle();
        window->link().tmrGetMore().stop();
        EXPECT_TRUE(opened);
    }
    static void clickIn(TCCWizardWindow& w, const char* name)
    {
        QPushButton* b = w.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    static double boxValue(const TCCWizardWindow& w, const char* name)
    {
        const QLineEdit* e = w.findChild<QLineEdit*>(QLatin1String(name));
        return e ? TCCoefficientText::parse(e->text()).value_or(NAN) : NAN;
    }

    // What the sensor on `port` holds, decoded.
    IDChip memoryOf(int port) const { return kxu.sensor(port)->record(); }
    // Puts a record into the sensor on `port`, as a confirmed write does.
    void storeRecord(int port, IDChip record)
    {
        ByteBuffer image;
        ASSERT_TRUE(IDChipEncode(record, image, window->errors(), clock.now()));
        ASSERT_TRUE(kxu.storeImage(port, image));
    }
    QString memoryLog() const { return window->memoryStatus().text(); }
    TCCWizardLauncher* launcher() const { return window->findChild<TCCWizardLauncher*>(); }
};
