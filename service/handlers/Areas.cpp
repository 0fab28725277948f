/*
 * Fills one handler table by passing it to the registration function of each request area in turn.
 */
#include "service/handlers/Areas.h"

namespace Service {

// A new area needs its call here as well as its declaration in the header; declaring it alone
// leaves its requests out of the table.
void RegisterAllAreas(CHandlerTable& table) {
    RegisterPluginsArea(table);
    RegisterUserArea(table);
    RegisterBranchArea(table);
    RegisterRemoteHostArea(table);
    RegisterRemoteChannelArea(table);
    RegisterPresetArea(table);
    RegisterCruiseArea(table);
    RegisterDeviceAffixInfoTemplateArea(table);
    RegisterCompetenceArea(table);
    RegisterTaskArea(table);
    RegisterFileArea(table);
    RegisterAlarmConfigArea(table);
    RegisterAlarmArea(table);
    RegisterPreviewGroupArea(table);
    RegisterSceneArea(table);
    RegisterMapArea(table);
    RegisterHeartBeatArea(table);
    RegisterMonitorArea(table);
    RegisterLogArea(table);
    RegisterSystemArea(table);
    RegisterSoftServerArea(table);
}

}  // namespace Service
