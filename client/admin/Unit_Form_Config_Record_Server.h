#pragma once
// The record-server page: the recording servers and their storage for
// information, and the week schedules that the recording servers record
// channels by. GUI thread only.

#include "client/admin/Unit_Form_RecordSchedule.h"

#include <string>
#include <vector>

namespace Client {

class TCheckGrid;
class TSoftServer;

class TForm_Config_Record_Server : public TForm_RecordSchedule {
    Q_OBJECT
public:
    static constexpr int kStoreType = 1;

    explicit TForm_Config_Record_Server(TPublicInfo& info, QWidget* parent = nullptr);

    // The grid texts of one server: name, address, plug-in kind, drives,
    // alarm space, overwrite, alarm, file size, comments.
    static std::vector<std::string> ServerRow(const TSoftServer& server, const std::string& pluginName);
    void LoadServers();

    TCheckGrid* ctGrid_SoftServer;

protected:
    void FirstShow() override { LoadServers(); }
};

}  // namespace Client
