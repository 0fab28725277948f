#pragma once
// One registration function per request area: each plugs the handlers of its
// requests ("<word>.<operation>") into the table. Each area's file (<Area>Area.cpp)
// holds its handlers too.

namespace Service {

class CHandlerTable;

void RegisterPluginsArea(CHandlerTable& table);                  // TPlugins.*
void RegisterUserArea(CHandlerTable& table);                     // TUser.*
void RegisterBranchArea(CHandlerTable& table);                   // TBranch.*
void RegisterRemoteHostArea(CHandlerTable& table);               // TRemoteHost.*
void RegisterRemoteChannelArea(CHandlerTable& table);            // TRemoteChannel.*
void RegisterPresetArea(CHandlerTable& table);                   // TPreset.*
void RegisterCruiseArea(CHandlerTable& table);                   // TCruise.*
void RegisterDeviceAffixInfoTemplateArea(CHandlerTable& table);  // TDeviceAffixInfoTemplate.*
void RegisterCompetenceArea(CHandlerTable& table);               // TCompetence.*
void RegisterTaskArea(CHandlerTable& table);                     // TTask.*
void RegisterFileArea(CHandlerTable& table);                     // TFile.*
void RegisterAlarmConfigArea(CHandlerTable& table);              // TAlarmConfig.*
void RegisterAlarmArea(CHandlerTable& table);                    // TAlarm.*
void RegisterPreviewGroupArea(CHandlerTable& table);             // TPreviewGroup.*
void RegisterSceneArea(CHandlerTable& table);                    // TScene.*
void RegisterMapArea(CHandlerTable& table);                      // TMap.*
void RegisterHeartBeatArea(CHandlerTable& table);                // THeartBeat.*
void RegisterMonitorArea(CHandlerTable& table);                  // TMonitor.*
void RegisterLogArea(CHandlerTable& table);                      // TLog.*
void RegisterSystemArea(CHandlerTable& table);                   // TSystem.*
void RegisterSoftServerArea(CHandlerTable& table);               // TSoftServer.*

// Start-up thread: every area above, in table order.
void RegisterAllAreas(CHandlerTable& table);

}  // namespace Service
