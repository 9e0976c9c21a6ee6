#pragma once

class QWidget;

// The calibration tab strip TabCalWindow of the sensor page, as the pages
// that fill it see it. Page 0 ("Sensor Settings") is the sensor page's own;
// pages 1 to 4 show that they are not part of the build until their page
// puts its widget in place.
class CalibrationTabs {
public:
    static constexpr int Settings = 0;
    static constexpr int Chemical = 1;
    static constexpr int Factory = 2;
    static constexpr int DigitalIO = 3;
    static constexpr int MultipleSensors = 4;
    static constexpr int Count = 5;

    virtual ~CalibrationTabs() = default;
    // Puts `page` in place of page `index` (1..4); the strip owns it.
    virtual void setPage(int index, QWidget* page) = 0;
    virtual void selectPage(int index) = 0;
    virtual int currentPage() const = 0;
};
