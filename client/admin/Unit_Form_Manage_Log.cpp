/*
 * Lets the user pick a log type, a user and a time range, then browse the matching log one day and
 * one page at a time. A search splits the range into days, hangs them under the tree's root and
 * loads page 1 of the first; a press on another day or a paging button goes through the same
 * LoadPage. That asks Browser for the rows and, on success, refills the type's grid and the paging
 * bar. The type's index ties everything together: it selects the entry in the type box, the panel,
 * the grid and the query kind.
 */
#include "client/admin/Unit_Form_Manage_Log.h"
#include "client/widgets/Unit_Handler_TimeEdits.h"

#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Form_PagingBar.h"
#include "client/widgets/Unit_Form_Wait.h"
#include "client/widgets/Unit_Handler_TimeColumn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimeEdit>
#include <QTreeWidget>

namespace Client {

namespace {
// A box that asks for its entries each time it drops down.
class TDropDownBox : public QComboBox {
public:
    TDropDownBox(QWidget* parent, std::function<void()> dropDown) : QComboBox(parent), dropDown_(std::move(dropDown)) {}
    // The callback comes first, so that the list opens with the fresh entries already in it.
    void showPopup() override {
        dropDown_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> dropDown_;
};
}  // namespace

TForm_Manage_Log::TForm_Manage_Log(TPublicInfo& info, QWidget* parent) : QWidget(parent), Browser(info), info_(info) {
    setObjectName("TForm_Manage_Log");
    RzComboBox_RemoteHost = new QComboBox(this);
    RzComboBox_RemoteHost->setObjectName("RzComboBox_RemoteHost");
    for (const char* type : {"登陆日志", "操作日志", "实播日志", "点播日志"})
        RzComboBox_RemoteHost->addItem(QString::fromUtf8(type));
    // Wait is a public member, so the query can be run without the box. Whatever replaces it has
    // to return only after the query has run, because LoadPage reads the result straight
    // afterwards.
    Wait = [](const std::function<void()>& query) { ShowWait(query, QString::fromUtf8("搜索中"), 1); };
    RzComboBox_RemoteChannel = new TDropDownBox(this, [this] { RzComboBox_RemoteChannelDropDown(); });
    RzComboBox_RemoteChannel->setObjectName("RzComboBox_RemoteChannel");
    // Filled once now, so that "全部" is already chosen if the user searches without ever opening
    // the box. The function works through the member pointer, so it can run only after the box is
    // assigned.
    RzComboBox_RemoteChannelDropDown();
    RzDateTimePicker_StartDate = NewDateEdit(this, "RzDateTimePicker_StartDate");
    RzDateTimePicker_StartTime = NewTimeEdit(this, "RzDateTimePicker_StartTime");
    RzDateTimePicker_EndDate = NewDateEdit(this, "RzDateTimePicker_EndDate");
    RzDateTimePicker_EndTime = NewTimeEdit(this, "RzDateTimePicker_EndTime");
    RzBmpButton_Search = new QPushButton(QString::fromUtf8("搜索"), this);
    RzBmpButton_Search->setObjectName("RzBmpButton_Search");
    RzBmpButton1 = new QPushButton(QString::fromUtf8("打印"), this);
    RzBmpButton1->setObjectName("RzBmpButton1");
    RzBmpButton_Clear = new QPushButton(QString::fromUtf8("清空"), this);
    RzBmpButton_Clear->setObjectName("RzBmpButton_Clear");
    RzBmpButton_Clear->hide();
    RzTreeView = new QTreeWidget(this);
    RzTreeView->setObjectName("RzTreeView");
    RzTreeView->setHeaderHidden(true);
    // This root stays for the life of the page as top-level item 0; the clearing code uses it
    // without a check, and only its children, the days, come and go.
    new QTreeWidgetItem(RzTreeView, QStringList(QString::fromUtf8("系统日志")));
    Panels = new QStackedWidget(this);
    Panels->setObjectName("Panels");
    // The loop's order must match the entries of the type box: kind 2, for instance, is "实播日志",
    // panel 2 of the stack and grids_[2].
    for (int kind = 0; kind < 4; ++kind) {
        auto* panel = new QWidget(Panels);
        panel->setObjectName(QString("RzPanel_%1").arg(kind + 1));
        const std::vector<std::string> headers = TLogBrowser::Headers(kind);
        auto* grid = new TCheckGrid(panel, "", headers, false);
        grid->setObjectName(QString("ctGrid%1").arg(kind + 1));
        // A time column shows its date and time whole; the index, a row
        // number, gives up the room for it.
        grid->setColumnWidth(0, grid->fontMetrics().horizontalAdvance("000000") + 12);
        // The last column is left out because it is the one kept filled to the edge. Writing c + 1
        // < size, not c < size - 1, also keeps an empty header list from wrapping round to a huge
        // unsigned bound.
        for (size_t c = 0; c + 1 < headers.size(); ++c)
            if (QString::fromStdString(headers[c]).endsWith(QString::fromUtf8("时间")))
                grid->setColumnWidth(int(c), TTimeColumn::Width(grid));
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
        grids_[kind] = grid;
        grid->KeepLastColumnFilled();
        Panels->addWidget(panel);
    }
    // The connects further down use the inherited RzLabel_ and RzNumericEdit_ pointers, which this
    // constructor sets nowhere else, so Expose has to come before them.
    paging_ = new TPagingBar(this);
    paging_->Expose(*this);

    // Two rows, so that the page keeps to the main window's width.
    auto* top = new QHBoxLayout;
    // A label read out as the name of the field it stands before.
    auto labelled = [this](QHBoxLayout* row, const char* text, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
    };
    labelled(top, "日志类型：", RzComboBox_RemoteHost);
    labelled(top, "用 户 名：", RzComboBox_RemoteChannel);
    top->addWidget(RzBmpButton_Search);
    top->addWidget(RzBmpButton1);
    top->addWidget(RzBmpButton_Clear);
    top->addStretch();
    auto* times = new QHBoxLayout;
    labelled(times, "开始时间：", RzDateTimePicker_StartDate);
    times->addWidget(RzDateTimePicker_StartTime);
    labelled(times, "结束时间：", RzDateTimePicker_EndDate);
    times->addWidget(RzDateTimePicker_EndTime);
    // The two time fields stand behind the date fields without a label of their own, so a screen
    // reader gets their names from here.
    RzDateTimePicker_StartTime->setAccessibleName(QString::fromUtf8("开始时刻"));
    RzDateTimePicker_EndTime->setAccessibleName(QString::fromUtf8("结束时刻"));
    times->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addLayout(times, 1, 0, 1, 2);
    grid->addWidget(RzTreeView, 2, 0);
    grid->addWidget(Panels, 2, 1);
    grid->addLayout(paging_->Row(), 3, 1);
    grid->setColumnStretch(1, 1);
    RzTreeView->setFixedWidth(160);

    // The activated signal comes only from the user's choice, so the setCurrentIndex inside the
    // slot does not call it again. It also comes when the same type is picked again, which clears
    // the page too.
    connect(RzComboBox_RemoteHost, &QComboBox::activated, this, &TForm_Manage_Log::RzComboBox_RemoteHostCloseUp);
    connect(RzBmpButton_Search, &QPushButton::clicked, this, &TForm_Manage_Log::RzBmpButton_SearchClick);
    connect(RzBmpButton1, &QPushButton::clicked, this, &TForm_Manage_Log::RzBmpButton1Click);
    connect(RzBmpButton_Clear, &QPushButton::clicked, this, &TForm_Manage_Log::RzBmpButton_ClearClick);
    // By the time the press is signalled the item is already the current one, which is what
    // LoadPage reads. A press on the root does nothing, as LoadPage wants an item with a parent.
    connect(RzTreeView, &QTreeWidget::itemPressed, this, [this] { LoadPage(1); });
    connect(RzLabel_FirstPage, &QPushButton::clicked, this, &TForm_Manage_Log::RzLabel_FirstPageClick);
    connect(RzLabel_UpPage, &QPushButton::clicked, this, &TForm_Manage_Log::RzLabel_UpPageClick);
    connect(RzLabel_DownPage, &QPushButton::clicked, this, &TForm_Manage_Log::RzLabel_DownPageClick);
    connect(RzLabel_LastPage, &QPushButton::clicked, this, &TForm_Manage_Log::RzLabel_LastPageClick);
    connect(RzLabel_GOTO, &QPushButton::clicked, this, &TForm_Manage_Log::RzLabel_GOTOClick);
    connect(RzNumericEdit_Page, &QLineEdit::editingFinished, this, &TForm_Manage_Log::RzNumericEdit_PageExit);
}

void TForm_Manage_Log::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The end follows the clock at each show, while the start is set only at the first. Shown at
    // 09:00 and again at 14:30, the range goes from 00:00-09:00 to 00:00-14:30, and a start the
    // user has changed is kept.
    QDateTime now = QDateTime::currentDateTime();
    RzDateTimePicker_EndDate->setDate(now.date());
    RzDateTimePicker_EndTime->setTime(now.time());
    if (shown_) return;
    shown_ = true;
    RzDateTimePicker_StartDate->setDate(now.date());
    RzDateTimePicker_StartTime->setTime(QTime(0, 0));
    RzComboBox_RemoteHostCloseUp();
}

void TForm_Manage_Log::RzComboBox_RemoteHostCloseUp() {
    // The index is -1 when nothing is chosen; the panel stack and the grids need 0 to 3.
    if (RzComboBox_RemoteHost->currentIndex() < 0) RzComboBox_RemoteHost->setCurrentIndex(0);
    Panels->setCurrentIndex(RzComboBox_RemoteHost->currentIndex());
    // The days, rows and page counts belong to the previous type, so they go as soon as the panel
    // changes.
    RzBmpButton_ClearClick();
}

void TForm_Manage_Log::RzComboBox_RemoteChannelDropDown() {
    // The users as the list holds them now; the chosen one stays chosen.
    QVariant chosen = RzComboBox_RemoteChannel->currentData();
    // Clearing also drops the current entry, which is why its code was read beforehand.
    RzComboBox_RemoteChannel->clear();
    // "-1" stands for all users in the query; LoadPage falls back to the same value.
    RzComboBox_RemoteChannel->addItem(QString::fromUtf8("全部"), QString("-1"));
    info_.UserList.ForEach([&](TUser& user) {
        RzComboBox_RemoteChannel->addItem(QString::fromStdString(user.Code), QString::fromStdString(user.Code));
    });
    // findData gives -1 on the first fill, or when the chosen user has left the list; max turns
    // that into 0, "全部".
    RzComboBox_RemoteChannel->setCurrentIndex(std::max(RzComboBox_RemoteChannel->findData(chosen), 0));
}

void TForm_Manage_Log::RzBmpButton1Click() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("PrintDialog");
    if (dialog.exec() == QDialog::Accepted) PrintGrid(printer);
}

