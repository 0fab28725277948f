/*
 * Searches the network for recorders of one device kind and adds the chosen ones to a single
 * branch. RzButton_SearchClick picks the kind and opens a wait box, which runs SendSearch. The
 * answer comes back separately as a WM_SEARCHHOST event, whose handler loads info_.FoundHostList
 * into the grid and sets the box's Done flag. AddRows then builds new recorders from the grid's
 * cells, so the operator's edits count, and takes the product from kind_, the kind last searched
 * for. MarkPresent compares the grid with the organisation after each load and each successful
 * add.
 */
#include "client/admin/Unit_Form_Config_Host_Search.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikPack.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Form_Wait.h"
#include "zorvik/base/ErrorText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <stdexcept>

namespace Client {

using namespace PageWidgets;

namespace {
// Shows the password column masked and edits it in a masked box.
class TPasswordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        // One star per character. Just the painted text changes: the item keeps the real password,
        // which AddRows reads.
        return QString(value.toString().size(), QChar('*'));
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The cast yields null for a null editor or one that is not a line edit, which then passes
        // through unchanged.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setEchoMode(QLineEdit::Password);
        return editor;
    }
};

// Extra data roles on a row's Check cell: the found web port, which has no column of its own, and
// the flag that MarkPresent writes and IsPresent reads.
constexpr int kWebPort = Qt::UserRole + 1;
constexpr int kPresent = Qt::UserRole + 3;

// The whole text must be a number: "8000" gives 8000, but "80a" gives 0 because stoi stops after 2
// of 3 characters. Empty text and numbers too large for an int throw, and give 0 as well.
int IntegerOr0(const std::string& text) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() ? value : 0;
    } catch (const std::logic_error&) {
        return 0;  // no number, or none that fits
    }
}
}  // namespace

TForm_Config_Host_Search::TForm_Config_Host_Search(TPublicInfo& info, std::string branchId, QWidget* owner)
    : TForm_BaseDialog(owner), WaitLimitMs(TForm_Wait::kLimitMs), info_(info), branchId_(std::move(branchId)) {
    setObjectName("TForm_Config_Host_Search");
    SetTitle(QString::fromUtf8("在线搜索"));
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    auto* grid = new QGridLayout(RzPanel_Main);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(new QLabel(QString::fromUtf8("设备型号："), RzPanel_Main), 0, 0);
    RzComboBox_Product = Named(new QComboBox(RzPanel_Main), "RzComboBox_Product");
    grid->addWidget(RzComboBox_Product, 0, 1);
    RzButton_Search = Button(RzPanel_Main, "RzButton_Search", "搜索");
    grid->addWidget(RzButton_Search, 0, 2);
    // Seven headings for eight Column values: Check comes first and has no heading here. The order
    // must follow Column from Name on, as must the values given to AddRow.
    ctGrid1 =
        new TCheckGrid(RzPanel_Main, "ctGrid1", {"主机名", "IP", "端口", "用户名", "密码", "通道个数", "序列号"}, true);
    // The name shared by the log page's first grid does not fit here.
    ctGrid1->setAccessibleName(QString::fromUtf8("搜索结果"));
    // The view does not take ownership of a delegate, so the grid is made its parent to free it.
    ctGrid1->setItemDelegateForColumn(Password, new TPasswordDelegate(ctGrid1));
    grid->addWidget(ctGrid1, 1, 0, 1, 6);
    RzButton_Add = Button(RzPanel_Main, "RzButton_Add", "添加");
    RzButton_AddAll = Button(RzPanel_Main, "RzButton_AddAll", "全部添加");
    RzButton_Close = Button(RzPanel_Main, "RzButton_Close", "关闭");
    grid->addWidget(RzButton_Add, 2, 3);
    grid->addWidget(RzButton_AddAll, 2, 4);
    grid->addWidget(RzButton_Close, 2, 5);
    grid->setColumnStretch(1, 1);
    connect(RzButton_Search, &QPushButton::clicked, this, &TForm_Config_Host_Search::RzButton_SearchClick);
    connect(RzButton_Add, &QPushButton::clicked, this, &TForm_Config_Host_Search::RzButton_AddClick);
    connect(RzButton_AddAll, &QPushButton::clicked, this, &TForm_Config_Host_Search::RzButton_AddAllClick);
    connect(RzButton_Close, &QPushButton::clicked, this, &TForm_Config_Host_Search::RzButton_CloseClick);
    resize(720, 420);

    for (int i = 0; i < info_.DDKList.Count(); ++i)
        if (const TDDKObject* kind = info_.DDKList.Items(i))
            RzComboBox_Product->addItem(QString::fromStdString(kind->DeviceName));
    RzComboBox_Product->setCurrentIndex(RzComboBox_Product->count() > 0 ? 0 : -1);
    CallControl = [this](const std::string& key, const std::string& function, const std::string& block) {
        return info_.CallControl(key, function, block);
    };
    // Registered last, since a message arriving from here on leads to LoadFound, which needs the
    // grid.
    info_.Windows.Set(TWindowTargets::SearchHost, this);
}

