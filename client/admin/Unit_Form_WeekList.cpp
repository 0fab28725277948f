/*
 * Edits a week as seven rows, each with a combo box choosing a day template and four cells showing
 * its periods. A box's index is used directly as an index into the shared template list, which is
 * held by reference and must outlive the widget. Every way of choosing, by the user or by code,
 * ends in RzComboBox1CloseUp, which copies the periods into the cells and into the box's
 * accessible description. ShowSchedule and ReadSchedule translate between template ids and box
 * choices.
 */
#include "client/admin/Unit_Form_WeekList.h"

#include "client/model/Unit_Resource_Template.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>

namespace Client {

namespace {
const char* const kWeekdays[7] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};
constexpr int kTemplateColumn = 1;
constexpr int kFirstPeriodColumn = 2;

// What a screen reader finds in the week list: the seven day boxes (a
// table's own interface would offer only its cells, never the boxes in
// them), each named by its day and describing the day's periods.
class TWeekListAccessible : public QAccessibleWidget {
public:
    explicit TWeekListAccessible(TForm_WeekList* list) : QAccessibleWidget(list, QAccessible::Table) {}
    int childCount() const override { return 7; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= 7) return nullptr;
        return QAccessible::queryAccessibleInterface(List()->Box(index));
    }
    // Compares the underlying objects, not the interface pointers; -1 tells the caller that the
    // child is not one of the day boxes.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int day = 0; day < 7; ++day)
            if (child && child->object() == List()->Box(day)) return day;
        return -1;
    }

private:
    TForm_WeekList* List() const { return static_cast<TForm_WeekList*>(widget()); }
};

// Qt tries installed factories by class name, including the namespace. Returning null for other
// names lets it go on searching; the name test is also what makes the static_cast valid.
QAccessibleInterface* WeekListInterface(const QString& className, QObject* object) {
    if (className != "Client::TForm_WeekList" || !object || !object->isWidgetType()) return nullptr;
    return new TWeekListAccessible(static_cast<TForm_WeekList*>(object));
}
}  // namespace

TForm_WeekList::TForm_WeekList(QWidget* parent, TTemplateList& templates, bool alarmHeaders)
    : QTableWidget(7, 6, parent), templates_(templates) {
    setObjectName("ctList_RecordPlan");
    setHorizontalHeaderLabels({QString::fromUtf8(alarmHeaders ? "执行时间" : "录像时间"),
                               QString::fromUtf8(alarmHeaders ? "时间模板选择" : "录像计划模板"),
                               QString::fromUtf8("时间段1"), QString::fromUtf8("时间段2"), QString::fromUtf8("时间段3"),
                               QString::fromUtf8("时间段4")});
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many week lists are created.
    static const bool exposed = (QAccessible::installFactory(WeekListInterface), true);
    (void)exposed;
    for (int day = 0; day < 7; ++day) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString("RzComboBox%1").arg(day + 1));
        box->setAccessibleName(QString::fromUtf8(kWeekdays[day]) + " " + horizontalHeaderItem(kTemplateColumn)->text());
        boxes_[size_t(day)] = box;
        setCellWidget(day, kTemplateColumn, box);
        box->installEventFilter(this);
        // activated is emitted for a user's choice and not for setCurrentIndex, so methods that
        // set the index call RzComboBox1CloseUp themselves.
        connect(box, &QComboBox::activated, this, [this, day] { RzComboBox1CloseUp(day); });
    }
    // Has to come last: it fills the boxes created in the loop above.
    LoadWeekList();
}

// The length test keeps the substr calls in range; characters after the eighth are ignored.
std::string TForm_WeekList::PeriodText(const std::string& period) {
    if (period.size() < 8) return period;
    return period.substr(0, 2) + ":" + period.substr(2, 2) + "-" + period.substr(4, 2) + ":" + period.substr(6, 2);
}

// The cells must exist before the boxes are filled, because FillTemplateBox leads to
// RzComboBox1CloseUp, which writes through item() without a null test. On a reload setItem deletes
// the items it replaces.
void TForm_WeekList::LoadWeekList() {
    for (int day = 0; day < 7; ++day) {
        setItem(day, 0, new QTableWidgetItem(QString::fromUtf8(kWeekdays[day])));
        for (int p = 0; p < 4; ++p) setItem(day, kFirstPeriodColumn + p, new QTableWidgetItem("00:00-00:00"));
    }
    for (int day = 0; day < 7; ++day) FillTemplateBox(day);
}

// Entries go in list order, since the box index later serves as the list index. An empty list
// gives index -1, and the row keeps its zero periods.
void TForm_WeekList::FillTemplateBox(int day) {
    QComboBox* box = Box(day);
    box->clear();
    for (int i = 0; i < templates_.Count(); ++i)
        if (const TTemplate* t = templates_.Items(i)) box->addItem(QString::fromStdString(t->TemplateName));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    RzComboBox1CloseUp(day);
}

void TForm_WeekList::RzComboBox1CloseUp(int day) {
    const TTemplate* t = templates_.Items(Box(day)->currentIndex());
    if (!t) return;
    const std::string* periods[4] = {&t->TaskStr1, &t->TaskStr2, &t->TaskStr3, &t->TaskStr4};
    QStringList texts;
    for (int p = 0; p < 4; ++p) {
        item(day, kFirstPeriodColumn + p)->setText(QString::fromStdString(PeriodText(*periods[p])));
        texts << item(day, kFirstPeriodColumn + p)->text();
    }
    Box(day)->setAccessibleDescription(texts.join(" "));
}

void TForm_WeekList::ShowSchedule(const Week& templateIds) {
    for (int day = 0; day < 7; ++day) Box(day)->setCurrentIndex(templates_.IndexOfID(templateIds[size_t(day)]));
    for (int day = 0; day < 7; ++day) RzComboBox1CloseUp(day);
}

void TForm_WeekList::ShowDefault() {
    for (int day = 0; day < 7; ++day) {
        Box(day)->setCurrentIndex(Box(day)->count() > 0 ? 0 : -1);
        RzComboBox1CloseUp(day);
    }
}

// Days are written as they are read, so after false the array may already hold the ids of the days
// before the one without a template; use it only after true.
bool TForm_WeekList::ReadSchedule(Week& templateIds) const {
    for (int day = 0; day < 7; ++day) {
        const TTemplate* t = templates_.Items(Box(day)->currentIndex());
        if (!t) return false;
        templateIds[size_t(day)] = t->TemplateID;
    }
    return true;
}

void TForm_WeekList::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    setColumnWidth(0, 75);
    setColumnWidth(kTemplateColumn, 120);
    // A period shows whole ("00:00-00:00"), in whatever font the system
    // falls back to; a list too narrow for four scrolls sideways instead.
    ensurePolished();
    const int whole =
        std::max(sizeHintForColumn(kFirstPeriodColumn), horizontalHeader()->sectionSizeHint(kFirstPeriodColumn));
    // 195 is the sum of the two fixed columns, 75 + 120. A viewport of 795 leaves 600, or 150 for
    // each period, unless the whole text or the header needs more.
    const int period = std::max((viewport()->width() - 195) / 4, whole);
    for (int p = 0; p < 4; ++p) setColumnWidth(kFirstPeriodColumn + p, period);
}

// A press on a box goes to the box and not to the table, so the row is selected from here. The
// event is then passed on to the base class instead of being swallowed, so the box still reacts to
// it.
bool TForm_WeekList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (int day = 0; day < 7; ++day)
            if (watched == Box(day)) selectRow(day);
    return QTableWidget::eventFilter(watched, event);
}

}  // namespace Client