void TForm_Manage_Log::PrintGrid(QPrinter& printer) {
    TCheckGrid* grid = grids_[std::max(RzComboBox_RemoteHost->currentIndex(), 0)];
    // The texts are escaped so that a "<" or "&" in a log line prints as itself and cannot break
    // the table. Only the rows now in the grid are printed, that is the loaded page, not the whole
    // day.
    QString html = "<h3>" + RzComboBox_RemoteHost->currentText().toHtmlEscaped() +
                   "</h3><table border=1 cellspacing=0 cellpadding=3><tr>";
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem* header = grid->horizontalHeaderItem(c);
        html += "<th>" + (header ? header->text().toHtmlEscaped() : QString()) + "</th>";
    }
    html += "</tr>";
    for (int r = 0; r < grid->rowCount(); ++r) {
        html += "<tr>";
        for (int c = 0; c < grid->columnCount(); ++c)
            html += "<td>" + QString::fromStdString(grid->Cell(r, c)).toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    html += "</table>";
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

// The tree nodes hold indexes into days_, so the list and the nodes are emptied together.
void TForm_Manage_Log::RzBmpButton_ClearClick() {
    days_.clear();
    qDeleteAll(RzTreeView->topLevelItem(0)->takeChildren());
    for (TCheckGrid* grid : grids_) grid->Clear();
    Browser.Clear();
    paging_->Enable(false, false, false);
}

void TForm_Manage_Log::BuildDayTree() {
    days_.clear();
    QTreeWidgetItem* root = RzTreeView->topLevelItem(0);
    if (!root) return;
    qDeleteAll(root->takeChildren());
    days_ = TLogBrowser::SplitDays(RzDateTimePicker_StartDate->date(), RzDateTimePicker_StartTime->time(),
                                   RzDateTimePicker_EndDate->date(), RzDateTimePicker_EndTime->time());
    for (size_t i = 0; i < days_.size(); ++i) {
        auto* node = new QTreeWidgetItem(root, QStringList(QString::fromStdString(days_[i].Label)));
        // The index, not the label, leads LoadPage back to the day, so days_ must not be reordered
        // while these nodes exist.
        node->setData(0, Qt::UserRole, int(i));
    }
    root->setExpanded(true);
}

void TForm_Manage_Log::RzBmpButton_SearchClick() {
    BuildDayTree();
    QTreeWidgetItem* root = RzTreeView->topLevelItem(0);
    if (!root || root->childCount() == 0) return;
    // Setting the current item in code sends no itemPressed, so the page has to be loaded
    // explicitly.
    RzTreeView->setCurrentItem(root->child(0));
    LoadPage(1);
}

void TForm_Manage_Log::LoadPage(int n) {
    QTreeWidgetItem* node = RzTreeView->currentItem();
    // loading_ turns away a call that arrives while Wait is still busy with an earlier query, such
    // as a second click on a paging button.
    if (!node || !node->parent() || loading_) return;
    int day = node->data(0, Qt::UserRole).toInt();
    if (day < 0 || day >= int(days_.size())) return;
    loading_ = true;
    int kind = RzComboBox_RemoteHost->currentIndex();
    std::string code = RzComboBox_RemoteChannel->currentData().toString().toStdString();
    // Empty when the box has no current entry; the query then covers all users.
    if (code.empty()) code = "-1";
    int result = 0;
    Wait([&] { result = Browser.QueryPage(kind, code, days_[size_t(day)], n); });
    // Any other result leaves the grid and the paging bar as they were.
    if (result == 1) ShowPage();
    loading_ = false;
}

void TForm_Manage_Log::ShowPage() {
    TCheckGrid* grid = grids_[RzComboBox_RemoteHost->currentIndex()];
    grid->Clear();
    for (const auto& row : Browser.Rows()) grid->AddRow(row);
    paging_->Show(Browser.Total(), Browser.Page(), Browser.PageCount());
}

void TForm_Manage_Log::RzLabel_GOTOClick() { LoadPage(paging_->GoTarget(Browser.PageCount())); }

// editingFinished comes on Enter and when the box loses focus. Nothing is loaded here; that waits
// for the GOTO button.
void TForm_Manage_Log::RzNumericEdit_PageExit() { paging_->ClampBox(Browser.PageCount()); }

}  // namespace Client
