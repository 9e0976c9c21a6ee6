/*
 * Builds the chemical calibration page from the subsystem's chemical and corrections handlers and
 * keeps it in step with them. Widgets pass the user's typing, clicks and double-clicks to the
 * handlers' methods. The subsystem's changed signal triggers sync(), which copies the handlers'
 * fields, table rows and selection back into the widgets and works out which controls are enabled.
 * The page keeps no data of its own besides widget pointers. Both frames must therefore be built
 * before the first sync() uses them.
 */
#include "calibration/ChemicalCalPage.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/CalibrationWidgets.h"
#include "sensor/IDChipLayout.h"
#include <QCheckBox>
#include <QFormLayout>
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

ChemicalCalPage::ChemicalCalPage(CalibrationSubsystem& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    record_ = named(new QLabel, "lblCalRecordChem");
    // The record caption is set in bold so it stands out as the page's heading.
    QFont bold = record_->font();
    bold.setBold(true);
    record_->setFont(bold);

    auto* right = new QVBoxLayout;
    right->addWidget(buildTitrationFrame());
    right->addStretch(1);

    auto* frames = new QHBoxLayout;
    // The 3 to 2 stretch gives the chemical table three fifths of the width and the titration
    // column the rest.
    frames->addWidget(buildChemFrame(), 3);
    frames->addLayout(right, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(record_);
    layout->addLayout(frames, 1);

    // Every announced change redraws the whole page, so sync() is repeated often; showText and
    // ListColumns::show skip unchanged text.
    connect(&logic_, &CalibrationSubsystem::changed, this, &ChemicalCalPage::sync);
    // First fill, because no changed signal has fired yet.
    sync();
}

QWidget* ChemicalCalPage::buildChemFrame()
{
    ChemicalCalibration& chem = logic_.chemical();
    frameChemCal_ = named(new QGroupBox(T::ChemicalFrame), "frameChemCal");

    ChemName_ = named(new QLineEdit, "ChemName", tr("Chemical name"));
    // The box accepts no more characters than the chip's name field holds.
    ChemName_->setMaxLength(IDChipLayout::LenChemName);
    auto* nameLabel = new QLabel(T::ChemNameLabel);
    nameLabel->setBuddy(ChemName_);

    lstIR20C_ = named(new QListWidget, "lstIR20C", tr("Chemical points: IoR@20"));
    lstConc_ = named(new QListWidget, "lstConc", tr("Chemical points: concentration"));
    for (QListWidget* l : {lstIR20C_, lstConc_})
        l->setToolTip(tr("Double-click a value to change it"));
    // Column index 0 is the IoR list and 1 the concentration list; the click lambdas below rely on
    // that order.
    lists_ = new ListColumns({lstIR20C_, lstConc_}, this);
    lists_->clicked = [&chem](int list, int row) {
        list == 0 ? chem.lstIR20C_Click(row) : chem.lstConc_Click(row);
    };
    lists_->doubleClicked = [&chem](int list) { list == 0 ? chem.lstIR20C_DblClick() : chem.lstConc_DblClick(); };
    // The same two lists are placed by this layout; ListColumns only links their selection and
    // scrolling.
    QGridLayout* listRow = headedColumns({lstIR20C_, lstConc_}, T::ChemicalColumns);

    newIR20C_ = named(new QLineEdit, "newIR20C", tr("New point: IoR@20"));

    roomForNumber(newIR20C_);
    newConc_ = named(new QLineEdit, "newConc", tr("New point: concentration (%)"));
    roomForNumber(newConc_);
    GetFromSensor_ = named(new QCheckBox(T::GetFromSensor), "GetFromSensor");
    AddConcCal_ = named(new QPushButton(T::AddConcCal), "AddConcCal");
    DelConcCal_ = named(new QPushButton(T::DeleteSelectedPoint), "DelConcCal");
    DelAllConcCal_ = named(new QPushButton(T::DeleteAllPoints), "DelAllConcCal");
    ChooseNewChem_ = named(new QPushButton(T::ChooseNewChem), "ChooseNewChem");
    ChooseNewChem_->setToolTip(tr("Replace the chemical and all its points from a .chem file"));
    SaveNewChem_ = named(new QPushButton(T::SaveNewChem), "SaveNewChem");
    SaveNewChem_->setToolTip(tr("Keep the chemical and its points in a .chem file"));
    ChemCalCurve_ = named(new QPushButton(T::ChemCalCurve), "ChemCalCurve");

    auto* entry = new QGridLayout;
    entry->addWidget(newIR20C_, 0, 0);
    entry->addWidget(newConc_, 0, 1);
    // The checkbox and the Add button span both entry columns.
    entry->addWidget(GetFromSensor_, 1, 0, 1, 2);
    entry->addWidget(AddConcCal_, 2, 0, 1, 2);

    auto* buttons = new QGridLayout;
    buttons->addWidget(DelConcCal_, 0, 0);
    buttons->addWidget(DelAllConcCal_, 0, 1);
    buttons->addWidget(ChooseNewChem_, 1, 0);
    buttons->addWidget(SaveNewChem_, 1, 1);
    buttons->addWidget(ChemCalCurve_, 2, 0, 1, 2);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(ChemName_, 1);

    auto* layout = new QVBoxLayout(frameChemCal_);
    layout->addLayout(nameRow);
    layout->addLayout(listRow, 1);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    // Only typing reaches the handlers; text put back by sync() does not come round again.
    forwardTyping(ChemName_, [&chem](const QString& t) { chem.ChemName_Change(t); });
    forwardTyping(newIR20C_, [&chem](const QString& t) { chem.newIR20C_Change(t); });
    forwardTyping(newConc_, [&chem](const QString& t) { chem.newConc_Change(t); });
    // QCheckBox::clicked is sent only on user action, with the new state, so setChecked in sync()
    // does not trigger it.
    connect(GetFromSensor_, &QCheckBox::clicked, &chem, &ChemicalCalibration::GetFromSensor_Click);
    connect(AddConcCal_, &QPushButton::clicked, &chem, &ChemicalCalibration::AddConcCal_Click);
    connect(DelConcCal_, &QPushButton::clicked, &chem, &ChemicalCalibration::DeleteConcCal_Click);
    connect(DelAllConcCal_, &QPushButton::clicked, &chem, &ChemicalCalibration::DeleteAllConcCal_Click);
    connect(ChooseNewChem_, &QPushButton::clicked, &chem, &ChemicalCalibration::ChooseNewChem_Click);
    connect(SaveNewChem_, &QPushButton::clicked, &chem, &ChemicalCalibration::SaveNewChem_Click);
    // The curve button goes to the subsystem, not to the chemical handler.
    connect(ChemCalCurve_, &QPushButton::clicked, &logic_, &CalibrationSubsystem::ChemCalCurve_Click);
    // Enter in the concentration box acts as pressing Add, and honours its enabled state, since
    // click() on a disabled button does nothing.
    connect(newConc_, &QLineEdit::returnPressed, AddConcCal_, &QPushButton::click);
    return frameChemCal_;
}

QWidget* ChemicalCalPage::buildTitrationFrame()
{
    RecordCorrections& corr = logic_.corrections();
    auto* frame = named(new QGroupBox(T::TitrationFrame), "frameTitration");
    TitrationValue_ = named(new QLineEdit, "TitrationValue", tr("Titrated concentration now (%)"));
    roomForNumber(TitrationValue_);
    TitUpdate_ = named(new QPushButton(T::TitUpdate), "TitUpdate");
    TitUpdate_->setToolTip(tr("Read the sensor's concentration and offset it to the titrated value"));
    TitrationAdjust_ = named(new QLineEdit, "TitrationAdjust", tr("Concentration offset (%)"));
    roomForNumber(TitrationAdjust_);

    auto* form = new QGridLayout(frame);
    form->addWidget(new QLabel(T::TitrationValueLabel), 0, 0);
    form->addWidget(TitrationValue_, 0, 1);
    form->addWidget(new QLabel(T::Percent), 0, 2);
    form->addWidget(TitUpdate_, 1, 1);
    form->addWidget(new QLabel(T::TitrationAdjustLabel), 2, 0);
    form->addWidget(TitrationAdjust_, 2, 1);
    form->addWidget(new QLabel(T::Percent), 2, 2);

    forwardTyping(TitrationValue_, [&corr](const QString& t) { corr.TitrationValue_Change(t); });
    forwardTyping(TitrationAdjust_, [&corr](const QString& t) { corr.TitrationAdjust_Change(t); });
    connect(TitUpdate_, &QPushButton::clicked, &corr, &RecordCorrections::TitUpdate_Click);
    // Enter in the titration box acts as pressing TitUpdate, again only while that button is
    // enabled.
    connect(TitrationValue_, &QLineEdit::returnPressed, TitUpdate_, &QPushButton::click);
    return frame;
}

void ChemicalCalPage::sync()
{
    const ChemicalCalibration& chem = logic_.chemical();
    const RecordCorrections& corr = logic_.corrections();
    const ChemicalCalibration::Fields& f = chem.fields();
    // A running batch disables editing and reading on top of the handler's own checks.
    const bool edit = chem.canEdit() && !logic_.batchRunning();
    const bool read = chem.canRead() && !logic_.batchRunning();

    record_->setText(logic_.recordCaption());
    // Only the chemical frame follows chemFrameShown; the titration frame stays visible.
    frameChemCal_->setVisible(logic_.chemFrameShown());
    showText(ChemName_, f.ChemName);
    showText(newIR20C_, f.newIR20C);
    showText(newConc_, f.newConc);
    GetFromSensor_->setChecked(f.GetFromSensor);
    // The two columns go in list order together with the handler's selection; a selection of -1
    // clears both lists.
    lists_->show({chem.rows().ior, chem.rows().conc}, chem.selectedRow());

    ChemName_->setEnabled(edit);
    lists_->setEnabled(edit);
    // The IoR box also depends on newIR20CTyped(), so it can be disabled while the rest of the
    // entry is enabled.
    newIR20C_->setEnabled(edit && chem.newIR20CTyped());
    newConc_->setEnabled(edit);
    GetFromSensor_->setEnabled(edit);
    // With GetFromSensor ticked, Add takes the IoR over the link, so it needs read rather than
    // just edit.
    AddConcCal_->setEnabled(f.GetFromSensor ? read : edit);
    // The delete buttons follow the handler's deleteEnabled() rather than edit.
    DelConcCal_->setEnabled(chem.deleteEnabled() && !logic_.batchRunning());
    DelAllConcCal_->setEnabled(chem.deleteEnabled() && !logic_.batchRunning());
    ChooseNewChem_->setEnabled(edit);
    // Saving only writes the current table to a file and does not change the record, so only a
    // running batch disables it.
    SaveNewChem_->setEnabled(!logic_.batchRunning());

    showText(TitrationValue_, corr.fields().TitrationValue);
    showText(TitrationAdjust_, corr.fields().TitrationAdjust);
    TitrationValue_->setEnabled(edit);
    TitrationAdjust_->setEnabled(edit);
    // TitUpdate reads the sensor, so it needs the link as well.
    TitUpdate_->setEnabled(read);
}
