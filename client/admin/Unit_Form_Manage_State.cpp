/*
 * Shows the state of the recorders and of this computer, and exports the recorder grid as a
 * workbook. A one-second timer runs four steps in turn: processor load, local drives, recorder
 * rows and live-view traffic, with waiting events handled after each. The processor and traffic
 * figures come through replaceable functions, the pane rates from a source shared by all pages of
 * this type. The export works on the grid as it stands, asking before it replaces a file and
 * reporting through the admin prompts.
 */
#include "client/admin/Unit_Form_Manage_State.h"

#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/admin/Unit_Handler_HeatPanel.h"
#include "client/admin/uHeartMachine.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/admin/Unit_Handler_HealthText.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Client {

namespace {
QProgressBar* Bar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setOrientation(Qt::Vertical);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setStyleSheet("QProgressBar { background: black; } QProgressBar::chunk { background: #00e000; }");
    return bar;
}

TForm_Manage_State::TPaneRates& PaneSource() {
    // A local static is built on first use, so the source can be set before any page exists. The
    // caller gets a reference and can replace it in place.
    static TForm_Manage_State::TPaneRates source;
    return source;
}

// A cell of the report: no blanks around it, no line breaks in it, and a
// single blank rather than nothing.
std::string ReportCell(const std::string& text) {
    // Line breaks inside the text are removed, not replaced: " ab\r\ncd " becomes "abcd".
    QString cell = QString::fromStdString(text).trimmed();
    cell.remove('\r');
    cell.remove('\n');
    return cell.isEmpty() ? std::string(" ") : cell.toStdString();
}

// The kind of a mounted file system, in the page's words.
const char* DriveType(const QByteArray& fs) {
    if (fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smbfs" || fs.startsWith("fuse.sshfs")) return "网络磁盘";
    if (fs == "tmpfs" || fs == "ramfs") return "RAM";
    if (fs == "vfat" || fs == "exfat") return "可移动磁盘";
    if (fs.isEmpty()) return "未知的磁盘类型";
    // Whatever is not named above counts as a fixed disk, ext4 or xfs for instance. That is why
    // the empty type has to be caught before this line.
    return "固定磁盘";
}
}  // namespace

TForm_Manage_State::TForm_Manage_State(TPublicInfo& info, QWidget* parent) : QWidget(parent), info_(info) {
    setObjectName("TForm_Manage_State");
    ctGrid = new TCheckGrid(this, "ctGrid", {"分支", "主机", "IP", "设备型号", "主机状态", "硬盘状态"}, false);
    ctGrid->setAccessibleName(QString::fromUtf8("设备状态列表"));
    ctGrid->KeepLastColumnFilled();
    ctGrid_Record = new TCheckGrid(this, "ctGrid_Record", {"盘符名", "总空间", "剩余空间", "类型"}, false);
    ctGrid_Record->setAccessibleName(QString::fromUtf8("磁盘列表"));
    ctGrid_Record->KeepLastColumnFilled();
    RzProgressBar1 = Bar(this, "RzProgressBar1");
    RzProgressBar2 = Bar(this, "RzProgressBar2");
    RzLabel_CPU = new QLabel("0%", this);
    RzLabel_CPU->setObjectName("RzLabel_CPU");
    HeartMachine1 = new THeartMachine(this);
    HeartMachine1->SetColorBackground(Qt::black);
    HeartMachine1->SetColorGrid(QColor(0, 128, 0));
    HeartMachine1->SetHGridCount(8);
    HeartMachine1->SetMin(0);
    HeartMachine1->SetMax(100);
    HeartMachine1->SetHTickCount(22);
    CpuPercent = [this] { return info_.CpuPercent.load(); };
    // The source is looked up at each call, so one set after the page was built still takes
    // effect. The test is needed because calling an empty std::function throws; without a source
    // the list of panes is empty.
    PaneRates = [] { return PaneSource() ? PaneSource()() : std::vector<std::pair<bool, std::string>>(); };
    RzBmpButton1 = new QPushButton(QString::fromUtf8("导出报表"), this);
    RzBmpButton1->setObjectName("RzBmpButton1");

    auto* cpu = new QGroupBox(QString::fromUtf8("CPU 使用"), this);
    auto* cpuLayout = new QHBoxLayout(cpu);
    cpuLayout->addWidget(RzProgressBar1);
    cpuLayout->addWidget(RzProgressBar2);
    cpuLayout->addWidget(RzLabel_CPU);
    auto* history = new QGroupBox(QString::fromUtf8("CPU 使用记录"), this);
    (new QVBoxLayout(history))->addWidget(HeartMachine1);
    auto* traffic = new QGroupBox(QString::fromUtf8("流量统计"), this);
    RzPanel6 = new QWidget(traffic);
    RzPanel6->setObjectName("RzPanel6");
    (new QVBoxLayout(traffic))->addWidget(RzPanel6);
    auto* trafficFill = new QVBoxLayout(RzPanel6);
    trafficFill->setContentsMargins(0, 0, 0, 0);
    TrafficChart = new THeatPanel(RzPanel6);

    auto* layout = new QGridLayout(this);
    auto* hostHead = new QHBoxLayout;
    hostHead->addWidget(new QLabel(QString::fromUtf8("设备健康："), this));
    hostHead->addStretch();
    hostHead->addWidget(RzBmpButton1);
    layout->addLayout(hostHead, 0, 0, 1, 3);
    layout->addWidget(ctGrid, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QString::fromUtf8("本机健康："), this), 2, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("磁盘空间："), this), 3, 0);
    layout->addWidget(ctGrid_Record, 4, 0, 1, 3);
    layout->addWidget(cpu, 5, 0);
    layout->addWidget(history, 5, 1);
    layout->addWidget(traffic, 5, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 2);
    layout->setRowStretch(4, 1);
    ctGrid->setColumnWidth(5, 300);

    connect(RzBmpButton1, &QPushButton::clicked, this, &TForm_Manage_State::RzBmpButton1Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm_Manage_State::Timer1Timer);
    Timer1->start();
}

