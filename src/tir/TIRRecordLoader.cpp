#include "tir/TIRRecordLoader.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "link/ConnectionManager.h"
#include "link/Services.h"
#include "sensor/SensorState.h"
#include "tir/TIRTexts.h"

bool TIRRecordLoader::load(int port, bool selectPort)
{
    Services& s = context_.services;
    const bool otherPort = selectPort && port != context_.connection.selectedSensor();
    if (sensor_.DataChanged && (otherPort || loadInfoSub_)) {
        const MsgAnswer a = s.dialogs.message(TIRText::ReloadWarningTitle, TIRText::reloadWarning(port, s.program.CrLf),
                                              MsgButtons::OkCancel, MsgIcon::Warning);
        if (a != MsgAnswer::Ok)
            return false;
    }
    if (otherPort)
        context_.connection.SensorSelect_Click(port - 1);
    if (loadInfoSub_)
        loadInfoSub_();
    return true;
}
