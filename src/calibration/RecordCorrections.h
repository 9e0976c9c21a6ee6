#pragma once
#include "calibration/CalibrationTexts.h"
#include "calibration/CalibrationWork.h"
#include "core/Task.h"
#include <QObject>

class LinkLease;

// The two field corrections of the record: the rezero offset (ReZeroCoeff,
// RIU, so that a reference fluid reads its known IoR@20) and the titration
// adjustment (TitrationAdjust, %, so that the concentration matches a
// laboratory titration). Each is computed from one reading of the sensor
// and from the value the sensor already applies (the saved one). A handler
// that reads the sensor starts its procedure and returns; the procedure
// holds the link for its reading while the window runs.
class RecordCorrections : public QObject, public CalibrationWork {
    Q_OBJECT
public:
    // The texts of the bound boxes. Typing a number stores it in the record
    // field of the box; "Comm Error!" shown in a box leaves the field alone.
    struct Fields {
        QString RezeroRefTxt = CalibrationText::RezeroRefDefault;
        QString ReZeroCoeff = QStringLiteral("0");
        QString TitrationValue = QStringLiteral("0");
        QString TitrationAdjust = QStringLiteral("0");
        bool getRefEnabled = true;
    };

    explicit RecordCorrections(const CalibrationParts& parts, QObject* parent = nullptr);

    const Fields& fields() const { return fields_; }

    void DIWaterRef_Click();
    void GetRef_Click();
    void ZeroNow_Click();
    // True when the offset was changed. Holds the link for the reading.
    Task<bool> ZeroNowSub();
    // The same under the caller's hold on the link (a batch; the caller
    // keeps `lease` until this ends).
    Task<bool> ZeroNowSub(const LinkLease& lease);
    void TitUpdate_Click();
    void RezeroRefTxt_Change(const QString& text);
    void ReZeroCoeff_Change(const QString& text);
    void TitrationValue_Change(const QString& text);
    void TitrationAdjust_Change(const QString& text);

    // The boxes as the record holds them.
    void showRecord();
    // A reset elsewhere (all factory points deleted, a table loaded): "0".
    void showRezeroReset();
    void showTitrationReset();

    static constexpr int RezeroDigits = 7;
    static constexpr int RezeroRefDigits = 6;
    static constexpr int TitrationDigits = 6;
    // A concentration reading at or below this is no concentration (the
    // sensor shows IoR@20 or is in air).
    static constexpr double NoConcentrationBelow = -123.4499;

signals:
    void changed();

private:
    Task<> GetRefSub();
    Task<> TitUpdateSub();
    // Stores the box's number in `field`; a text that is not a number shows
    // DataBad and leaves the field.
    void bind(QString& box, const QString& text, double& field);

    Fields fields_;
};