void TForm_Manage_State::Timer1Timer() {
    // processEvents below can deliver the next tick while a pass is still under way. If a pass
    // takes 1.4 seconds, the tick due after 1 second returns here instead of starting a nested
    // pass. Ticks during a module switch are skipped as well.
    if (running_ || info_.ModuleSwitching) return;
    running_ = true;
    for (void (TForm_Manage_State::*step)() :
         {&TForm_Manage_State::RefreshCpu, &TForm_Manage_State::RefreshLocalDisks, &TForm_Manage_State::RefreshHosts,
          &TForm_Manage_State::RefreshTraffic}) {
        (this->*step)();
        // Handled after each step, not once at the end, so that a slow step holds up the window
        // only for its own length.
        QCoreApplication::processEvents();
    }
    running_ = false;
}

void TForm_Manage_State::RefreshCpu() {
    // The bars and the curve are scaled 0 to 100, so a reading of 130 is shown as 100 and a
    // negative one as 0.
    int p = std::clamp(CpuPercent(), 0, 100);
    RzProgressBar1->setValue(p);
    RzProgressBar2->setValue(p);
    RzLabel_CPU->setText(QString::number(p) + "%");
    HeartMachine1->AddValue(0, p, QString());
}

void TForm_Manage_State::RefreshLocalDisks() {
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // The filter also drops volumes that report no size. RAM file systems with a size pass it
        // and are listed as "RAM".
        QByteArray fs = volume.fileSystemType();
        // Optical media, and the kernel's own file systems, are no drives.
        if (!volume.isValid() || fs == "iso9660" || fs == "udf" || fs == "proc" || fs == "sysfs" || fs == "overlay" ||
            fs == "squashfs" || volume.bytesTotal() <= 0)
            continue;
        std::string root = volume.rootPath().toStdString();
        // Rows are found by mount path, so a drive keeps its row from tick to tick. With "/" and
        // "/data" listed, "/data" stops at row 1, while "/mnt" runs to 2, the row count, and gets
        // a new row. That row must be appended at the end, as the cells are then written at this
        // same index.
        int row = 0;
        while (row < ctGrid_Record->rowCount() && ctGrid_Record->Cell(row, 0) != root) ++row;
        if (row == ctGrid_Record->rowCount()) AddDriveRow(root);
        ctGrid_Record->SetCell(row, 1, THealthText::DriveSizeText(volume.bytesTotal()));
        // This is the space the current user may write to, which can be less than all the free
        // space when the file system keeps a reserve.
        ctGrid_Record->SetCell(row, 2, THealthText::DriveSizeText(volume.bytesAvailable()));
        ctGrid_Record->SetCell(row, 3, DriveType(fs));
    }
}

void TForm_Manage_State::AddDriveRow(const std::string& root) {
    // The blank cells are filled by RefreshLocalDisks right after this returns.
    const int row = ctGrid_Record->AddRow({root, "", "", ""});
    // A mount path can be long: the column takes up to half the grid for
    // it, and the whole path is the cell's tool tip.
    ctGrid_Record->item(row, 0)->setToolTip(QString::fromStdString(root));
    ctGrid_Record->WidenToText(0, ctGrid_Record->width() / 2);
    // The first column may just have grown, so the last one is fitted after it.
    ctGrid_Record->FitLastColumn();
}

void TForm_Manage_State::RefreshHosts() {
    // The grid itself is the memory between ticks: its six columns are copied out, brought up to
    // date by THealthText and compared with the grid on the way back.
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < ctGrid->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < 6; ++c) row.push_back(ctGrid->Cell(r, c));
        rows.push_back(row);
    }
    THealthText::RefreshHosts(info_, rows);
    // The update may change the number of rows, so the grid is resized before cells are compared.
    // Only cells whose text differs are written. Each row must still have its six entries, because
    // they are indexed unchecked.
    ctGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 6; ++c)
            if (ctGrid->Cell(r, c) != rows[size_t(r)][size_t(c)]) ctGrid->SetCell(r, c, rows[size_t(r)][size_t(c)]);
}

