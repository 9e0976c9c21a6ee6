// The picture menu of every plot canvas in the real main window on the
// simulated box (the wizard's rig reaches all of them: the data graph, the
// TIR page, the calibration-curve window and the wizard's two plots), and
// the data graph's picture as saved and copied.
#include "TCCWindowRig.h"
#include "calibration/CalibrationSubsystem.h"
#include "core/MainTabs.h"
#include "plot/CanvasImage.h"
#include "plot/PlotCanvas.h"
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

struct CanvasCase {
    const char* canvas;
    const char* holder;   // objectName of the widget the picture shows; nullptr: unnamed
    bool inWizard;
};

const CanvasCase Canvases[] = {
    {"picDataGraph", "frameDataGraph", false},
    {"picIDAirRef", "Frame16", false},
    {"picTIRZoom", "Frame17", false},
    {"picCalCurve", "CalCurve", false},
    {"picCalCurveZoom", "CalCurve", false},
    {"picTempComp", nullptr, true},
    {"picTempComp2", nullptr, true},
};

QImage opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

bool uniform(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

class CanvasImageTest : public TCCWindowFixture {
protected:
    void SetUp() override
    {
        TCCWindowFixture::SetUp();
        setLevel(1);
        acquire(30);
    }
    // Shows the windows and tabs that hold the canvases outside the wizard.
    void showAll()
    {
        window->mainTabs()->setCurrentIndex(MainTab::TIR);
        window->findChild<CalibrationSubsystem*>()->ShowCalCurve_Click();
        window->mainTabs()->setCurrentIndex(MainTab::Graph);
        QApplication::processEvents();
    }
    // The canvas `name` in `top` or in a window it owns.
    static PlotCanvas* canvasIn(QWidget& top, const char* name)
    {
        return top.findChild<PlotCanvas*>(QLatin1String(name));
    }
    static QMenu* openPopup()
    {
        for (int k = 0; k < 10 && !QApplication::activePopupWidget(); ++k)
            QApplication::processEvents();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static void closePopups()
    {
        while (QWidget* p = QApplication::activePopupWidget())
            p->close();
        QApplication::processEvents();
    }

    // What assistive tools are told of the open menu: its name and its items.
    void checkMenuIsTold(QMenu& menu)
    {
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&menu);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->role(), QAccessible::PopupMenu);
        EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Picture menu"));
        QStringList items;
        for (int i = 0; i < told->childCount(); ++i)
            items << told->child(i)->text(QAccessible::Name);
        EXPECT_EQ(items, (QStringList{QStringLiteral("Save Picture As..."), QStringLiteral("Copy Picture")}));
    }

    void checkCanvas(QWidget& top, const CanvasCase& c)
    {
        SCOPED_TRACE(c.canvas);
        PlotCanvas* canvas = canvasIn(top, c.canvas);
        ASSERT_NE(canvas, nullptr);
        auto* menu = canvas->findChild<CanvasImageMenu*>();
        ASSERT_NE(menu, nullptr);
        QWidget* holder = menu->holder();
        ASSERT_NE(holder, nullptr);
        // The picture is of more than the bare canvas.
        EXPECT_TRUE(holder->isAncestorOf(canvas));
        if (c.holder)
            EXPECT_EQ(holder->objectName(), QLatin1String(c.holder));

        std::unique_ptr<QMenu> built(menu->menu());
        ASSERT_NE(built->findChild<QAction*>(QStringLiteral("actSaveImage")), nullptr);
        QAction* copy = built->findChild<QAction*>(QStringLiteral("actCopyImage"));
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        const QImage copied = QApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), holder->size() * holder->devicePixelRatioF());

        // A right-click that does not move opens the menu; a right drag
        // (the data graph's zoom box) does not.
        const QPoint at = canvas->rect().center();
        QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, at);
        QMenu* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->objectName(), QStringLiteral("mnuCanvasImage"));
        closePopups();
        QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseMove(canvas, at + QPoint(40, 30));
        QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, at + QPoint(40, 30));
        EXPECT_EQ(openPopup(), nullptr);
        closePopups();

        // Without a mouse: the canvas takes the focus by Tab, and the menu
        // key (which the windowing system turns into a keyboard context-menu
        // event for the focus widget) opens the menu; so does Shift+F10.
        EXPECT_TRUE(canvas->focusPolicy() & Qt::TabFocus);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, canvas->rect().center(),
                                  canvas->mapToGlobal(canvas->rect().center()));
        QApplication::sendEvent(canvas, &menuKey);
        QMenu* byKey = openPopup();
        ASSERT_NE(byKey, nullptr);
        EXPECT_EQ(byKey->objectName(), QStringLiteral("mnuCanvasImage"));
        checkMenuIsTold(*byKey);
        closePopups();
        QTest::keyClick(canvas, Qt::Key_F10, Qt::ShiftModifier);
        QMenu* byShiftF10 = openPopup();
        ASSERT_NE(byShiftF10, nullptr);
        EXPECT_EQ(byShiftF10->objectName(), QStringLiteral("mnuCanvasImage"));
        closePopups();
        EXPECT_FALSE(canvas->accessibleDescription().isEmpty());
    }
};

