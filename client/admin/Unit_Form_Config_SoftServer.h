#pragma once
// The server-program page: the installation's server programs in a grid,
// with add, change and delete. GUI thread only.

#include <QWidget>

class QPushButton;

namespace Client {

class TPublicInfo;
class TCheckGrid;
class TSoftServer;

class TForm_Config_SoftServer : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Config_SoftServer(TPublicInfo& info, QWidget* parent = nullptr);

    // One row per server program of the list.
    void LoadServers();

    TCheckGrid* ctGrid_SoftServer;
    QPushButton* RzBmpButton_SoftServer_Add;
    QPushButton* RzBmpButton_SoftServer_Update;
    QPushButton* RzBmpButton_SoftServer_Del;

public slots:
    void RzBmpButton_SoftServer_AddClick();
    void RzBmpButton_SoftServer_UpdateClick();
    void RzBmpButton_SoftServer_DelClick();
    void ctGrid_SoftServerDblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WriteRow(int row, const TSoftServer& server);
    void ChangeServer(TSoftServer* server, int row);

    TPublicInfo& info_;
};

}  // namespace Client