void TForm_Manage_State::RefreshTraffic() {
    // Panes that are not playing are left out, whatever rate text they carry. With none playing
    // the sum is 0, and it is still added, so the chart moves on at each tick.
    int sum = 0;
    for (const auto& [playing, rate] : PaneRates())
        if (playing) sum += THealthText::RateOf(rate);
    TrafficChart->AddValue(sum);
}

void TForm_Manage_State::SetPaneSource(TPaneRates source) { PaneSource() = std::move(source); }

void TForm_Manage_State::RzBmpButton1Click() {
    QFileDialog dialog(this);
    dialog.setObjectName("RzSaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("*.xlsx");
    dialog.setDefaultSuffix("xlsx");
    // The export asks before it replaces a file, under the name it really
    // writes (an older format's name becomes a workbook's): one question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The name is settled before the export, so that the overwrite question and the final message
    // name the file actually written.
    std::string name = WorkbookName(dialog.selectedFiles().front().toStdString());
    if (ExportToExcel(name))
        TAdminPrompts::Current().Message("已导出到文件" + name, TAdminPrompts::kInformation);
    else
        TAdminPrompts::Current().Message("导出文件失败", TAdminPrompts::kError);
}

std::string TForm_Manage_State::WorkbookName(const std::string& typed) {
    std::filesystem::path name(typed);
    std::string extension = name.extension().string();
    // The test ignores case, so "a.XLSX" is kept as typed. The unsigned char matters because
    // tolower is undefined for negative values, which the bytes of a Chinese name can be as plain
    // char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".xlsx") return typed;
    // Only ".xls" is replaced: "a.xls" becomes "a.xlsx". Another ending is taken as part of the
    // name, so "v1.2" becomes "v1.2.xlsx" and not "v1.xlsx".
    if (extension == ".xls") return name.replace_extension(".xlsx").string();
    return typed + ".xlsx";
}

bool TForm_Manage_State::ExportToExcel(const std::string& file) {
    namespace fs = std::filesystem;
    // With an error code the file system calls report failure through it and do not throw.
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (!TAdminPrompts::Current().AskYesNo("文件已存在，是否覆盖？")) return false;
        fs::remove(file, ec);
    }
    fs::path folder = fs::path(file).parent_path();
    // A bare file name has no parent path and goes to the current directory, so there is nothing
    // to create.
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        // The folder itself is tested, because create_directories also returns false when the
        // folder was there already.
        if (!fs::is_directory(folder, ec)) {
            TAdminPrompts::Current().Message("  路径不存在，请核实后再操作!", TAdminPrompts::kWarning);
            return false;
        }
    }
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        // Closing is also what frees the workbook, so it is needed on this way out too.
        if (book) workbook_close(book);
        TAdminPrompts::Current().Message("建立Excel对象不成功，请重试!", TAdminPrompts::kError);
        return false;
    }
    // The body: small text centred upright in thin borders; the header row
    // larger and centred; the last column (the disks) as plain text numbers.
    lxw_format* body = workbook_add_format(book);
    format_set_font_size(body, 9);
    format_set_align(body, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(body, LXW_BORDER_THIN);
    lxw_format* head = workbook_add_format(book);
    format_set_font_size(head, 12);
    format_set_align(head, LXW_ALIGN_CENTER);
    // Horizontal and vertical alignment are held separately, so this call does not undo the one
    // before.
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format* last = workbook_add_format(book);
    format_set_font_size(last, 9);
    format_set_align(last, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(last, LXW_BORDER_THIN);
    format_set_num_format(last, "0");
    int columns = ctGrid->columnCount();
    // Both ends of the range count: six grid columns give 0 to 6, the row number in column 0 and
    // the grid's columns one place to the right.
    worksheet_set_column(sheet, 0, lxw_col_t(columns), 15, nullptr);
    worksheet_write_string(sheet, 0, 0, "序号", head);
    for (int c = 0; c < columns; ++c) {
        QTableWidgetItem* header = ctGrid->horizontalHeaderItem(c);
        // The temporary string behind c_str() lives until the call ends, which is long enough
        // since the library keeps its own copy.
        worksheet_write_string(sheet, 0, lxw_col_t(c + 1), header ? header->text().toStdString().c_str() : "", head);
    }
    for (int r = 0; r < ctGrid->rowCount(); ++r) {
        // Sheet row 0 holds the headers, so grid row 0 goes to sheet row 1 and is numbered 1.
        worksheet_write_number(sheet, lxw_row_t(r + 1), 0, r + 1, body);
        for (int c = 0; c < columns; ++c)
            worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c + 1), ReportCell(ctGrid->Cell(r, c)).c_str(),
                                   c + 1 == columns ? last : body);
    }
    // The library writes the file only on closing, so a full disk or a refused path shows up here
    // and decides the result.
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace Client