// Runs before the members and child widgets are destroyed, so the target is given up while the
// dialog is still whole.
TForm_Config_Host_Search::~TForm_Config_Host_Search() { info_.Windows.Clear(TWindowTargets::SearchHost, this); }

std::string TForm_Config_Host_Search::NameOfIP(const std::string& ip) {
    const size_t dot = ip.rfind('.');
    return dot == std::string::npos ? std::string() : ip.substr(dot + 1);
}

void TForm_Config_Host_Search::RzButton_SearchClick() {
    kind_ = info_.DDKList.Items(RzComboBox_Product->currentIndex());
    if (!kind_) {
        Error("请选择一个设备型号");
        return;
    }
    TForm_Wait box;
    box.LimitMs = WaitLimitMs;
    // The box lives on this method's stack, so the pointer holds only while Run is active. It is
    // reset afterwards so that a late answer still fills the grid but touches no dead box.
    wait_ = &box;
    box.Run([this] { SendSearch(); }, QString::fromUtf8("搜索中"), 0);
    wait_ = nullptr;
}

// The call's result is ignored and an exception is only reported. Neither sets Done, so after a
// failed call the box is left to its time limit.
void TForm_Config_Host_Search::SendSearch() {
    if (!kind_) return;
    Lib::TZorvikPack pack;
    pack.SetFieldValue(1, "DeviceType", kind_->DeviceKey);
    try {
        CallControl(kind_->DeviceKey, "Config_SearchHost", pack.GetText());
    } catch (...) {
        // The operator sees a search that finds nothing.
        Zorvik::ReportFailure("QORN_CallFuction " + kind_->DeviceKey + " Config_SearchHost",
                              Zorvik::CurrentExceptionText());
    }
}

bool TForm_Config_Host_Search::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) != WM_SEARCHHOST) return TForm_BaseDialog::event(event);
    // The grid is filled before Done is set, so the wait does not end over old rows. wait_ is null
    // when an answer arrives with no search waiting.
    LoadFound();
    if (wait_) wait_->Done = true;
    return true;
}

void TForm_Config_Host_Search::LoadFound() {
    ctGrid1->Clear();
    // The login comes from the device kind's defaults, not from the found device; the operator can
    // correct it in the row.
    const std::string user = kind_ ? kind_->DefaultUser : std::string();
    const std::string password = kind_ ? kind_->DefaultPwd : std::string();
    // Held to the end of the method, so MarkPresent searches RemoteHostList under this lock too.
    std::lock_guard guard(info_.FoundHostList.Mutex());
    info_.FoundHostList.ForEach([&](TRemoteHost& found) {
        const int row = ctGrid1->AddRow({NameOfIP(found.RemoteIP), found.RemoteIP, std::to_string(found.RemotePort),
                                         user, password, std::to_string(found.ChannelCount), found.SerialNumber});
        ctGrid1->item(row, Check)->setData(kWebPort, QString::fromStdString(found.WebPort));
        // Name, User and Password stay editable. IP and Port must not change, as MarkPresent
        // identifies a recorder by them.
        for (Column fixed : {Check, IP, Port, Channels, Serial})
            ctGrid1->item(row, fixed)->setFlags(ctGrid1->item(row, fixed)->flags() & ~Qt::ItemIsEditable);
    });
    MarkPresent();
}

