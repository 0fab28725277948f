#pragma once
// The week schedule editor of the record and alarm pages: seven rows,
// Monday to Sunday, each with a box choosing a day template and the four
// periods of the chosen template. GUI thread only.

#include <QTableWidget>

#include <array>
#include <string>

class QComboBox;

namespace Client {

class TTemplateList;

class TForm_WeekList : public QTableWidget {
    Q_OBJECT
public:
    using Week = std::array<std::string, 7>;

    // alarmHeaders: the alarm page's headers instead of the record pages'.
    TForm_WeekList(QWidget* parent, TTemplateList& templates, bool alarmHeaders);

    // "08001200" as "08:00-12:00"; a shorter text shows what it has.
    static std::string PeriodText(const std::string& period);

    // Rows and boxes again from the template list, entry 0 everywhere.
    void LoadWeekList();
    // Each box chooses the template with the day's id (none when unknown).
    void ShowSchedule(const Week& templateIds);
    void ShowDefault();
    // The chosen template ids, Monday first; false when a box has none.
    bool ReadSchedule(Week& templateIds) const;
    QComboBox* Box(int day) const { return boxes_[size_t(day)]; }

public slots:
    // The periods of the template chosen in box day (0 Monday).
    void RzComboBox1CloseUp(int day);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A box pressed makes its row the current one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillTemplateBox(int day);

    TTemplateList& templates_;
    std::array<QComboBox*, 7> boxes_{};
};

}  // namespace Client
