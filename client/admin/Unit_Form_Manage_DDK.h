#pragma once
// The device plug-in page: one drawn row per device kind the control
// loaded (name, key, version, "已安装"). GUI thread only.

#include <QWidget>

class QListWidget;

namespace Client {

class TPublicInfo;

class TForm_Manage_DDK : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Manage_DDK(TPublicInfo& info, QWidget* parent = nullptr);

    // The hover image of an item for the pointer at x, y inside an item of
    // the given right and height; image is the current one.
    static int HoverImage(int image, int x, int y, int right, int height, bool buttonHeld);

    QListWidget* RzListView;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPublicInfo& info_;
    bool shown_ = false;
    bool held_ = false;
};

}  // namespace Client