// Returns what the last MarkPresent stored, without a new lookup; a row outside the grid gives
// false.
bool TForm_Config_Host_Search::IsPresent(int row) const {
    const QTableWidgetItem* check = ctGrid1->item(row, Check);
    return check && check->data(kPresent).toBool();
}

void TForm_Config_Host_Search::MarkPresent() {
    for (int row = 0; row < ctGrid1->rowCount(); ++row) {
        const std::string ip = ctGrid1->Cell(row, IP);
        const int port = IntegerOr0(ctGrid1->Cell(row, Port));
        const bool present = info_.RemoteHostList.FindFirst([&](const TRemoteHost& host) {
            return host.RemoteIP == ip && host.RemotePort == port;
        }) != nullptr;
        for (int column = 0; column < ctGrid1->columnCount(); ++column) {
            QTableWidgetItem* cell = ctGrid1->item(row, column);
            if (!cell) continue;
            // The empty brush and tooltip undo an earlier marking when the recorder is no longer
            // in the organisation.
            cell->setForeground(present ? QBrush(Qt::gray) : QBrush());
            cell->setToolTip(present ? QString::fromUtf8("已在组织中") : QString());
        }
        ctGrid1->item(row, Check)->setData(kPresent, present);
    }
}

void TForm_Config_Host_Search::AddRows(bool all) {
    // Blocks a second add while one is running; each exit below resets the tag before showing its
    // message.
    if (addTag_ == 1) return;
    // Without this, an empty grid would be reported as having all its recorders in the
    // organisation already.
    if (all && ctGrid1->rowCount() == 0) return;
    addTag_ = 1;
    std::vector<std::unique_ptr<TRemoteHost>> hosts;
    for (int row = 0; row < ctGrid1->rowCount(); ++row) {
        // Adding all ignores the check marks and skips present rows: with rows 0 to 2 and row 1
        // present, it takes 0 and 2. Adding the selection goes by the check marks alone, so a
        // checked grey row is taken too.
        if (all ? IsPresent(row) : !ctGrid1->Checked(row)) continue;
        auto host = std::make_unique<TRemoteHost>();
        host->BranchID = branchId_;
        host->ProductorID = kind_ ? kind_->DeviceID : std::string();
        host->RemoteHostName = ctGrid1->Cell(row, Name);
        host->RemoteIP = ctGrid1->Cell(row, IP);
        host->RemotePort = IntegerOr0(ctGrid1->Cell(row, Port));
        host->LoginName = ctGrid1->Cell(row, User);
        host->LoginPwd = ctGrid1->Cell(row, Password);
        host->ChannelCount = IntegerOr0(ctGrid1->Cell(row, Channels));
        host->SerialNumber = ctGrid1->Cell(row, Serial);
        host->IdentifyCode = "无编码";
        host->WebPort = ctGrid1->item(row, Check)->data(kWebPort).toString().toStdString();
        hosts.push_back(std::move(host));
    }
    if (hosts.empty()) {
        addTag_ = 0;
        if (all)
            Inform("搜索到的主机都已在组织中");
        else
            Error("请选中一个主机");
        return;
    }
    std::vector<const TRemoteHost*> list;
    // Borrowed pointers: hosts keeps ownership and frees the recorders when this method returns.
    for (const auto& host : hosts) list.push_back(host.get());
    int result = 0;
    try {
        result = info_.RemoteHostList.AddList(list);
    } catch (...) {
        Zorvik::ReportFailure("TRemoteHostList::AddList", Zorvik::CurrentExceptionText());
        result = 0;
    }
    addTag_ = 0;
    // Only 1 counts as success; an exception was turned into 0 above.
    if (result == 1) {
        // Greys the rows just added, so that the next "全部添加" passes over them.
        MarkPresent();
        Inform("操作成功");
    } else {
        Error("操作失败");
    }
}

}  // namespace Client
