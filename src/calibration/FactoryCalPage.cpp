/*
 * Builds the Factory Calibration page and wires its widgets to the subsystem's FactoryCalibration
 * (table and slope frames) and RecordCorrections (rezero frame). The widgets keep no calibration
 * state: typing is forwarded into the logic objects' fields, buttons call their handlers, and sync
 * reads text, selection and enabled flags back. The constructor builds every frame first, then
 * connects the subsystem's changed signal to sync and calls sync once, so the page is filled
 * before any change is signalled. The lambdas hold references into logic_, so the subsystem must
 * outlive the page.
 */
#include "calibration/FactoryCalPage.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/CalibrationWidgets.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CalibrationWidgets;
namespace T = CalibrationText;

FactoryCalPage::FactoryCalPage(CalibrationSubsystem& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    // The caption is made first because sync writes the record caption into it on every call.
    record_ = named(new QLabel, "lblCalRecordFactory");
    QFont bold = record_->font();
    bold.setBold(true);
    record_->setFont(bold);

    auto* right = new QVBoxLayout;
    right->addWidget(buildRezeroFrame());
    right->addWidget(buildSlopeFrame());
    right->addStretch(1);

    auto* frames = new QHBoxLayout;
    // Stretch factors 3 and 2 give the table frame three fifths of the spare width and the
    // right-hand column two fifths.
    frames->addWidget(buildTableFrame(), 3);
    frames->addLayout(right, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(record_);
    layout->addLayout(frames, 1);

    // Connected before the first sync, so every later change in the logic redraws the whole page
    // from its current state.
    connect(&logic_, &CalibrationSubsystem::changed, this, &FactoryCalPage::sync);
    sync();
}

QWidget* FactoryCalPage::buildTableFrame()
{
    // The lambdas below capture this reference, not a copy, so each click reaches the subsystem's
    // own FactoryCalibration.
    FactoryCalibration& f = logic_.factory();
    auto* frame = named(new QGroupBox(T::FactoryFrame), "Expert_FactoryCal");

    lstIRFactory_ = named(new QListWidget, "lstIRFactory", tr("Factory points: IoR@20"));
    lstPPtemp_ = named(new QListWidget, "lstPPtemp", tr("Factory points: pixel position"));
    lstTemp_ = named(new QListWidget, "lstTemp", tr("Factory points: temperature"));
    for (QListWidget* l : {lstIRFactory_, lstPPtemp_, lstTemp_})
        l->setToolTip(tr("Double-click a value to change it"));
    lists_ = new ListColumns({lstIRFactory_, lstPPtemp_, lstTemp_}, this);
    // The index is the list's position in the order given to ListColumns: 0 is IoR, 1 is pixel
    // position, anything else is temperature. For example, a click on row 3 of lstPPtemp arrives
    // as (1, 3) and calls lstPPtemp_Click(3).
    lists_->clicked = [&f](int list, int row) {
        list == 0 ? f.lstIRFactory_Click(row) : list == 1 ? f.lstPPtemp_Click(row) : f.lstTemp_Click(row);
    };
    lists_->doubleClicked = [&f](int list) {
        list == 0 ? f.lstIRFactory_DblClick() : list == 1 ? f.lstPPtemp_DblClick() : f.lstTemp_DblClick();
    };
    QGridLayout* listRow = headedColumns({lstIRFactory_, lstPPtemp_, lstTemp_}, T::FactoryColumns);

    // The text typed here is the IoR@20 stored with the point that AddFactoryCal reads from the
    // sensor.
    newIRtemp_ = named(new QLineEdit, "newIRtemp", tr("IoR@20 of the reference fluid on the sensor"));

    roomForNumber(newIRtemp_);
    auto* newLabel = new QLabel(T::NewIRtempLabel);
    newLabel->setBuddy(newIRtemp_);
    AddFactoryCal_ = named(new QPushButton(T::AddFactoryCal), "AddFactoryCal");
    AddFactoryCal_->setToolTip(tr("Read the sensor's pixel position and temperature and add the point"));
    DelFactoryCal_ = named(new QPushButton(T::DeleteSelectedPoint), "DelFactoryCal");
    DelAllFactoryCal_ = named(new QPushButton(T::DeleteAllPoints), "DelAllFactoryCal");
    DelAllFactoryCal_->setToolTip(tr("Also resets the rezero offset and the slope factor"));
    LoadFCal_ = named(new QPushButton(T::LoadFCal), "LoadFCal");
    LoadFCal_->setToolTip(tr("Replace the table from a .fcal file (resets the rezero offset)"));
    SaveFCal_ = named(new QPushButton(T::SaveFCal), "SaveFCal");
    SaveFCal_->setToolTip(tr("Keep the table in a .fcal file"));
    LaunchCalCurve_ = named(new QPushButton(T::LaunchCalCurve), "LaunchCalCurve");

    auto* entry = new QHBoxLayout;
    entry->addWidget(newLabel);
    entry->addWidget(newIRtemp_);
    entry->addWidget(AddFactoryCal_, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(DelFactoryCal_, 0, 0);
    buttons->addWidget(DelAllFactoryCal_, 0, 1);
    buttons->addWidget(LoadFCal_, 1, 0);
    buttons->addWidget(SaveFCal_, 1, 1);
    buttons->addWidget(LaunchCalCurve_, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(frame);
    layout->addLayout(listRow, 1);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    // The handler keeps fields_.newIRtemp equal to the box, and the add procedure reads that field
    // rather than the widget.
    forwardTyping(newIRtemp_, [&f](const QString& t) { f.newIRtemp_Change(t); });
    connect(AddFactoryCal_, &QPushButton::clicked, &f, &FactoryCalibration::AddFactoryCal_Click);
    connect(DelFactoryCal_, &QPushButton::clicked, &f, &FactoryCalibration::DelFactoryCal_Click);
    connect(DelAllFactoryCal_, &QPushButton::clicked, &f, &FactoryCalibration::DeleteAllFactoryCal_Click);
    connect(LoadFCal_, &QPushButton::clicked, &f, &FactoryCalibration::LoadFCal_Click);
    connect(SaveFCal_, &QPushButton::clicked, &f, &FactoryCalibration::SaveFCal_Click);
    // Launching the calibration curve belongs to the subsystem, not to the factory table, so it
    // bypasses f.
    connect(LaunchCalCurve_, &QPushButton::clicked, &logic_, &CalibrationSubsystem::LaunchCalCurve_Click);
    // Enter goes through the button's click, which does nothing while the button is disabled, so
    // Enter obeys the same read rule as the button.
    connect(newIRtemp_, &QLineEdit::returnPressed, AddFactoryCal_, &QPushButton::click);
    return frame;
}

QWidget* FactoryCalPage::buildSlopeFrame()
{
    FactoryCalibration& f = logic_.factory();
    auto* frame = named(new QGroupBox(T::SlopeFrame), "frm_SlopeOffset");
    txt_ExpectedIoR_ = named(new QLineEdit, "txt_ExpectedIoR", tr("Expected IoR@20"));
    roomForNumber(txt_ExpectedIoR_);
    txt_SlopeOffset_ = named(new QLineEdit, "txt_SlopeOffset", tr("Slope factor"));
    roomForNumber(txt_SlopeOffset_);
    btn_GetNewSlopeOffset_ = named(new QPushButton(T::GetNewSlopeOffset), "btn_GetNewSlopeOffset");
    btn_GetNewSlopeOffset_->setToolTip(tr("Read the sensor with a fluid well above water and scale IoR@20 to it"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(T::ExpectedIoRLabel), 0, 0);
    grid->addWidget(txt_ExpectedIoR_, 0, 1);
    grid->addWidget(btn_GetNewSlopeOffset_, 0, 2);
    grid->addWidget(new QLabel(T::SlopeFactorLabel), 1, 0);
    grid->addWidget(txt_SlopeOffset_, 1, 1);

    // Typing a slope factor goes to txt_SlopeOffset_Change, which writes it into the record as
    // soon as it parses and the record can be edited.
    forwardTyping(txt_ExpectedIoR_, [&f](const QString& t) { f.txt_ExpectedIoR_Change(t); });
    forwardTyping(txt_SlopeOffset_, [&f](const QString& t) { f.txt_SlopeOffset_Change(t); });
    connect(btn_GetNewSlopeOffset_, &QPushButton::clicked, &f, &FactoryCalibration::btn_GetNewSlopeOffset_Click);
    return frame;
}

QWidget* FactoryCalPage::buildRezeroFrame()
{
    // The rezero frame talks to RecordCorrections, while the other two frames talk to
    // FactoryCalibration.
    RecordCorrections& c = logic_.corrections();
    auto* frame = named(new QGroupBox(T::RezeroFrame), "frameRezero");
    RezeroRefTxt_ = named(new QLineEdit, "RezeroRefTxt", tr("Rezero reference IoR@20"));
    roomForNumber(RezeroRefTxt_);
    auto* refLabel = new QLabel(T::RezeroRefLabel);
    refLabel->setBuddy(RezeroRefTxt_);
    followVisibility(refLabel, RezeroRefTxt_);
    DIWaterRef_ = named(new QPushButton(T::DIWaterRef), "DIWaterRef");
    DIWaterRef_->setToolTip(tr("Reference 1.333000, deionised water"));
    GetRef_ = named(new QPushButton(T::GetRef), "GetRef");
    GetRef_->setToolTip(tr("Take the reference from the fluid now on the sensor"));
    RezeroNow_ = named(new QPushButton(T::RezeroNow), "RezeroNow");
    RezeroNow_->setToolTip(tr("Offset IoR@20 so that the fluid now on the sensor reads the reference"));
    ReZeroCoeff_ = named(new QLineEdit, "ReZeroCoeff", tr("Rezero offset (RIU)"));
    roomForNumber(ReZeroCoeff_);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(refLabel, 0, 0);
    grid->addWidget(RezeroRefTxt_, 0, 1);
    grid->addWidget(DIWaterRef_, 0, 2);
    grid->addWidget(GetRef_, 0, 3);
    grid->addWidget(RezeroNow_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(T::ReZeroCoeffLabel), 2, 0);
    grid->addWidget(ReZeroCoeff_, 2, 1);
    grid->addWidget(new QLabel(T::RIU), 2, 2);

    forwardTyping(RezeroRefTxt_, [&c](const QString& t) { c.RezeroRefTxt_Change(t); });
    forwardTyping(ReZeroCoeff_, [&c](const QString& t) { c.ReZeroCoeff_Change(t); });
    connect(DIWaterRef_, &QPushButton::clicked, &c, &RecordCorrections::DIWaterRef_Click);
    connect(GetRef_, &QPushButton::clicked, &c, &RecordCorrections::GetRef_Click);
    // The Rezero Now button is handled by ZeroNow_Click.
    connect(RezeroNow_, &QPushButton::clicked, &c, &RecordCorrections::ZeroNow_Click);
    return frame;
}

// Every state shown comes from the logic objects, so sync can be called any number of times. Both
// edit and read also need no batch to be running, which freezes every control that changes the
// record during a batch.
void FactoryCalPage::sync()
{
    const FactoryCalibration& f = logic_.factory();
    const RecordCorrections& c = logic_.corrections();
    const bool idle = !logic_.batchRunning();
    const bool edit = f.canEdit() && idle;
    const bool read = f.canRead() && idle;

    record_->setText(logic_.recordCaption());
    // The three columns are handed over together with the selected row, so a selection cleared in
    // the logic (-1) is cleared on screen too.
    lists_->show({f.rows().ior, f.rows().pp, f.rows().temp}, f.selectedRow());
    showText(newIRtemp_, f.fields().newIRtemp);
    showText(txt_ExpectedIoR_, f.fields().txt_ExpectedIoR);
    showText(txt_SlopeOffset_, f.fields().txt_SlopeOffset);
    // Disabled lists take no clicks, so the selection cannot change while the record cannot be
    // edited.
    lists_->setEnabled(edit);
    newIRtemp_->setEnabled(edit);
    AddFactoryCal_->setEnabled(read);
    DelFactoryCal_->setEnabled(f.deleteEnabled() && idle);
    DelAllFactoryCal_->setEnabled(f.deleteEnabled() && idle);
    LoadFCal_->setEnabled(edit);
    // Saving only reads the record, so it depends on the batch alone and not on canEdit.
    SaveFCal_->setEnabled(idle);
    txt_SlopeOffset_->setEnabled(edit);
    btn_GetNewSlopeOffset_->setEnabled(read);

    showText(RezeroRefTxt_, c.fields().RezeroRefTxt);
    showText(ReZeroCoeff_, c.fields().ReZeroCoeff);
    RezeroRefTxt_->setEnabled(edit);
    DIWaterRef_->setEnabled(edit);
    // Get Ref also needs the corrections object's own getRefEnabled flag, on top of the read rule
    // that Rezero Now uses.
    GetRef_->setEnabled(read && c.fields().getRefEnabled);
    RezeroNow_->setEnabled(read);
    ReZeroCoeff_->setEnabled(edit);
}
