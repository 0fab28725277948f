#pragma once
// The online-user page's refresh: TMonitor.Retrieve_OnlineUser and the
// rows it gives. A refresh is skipped while the main window switches
// modules, while one is running and after Stop. GUI thread only.

#include <string>
#include <vector>

namespace Client {

class TPublicInfo;

class TOnlineUsers {
public:
    using Row = std::vector<std::string>;  // 用户名, 角色, 用户IP, 登陆时间

    explicit TOnlineUsers(TPublicInfo& info) : info_(info) {}

    // True when the rows were replaced by the answer.
    bool Refresh();
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }
    const std::vector<Row>& Rows() const { return rows_; }

private:
    TPublicInfo& info_;
    bool running_ = false;
    bool stopped_ = false;
    std::vector<Row> rows_;
};

}  // namespace Client