TEST_F(CanvasImageTest, EveryCanvasHasThePictureMenuForItsFrame)
{
    showAll();
    for (const CanvasCase& c : Canvases)
        if (!c.inWizard)
            checkCanvas(*window, c);
    findTempComp([&](TCCWizardWindow& w) {
        for (const CanvasCase& c : Canvases)
            if (c.inWizard)
                checkCanvas(w, c);
    });
}

// A picture is first offered under what its plot shows (title, port) and
// when, never under the name of a control.
TEST_F(CanvasImageTest, APictureIsOfferedUnderItsPlotsTitlePortAndTime)
{
    showAll();
    const QString at = QLatin1Char(' ') + clock.now().toString(QStringLiteral("yyyy-MM-dd HHmm"));
    auto offered = [](QWidget& top, const char* name) {
        PlotCanvas* canvas = canvasIn(top, name);
        EXPECT_NE(canvas, nullptr) << name;
        return canvas ? canvas->findChild<CanvasImageMenu*>()->proposedName() : QString();
    };
    live().TabSensorNum_Click(1);
    live().TabWhichData_Click(5);
    EXPECT_EQ(offered(*window, "picDataGraph"), QStringLiteral("Data graph P2 IoR") + at);
    live().TabSensorNum_Click(4);
    live().TabWhichData_Click(2);
    EXPECT_EQ(offered(*window, "picDataGraph"), QStringLiteral("Data graph All ports Fluid Temp") + at);
    EXPECT_EQ(offered(*window, "picIDAirRef"), QStringLiteral("TIR curve Port1 RawData") + at);
    EXPECT_EQ(offered(*window, "picTIRZoom"), QStringLiteral("TIR curve zoom Port1") + at);
    EXPECT_EQ(offered(*window, "picCalCurve"), QStringLiteral("Chemical calibration curve P1") + at);
    EXPECT_EQ(offered(*window, "picCalCurveZoom"), QStringLiteral("Chemical calibration curve zoom P1") + at);
    live().TabSensorNum_Click(1);
    live().TabWhichData_Click(1);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(offered(w, "picTempComp"), QStringLiteral("TCC uncompensated IoR P2") + at);
        EXPECT_EQ(offered(w, "picTempComp2"), QStringLiteral("TCC compensated IoR P2") + at);
    });
}

TEST_F(CanvasImageTest, TheDataGraphPictureShowsThePlotAxesAndTimeSpanAndSavesAsPng)
{
    showAll();
    PlotCanvas* canvas = canvasIn(*window, "picDataGraph");
    ASSERT_NE(canvas, nullptr);
    QWidget* holder = canvas->findChild<CanvasImageMenu*>()->holder();
    const QImage image = opaque(CanvasImage::render(*holder));
    ASSERT_EQ(image.size(), holder->size());

    // The plot is in it as the canvas shows it, with the points drawn.
    const QImage plot = opaque(canvas->picture());
    const QRect inHolder(canvas->mapTo(holder, QPoint(0, 0)), canvas->size());
    EXPECT_EQ(image.copy(inHolder), plot);
    std::set<QRgb> colours;
    for (int y = 0; y < plot.height(); y += 2)
        for (int x = 0; x < plot.width(); x += 2)
            colours.insert(plot.pixel(x, y));
    EXPECT_GE(colours.size(), 3u);
    // So are the axis fields and the time span beside it.
    for (const char* name : {"lblYmax", "lblYmin", "lblDateMin", "lblDateMax", "lblXsize"}) {
        auto* field = holder->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->isVisible()) << name;
        const QRect r(field->mapTo(holder, QPoint(0, 0)), field->size());
        EXPECT_TRUE(holder->rect().contains(r)) << name;
        EXPECT_FALSE(uniform(image.copy(r))) << name;
    }
    EXPECT_FALSE(holder->findChild<QLineEdit*>(QStringLiteral("lblDateMin"))->text().isEmpty());

    // Saved: the name without a suffix gets .png; the file loads back as the picture.
    CanvasImageMenu* menu = canvas->findChild<CanvasImageMenu*>();
    const QString chosen = dir.filePath(QStringLiteral("graph"));
    dialogs.files.push_back(chosen);
    ASSERT_TRUE(finish(menu->saveImage()));
    EXPECT_EQ(dialogs.asked.back().kind, QStringLiteral("save"));
    EXPECT_EQ(dialogs.asked.back().text, QStringLiteral("PNG pictures (*.png)"));
    QImageReader reader(chosen + QStringLiteral(".png"));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage loaded = reader.read();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(opaque(loaded), image);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

TEST_F(CanvasImageTest, ASaveThatFailsIsReportedAndACancelledOneWritesNothing)
{
    showAll();
    CanvasImageMenu* menu = canvasIn(*window, "picDataGraph")->findChild<CanvasImageMenu*>();
    const QString intoMissingFolder = dir.filePath(QStringLiteral("missing/graph.png"));
    dialogs.files.push_back(intoMissingFolder);
    EXPECT_FALSE(finish(menu->saveImage()));
    EXPECT_FALSE(QFile::exists(intoMissingFolder));
    EXPECT_TRUE(window->errors().logText().contains(QStringLiteral("saveCanvasImage")));
    EXPECT_TRUE(window->errors().logText().contains(QStringLiteral("Path not found")));

    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(finish(menu->saveImage()));   // no file chosen
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}
}
