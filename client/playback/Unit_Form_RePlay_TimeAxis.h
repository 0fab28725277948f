#pragma once
// The time axis of the playback window: seven rows, each a 24-hour bar of one
// channel's recordings of a day, under a scale of 13 hour marks. Pointing
// shows the time under the mouse; a double click asks to play from there.
//
// GUI thread.

#include "client/playback/Unit_VOD_PlayFile.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace Client {

class TForm_RePlay_TimeAxis : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 7;
    static constexpr int kScaleHeight = 22;

    TForm_RePlay_TimeAxis(TVODFileLists& lists, QWidget* parent);

    int SelectedRow() const { return selected_; }
    void SelectRow(int row);
    // The bar of a row in widget coordinates.
    QRect RowRect(int row) const;
    int LineX(int line) const;
    QLabel* Hint() const { return hint_; }
    // Called with the record a double click plays.
    std::function<void(std::unique_ptr<TVODPlayFile>)> PlayRequested;
    std::function<std::string()> UserFolder;
    std::function<void(int row)> RowSelected;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int RowAt(int y) const;

    TVODFileLists& lists_;
    QLabel* hint_ = nullptr;
    int selected_ = 0;
    bool handling_ = false;
};

}  // namespace Client
