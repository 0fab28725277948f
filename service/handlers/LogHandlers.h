#pragma once
// Requests TLog.*: the login, operation, alarm and live-view logs, read page
// by page (200 rows, oldest page first, each page newest first), removed by
// time range, and live-view entries added by the client. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TLogRetrieveLoginLog(Zorvik::CNetPacket* packet);
bool TLogRemoveLoginLog(Zorvik::CNetPacket* packet);
bool TLogRetrieveOperationLog(Zorvik::CNetPacket* packet);
bool TLogRemoveOperationLog(Zorvik::CNetPacket* packet);
bool TLogRetrieveAlarmLog(Zorvik::CNetPacket* packet);
bool TLogRemoveAlarmLog(Zorvik::CNetPacket* packet);
bool TLogAddRealVideoPlayLog(Zorvik::CNetPacket* packet);
bool TLogRetrieveRealVideoPlayLog(Zorvik::CNetPacket* packet);
bool TLogRemoveRealVideoPlayLog(Zorvik::CNetPacket* packet);

}  // namespace Service
