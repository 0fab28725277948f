/*
 * Edits one TLocalSettings value through six pages of controls. The constructor builds all
 * widgets, loads the settings from info_.IniFile and hands them to Show, which fills the controls;
 * Values reads the same controls back into a fresh TLocalSettings, and OKClick saves that. The
 * controls are therefore the only place where unsaved edits live, and Show and Values have to
 * cover the same fields. Controls that are hidden take part in this round trip like the visible
 * ones. The folder and the logo have their own handlers: a chosen folder waits in its edit for
 * OKClick, while a chosen logo is copied at once.
 */
#include "client/app/Unit_Form_Config_Local.h"

#include "client/app/Unit_Handler_MainLogic.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Client {

namespace {
// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The captions are UTF-8 literals, hence the explicit conversion here and in the other helpers.
QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    return Named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

// The order of the entries is part of the settings, because Show and Values exchange the position
// and not the text. In the list "1", "4", "6", "8" a stored 3 means "8"; inserting or moving an
// entry changes what saved files mean.
QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> entries) {
    auto* box = Named(new QComboBox(parent), name);
    for (const char* e : entries) box->addItem(QString::fromUtf8(e));
    return box;
}

// A read-only edit still takes setText from code, which is how the path edits are filled.
QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setReadOnly(readOnly);
    return edit;
}

// Q and S convert between the settings' UTF-8 std::string and Qt's text; S takes the edit itself,
// since an edit's text is what Values needs each time.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// The module keys come first, from the main window's own binding.
const char* const kHotKeys[][5] = {
    {"屏幕切换", "全屏", "Ctrl+0", "1画面", "Ctrl+1"},
    {"", "4画面", "Ctrl+2", "6画面", "Ctrl+3"},
    {"", "8画面", "Ctrl+4", "9画面", "Ctrl+5"},
    {"", "13画面", "Ctrl+6", "16画面", "Ctrl+7"},
    {"云台控制", "云台向左", "←", "云台向右", "→"},
    {"", "云台向上", "↑", "云台向下", "↓"},
    {"焦点切换", "顺序移动", "Tab", "倒序移动", "Ctrl+Tab"},
    {"实播控制", "抓图", "Alt+P", "录像", "Alt+V"},
    {"", "关闭", "Alt+C", "保存场景", "Alt+S"},
    {"回放控制", "声音", "Alt+Q", "播放", "Alt+D"},
    {"", "暂停", "Alt+F", "快放", "Alt+G"},
    {"", "慢放", "Alt+H", "停止", "Alt+J"},
};
// "主界面切换": the modules two to a row, in the order of their keys.
void AddModuleKeys(QTreeWidget* list) {
    // Only the first row carries the group caption; the rows after it start with an empty cell, as
    // in kHotKeys.
    QStringList texts{QString::fromUtf8("主界面切换")};
    // Counting up by one requires that the values from RealPlay to Config are consecutive and that
    // each one has a caption and a key.
    for (int module = TMainLogic::RealPlay; module <= TMainLogic::Config; ++module) {
        texts << QString::fromUtf8(TMainLogic::Caption(module)) << QKeySequence(TMainLogic::HotKey(module)).toString();
        // A full row is the group cell plus two pairs of caption and key: the size goes from 1 to
        // 3 after the first module and to 5 after the second.
        if (texts.size() == 5) {
            new QTreeWidgetItem(list, texts);
            texts = QStringList{QString()};
        }
    }
    // With an odd number of modules the last one leaves three cells, which are padded to five.
    // With an even number only the empty group cell is left over, and no row is added for it.
    if (texts.size() > 1) new QTreeWidgetItem(list, texts << QString() << QString());
}
}  // namespace

// Show dereferences nearly every control, so it can run only after all pages are built. The
// widgets belong to their Qt parents, and info is kept by reference and must outlive the dialog.
TForm_Config_Local::TForm_Config_Local(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_Config_Local");
    // OKClick passes this path to Save. The member is public, so a caller can put another program
    // here before saving.
    Executable = QCoreApplication::applicationFilePath().toStdString();
    SetTitle(QString::fromUtf8("本地配置"));
    // The dialog brings its own row of buttons at the bottom, so these two of the base dialog are
    // not needed.
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    auto* body = new QWidget(RzPanel_Main);
    body->setObjectName("RzPanel_Body");
    static const char* const captions[6] = {"  常用配置",         "    个性化配置", "      实播窗口配置",
                                            "      回放窗口配置", "    路径及声音", "快捷键"};
    auto* tabColumn = new QVBoxLayout;
    Tabs = Named(new QStackedWidget(body), "Tabs");
    QWidget* panels[6];
    // The captions carry leading blanks of their own; padding by what the
    // blanks lack of the widest lead starts every caption at one indent; the
    // same six pixels on the right keep the longest off the border.
    auto leadOf = [](const QString& text) { return text.left(text.size() - text.trimmed().size()); };
    // Leads are compared by their number of characters, which is enough because they all consist
    // of the same blank. The third and fourth captions have the longest lead, six blanks.
    QString widest;
    for (const char* caption : captions)
        if (const QString lead = leadOf(QString::fromUtf8(caption)); lead.size() > widest.size()) widest = lead;
    for (int i = 0; i < 6; ++i) {
        // The empty name is only a placeholder; the next line sets the real one, which counts from
        // 1 while the array counts from 0, so RzBmpButton[0] is named "RzBmpButton1".
        RzBmpButton[i] = Named(new QPushButton(QString::fromUtf8(captions[i]), body), "");
        RzBmpButton[i]->setObjectName(QString("RzBmpButton%1").arg(i + 1));
        RzBmpButton[i]->setCheckable(true);
        const QFontMetrics metrics(RzBmpButton[i]->font());
        // If a blank were 4 pixels wide, the widest lead would be 24. The first caption, with two
        // blanks, gets 24 - 8 = 16 and so a padding of 22, and its text starts at 22 + 8 = 30. The
        // last one has no blanks and gets 24 and a padding of 30, which also starts at 30.
        const int indent =
            metrics.horizontalAdvance(widest) - metrics.horizontalAdvance(leadOf(QString::fromUtf8(captions[i])));
        RzBmpButton[i]->setStyleSheet(
            QString("text-align: left; padding-left: %1px; padding-right: 6px;").arg(6 + indent));
        // i is captured by value, so each button keeps the number of its own page. A click on a
        // checkable button toggles it, and ShowTab then sets the check marks right again, even
        // when the current page's button was clicked.
        connect(RzBmpButton[i], &QPushButton::clicked, this, [this, i] { ShowTab(i); });
        tabColumn->addWidget(RzBmpButton[i]);
        panels[i] = new QWidget(Tabs);
        panels[i]->setObjectName(QString("RzPanel_%1").arg(i + 1));
        // Pages are added in the order of the buttons, so one index serves for both in ShowTab.
        Tabs->addWidget(panels[i]);
    }
    tabColumn->addStretch();

    // 常用配置
    auto* general = new QVBoxLayout(panels[0]);
    auto* startGroup = new QGroupBox(QString::fromUtf8("启动退出设置"), panels[0]);
    auto* startLayout = new QVBoxLayout(startGroup);
    RzCheckBox_IsStartOpen = Check(startGroup, "RzCheckBox_IsStartOpen", "开机启动");
    RzCheckBox_IsFront = Check(startGroup, "RzCheckBox_IsFront", "程序始终保持在最前面");
    // Hidden but not dropped: Show still fills the box and Values still reads it, so the loaded
    // setting goes unchanged into what OKClick saves.
    RzCheckBox_IsFront->hide();
    startLayout->addWidget(RzCheckBox_IsStartOpen);
    startLayout->addWidget(RzCheckBox_IsFront);
    auto* closeGroup = new QGroupBox(QString::fromUtf8("关闭程序时"), panels[0]);
    auto* closeLayout = new QVBoxLayout(closeGroup);
    // Both radio buttons have closeGroup as parent, which makes Qt treat them as an exclusive
    // pair: checking one clears the other. Show relies on this by checking just one of them.
    RzRadioButton_CloseMin =
        Named(new QRadioButton(QString::fromUtf8("最小化到托盘，不退出程序"), closeGroup), "RzRadioButton_CloseMin");
    RzRadioButton_CloseClose =
        Named(new QRadioButton(QString::fromUtf8("退出程序"), closeGroup), "RzRadioButton_CloseClose");
    RzCheckBox_IsClosePwd = Check(closeGroup, "RzCheckBox_IsClosePwd", "退出程序需要密码验证");
    closeLayout->addWidget(RzRadioButton_CloseMin);
    closeLayout->addWidget(RzRadioButton_CloseClose);
    closeLayout->addWidget(RzCheckBox_IsClosePwd);
    auto* screenGroup = new QGroupBox(QString::fromUtf8("双屏配置"), panels[0]);
    RzCheckBox_IsFormMove = Check(screenGroup, "RzCheckBox_IsFormMove", "启用双屏功能");
    (new QVBoxLayout(screenGroup))->addWidget(RzCheckBox_IsFormMove);
    // The whole group is out of sight, yet its check box keeps carrying the loaded value of
    // IsFormMove.
    screenGroup->hide();
    auto* loginGroup = new QGroupBox(QString::fromUtf8("登陆"), panels[0]);
    auto* loginLayout = new QHBoxLayout(loginGroup);
    RzCheckBox_IsLoadUser = Check(loginGroup, "RzCheckBox_IsLoadUser", "记住密码");
    RzCheckBox_IsAutoLogin = Check(loginGroup, "RzCheckBox_IsAutoLogin", "自动登陆");
    loginLayout->addWidget(RzCheckBox_IsLoadUser);
    loginLayout->addWidget(RzCheckBox_IsAutoLogin);
    for (QWidget* w : {static_cast<QWidget*>(startGroup), static_cast<QWidget*>(closeGroup),
                       static_cast<QWidget*>(screenGroup), static_cast<QWidget*>(loginGroup)})
        general->addWidget(w);
    general->addStretch();

    // 个性化配置
    auto* face = new QFormLayout(panels[1]);
    RzEdit_MainCaption = Edit(panels[1], "RzEdit_MainCaption");
    RzEdit_Link = Edit(panels[1], "RzEdit_Link");
    RzEdit_About = Edit(panels[1], "RzEdit_About");
    Image_Logo_Main = Named(new QLabel(panels[1]), "Image_Logo_Main");
    Image_Logo_Main->setFixedSize(200, 50);
    // The picture is stretched to the fixed 200 by 50 box whatever its own proportions are.
    Image_Logo_Main->setScaledContents(true);
    Image_Logo_Main->setFrameShape(QFrame::Box);
    RzBmpButton_Logo_Main = Named(new QPushButton(QString::fromUtf8("选择..."), panels[1]), "RzBmpButton_Logo_Main");
    face->addRow(QString::fromUtf8("  产品名称："), RzEdit_MainCaption);
    face->addRow(QString::fromUtf8("  链接网址："), RzEdit_Link);
    face->addRow(QString::fromUtf8("  产品公司："), RzEdit_About);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(Image_Logo_Main);
    logoRow->addWidget(RzBmpButton_Logo_Main);
    logoRow->addStretch();
    face->addRow(QString::fromUtf8("主窗口Logo："), logoRow);

    // 实播窗口配置
    auto* rtv = new QFormLayout(panels[2]);
    RzComboBox_FormMode_RTV = Combo(panels[2], "RzComboBox_FormMode_RTV", {"1", "4", "6", "8", "9", "13", "16"});
    RzComboBox_PlayPanelMode = Combo(panels[2], "RzComboBox_PlayPanelMode", {"全画面", "4：3"});
    RzComboBox_ShowMode_RTV = Combo(panels[2], "RzComboBox_ShowMode_RTV", {"常规", "轮巡", "场景"});
    RzNumericEdit_ChannelCount = Named(new QSpinBox(panels[2]), "RzNumericEdit_ChannelCount");
    // The spin box clamps what Show puts in: a loaded count of 12000 would appear as 9999, and
    // Values would return 9999.
    RzNumericEdit_ChannelCount->setRange(0, 9999);
    RzCheckBox_IsShowTag_RTV = Check(panels[2], "RzCheckBox_IsShowTag_RTV", "初始显示窗口副标题");
    RzCheckBox_IsShowOnline_RTV = Check(panels[2], "RzCheckBox_IsShowOnline_RTV", "初始显示不在线设备");
    // The setting is the entry's position and not a number of minutes: 0 is no locking and 2 is
    // ten minutes.
    RzComboBox_IsAutoLock = Combo(panels[2], "RzComboBox_IsAutoLock", {"不锁定", "5分钟", "10分钟", "30分钟"});
    RzCheckBox_IsCloseWhenLock_RTV = Check(panels[2], "RzCheckBox_IsCloseWhenLock_RTV", "锁定时关闭图像");
    RzCheckBox_IsPlayWhenOpen =
        Check(panels[2], "RzCheckBox_IsPlayWhenOpen", "下次打开软件时自动播放上次退出时正在播放的图像");
    RzCheckBox_IsAutoChangeCodeType = Check(panels[2], "RzCheckBox_IsAutoChangeCodeType", "主子码流自动切换");
    // A parent of their own makes these two radio buttons an exclusive pair and lets the form
    // layout place them as one field.
    auto* screens = new QWidget(panels[2]);
    RzRadioButton_Screen1 = Named(new QRadioButton(QString::fromUtf8("1画面"), screens), "RzRadioButton_Screen1");
    RzRadioButton_Screen4 = Named(new QRadioButton(QString::fromUtf8("4画面"), screens), "RzRadioButton_Screen4");
    auto* screensLayout = new QHBoxLayout(screens);
    screensLayout->setContentsMargins(0, 0, 0, 0);
    screensLayout->addWidget(RzRadioButton_Screen1);
    screensLayout->addWidget(RzRadioButton_Screen4);
    rtv->addRow(QString::fromUtf8("初始窗口模式："), RzComboBox_FormMode_RTV);
    rtv->addRow(QString::fromUtf8("播放窗口模式:："), RzComboBox_PlayPanelMode);
    rtv->addRow(QString::fromUtf8("设备选择区显示模式："), RzComboBox_ShowMode_RTV);
    rtv->addRow(QString::fromUtf8("常用通道个数："), RzNumericEdit_ChannelCount);
    rtv->addRow(QString::fromUtf8("自动锁定时间："), RzComboBox_IsAutoLock);
    // The list mixes check boxes with a plain widget, and a braced list in a range-for needs one
    // element type, hence the casts.
    for (QWidget* w :
         {static_cast<QWidget*>(RzCheckBox_IsShowTag_RTV), static_cast<QWidget*>(RzCheckBox_IsShowOnline_RTV),
          static_cast<QWidget*>(RzCheckBox_IsCloseWhenLock_RTV), static_cast<QWidget*>(RzCheckBox_IsPlayWhenOpen),
          static_cast<QWidget*>(RzCheckBox_IsAutoChangeCodeType), screens})
        rtv->addRow(QString(), w);

    // 回放窗口配置
    auto* vod = new QFormLayout(panels[3]);
    RzComboBox_FormMode_VOD = Combo(panels[3], "RzComboBox_FormMode_VOD", {"1", "4", "6", "8", "9", "13", "16"});
    RzComboBox_ShowMode_VOD = Combo(panels[3], "RzComboBox_ShowMode_VOD", {"时间轴", "列表"});
    RzCheckBox_IsShowTag_VOD = Check(panels[3], "RzCheckBox_IsShowTag_VOD", "初始显示窗口副标题");
    RzCheckBox_IsShowOnline_VOD = Check(panels[3], "RzCheckBox_IsShowOnline_VOD", "初始显示不在线设备");
    // It is in no layout row either, and serves only to carry VodShowAll from Show to Values.
    RzCheckBox_IsShowOnline_VOD->hide();
    RzCheckBox_IsCloseWhenLock_VOD = Check(panels[3], "RzCheckBox_IsCloseWhenLock_VOD", "锁定时关闭图像");
    vod->addRow(QString::fromUtf8("初始窗口模式："), RzComboBox_FormMode_VOD);
    vod->addRow(QString::fromUtf8("搜索初始显示模式："), RzComboBox_ShowMode_VOD);
    vod->addRow(QString(), RzCheckBox_IsShowTag_VOD);
    vod->addRow(QString(), RzCheckBox_IsCloseWhenLock_VOD);

    // 路径及声音
    auto* paths = new QFormLayout(panels[4]);
    // Read-only, because the three paths below are derived from this folder: it changes only
    // through ShowPaths, which rewrites all four together.
    RzButtonEdit_Path = Edit(panels[4], "RzButtonEdit_Path", true);
    auto* pathButton = Named(new QPushButton("...", panels[4]), "RzButtonEdit_PathButton");
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(RzButtonEdit_Path);
    pathRow->addWidget(pathButton);
    RzEdit_PicturePath = Edit(panels[4], "RzEdit_PicturePath", true);
    RzEdit_RecordPath = Edit(panels[4], "RzEdit_RecordPath", true);
    RzEdit_DownloadPath = Edit(panels[4], "RzEdit_DownloadPath", true);
    RzCheckBox_IsColseAllSound = Check(panels[4], "RzCheckBox_IsColseAllSound", "关闭所有声音");
    RzButtonEdit_AlarmSound = Edit(panels[4], "RzButtonEdit_AlarmSound");
    RzButtonEdit_OK = Edit(panels[4], "RzButtonEdit_OK");
    RzButtonEdit_Alarm = Edit(panels[4], "RzButtonEdit_Alarm");
    RzButtonEdit_Cancel = Edit(panels[4], "RzButtonEdit_Cancel");
    paths->addRow(QString::fromUtf8("保存路径："), pathRow);
    paths->addRow(QString::fromUtf8("抓图路径："), RzEdit_PicturePath);
    paths->addRow(QString::fromUtf8("录像路径："), RzEdit_RecordPath);
    paths->addRow(QString::fromUtf8("下载路径："), RzEdit_DownloadPath);
    // The client plays no sounds: the sound choices keep their settings but are not offered.
    for (QWidget* hidden : {static_cast<QWidget*>(RzCheckBox_IsColseAllSound),
                            static_cast<QWidget*>(RzButtonEdit_AlarmSound), static_cast<QWidget*>(RzButtonEdit_OK),
                            static_cast<QWidget*>(RzButtonEdit_Alarm), static_cast<QWidget*>(RzButtonEdit_Cancel)})
        hidden->hide();

    // 快捷键
    auto* hot = new QVBoxLayout(panels[5]);
    RzCheckBox_HotKey = Check(panels[5], "RzCheckBox_HotKey", "启用快捷键");
    RzListView1 = Named(new QTreeWidget(panels[5]), "RzListView1");
    RzListView1->setColumnCount(5);
    RzListView1->setHeaderLabels({QString::fromUtf8("分组"), QString::fromUtf8("功能"), QString::fromUtf8("快捷键"),
                                  QString::fromUtf8("功能"), QString::fromUtf8("快捷键")});
    // Rows appear in the order in which they are created, so the module keys have to be added
    // before the fixed table.
    AddModuleKeys(RzListView1);
    for (const auto& row : kHotKeys) {
        QStringList texts;
        for (const char* t : row) texts << QString::fromUtf8(t);
        new QTreeWidgetItem(RzListView1, texts);
    }
    RzListView1->setRootIsDecorated(false);
    // The list is for display only; neither Show nor Values touches it, and of this page only the
    // check box above is a setting.
    RzListView1->setEnabled(false);
    hot->addWidget(RzCheckBox_HotKey);
    hot->addWidget(RzListView1);

    RzBitBtn4 = Named(new QPushButton(QString::fromUtf8("恢复默认"), body), "RzBitBtn4");
    RzBitBtn5 = Named(new QPushButton(QString::fromUtf8("确定"), body), "RzBitBtn5");
    RzBitBtn6 = Named(new QPushButton(QString::fromUtf8("取消"), body), "RzBitBtn6");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(RzBitBtn4);
    bottom->addWidget(RzBitBtn5);
    bottom->addWidget(RzBitBtn6);
    auto* columns = new QHBoxLayout;
    columns->addLayout(tabColumn);
    // The stretch factor gives extra width to the pages, while the button column keeps the width
    // it needs.
    columns->addWidget(Tabs, 1);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addLayout(columns);
    bodyLayout->addLayout(bottom);
    auto* mainLayout = new QVBoxLayout(RzPanel_Main);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    mainLayout->addWidget(body);

    connect(RzBitBtn4, &QPushButton::clicked, this, &TForm_Config_Local::RzBmpButton10Click);
    // OKClick's result is for callers in code; a signal connection discards it.
    connect(RzBitBtn5, &QPushButton::clicked, this, &TForm_Config_Local::OKClick);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TForm_BaseDialog::RzButton_CancelClick);
    connect(pathButton, &QPushButton::clicked, this, &TForm_Config_Local::RzButtonEdit_PathButtonClick);
    // The logo is not part of TLocalSettings, so it takes effect on disk as soon as it is picked,
    // and cancelling the dialog afterwards does not bring the old one back.
    connect(RzBmpButton_Logo_Main, &QPushButton::clicked, this, [this] {
        QString file = QFileDialog::getOpenFileName(this, QString(), QString(), "*.bmp");
        // An empty name means that the chooser was cancelled.
        if (file.isEmpty()) return;
        QPixmap logo(file);
        // A file that can't be read as a picture leaves both the label and the stored logo as they
        // were.
        if (logo.isNull()) return;
        Image_Logo_Main->setPixmap(logo);
        // The copy below needs the folder to exist; mkpath also succeeds when it is already there.
        QDir(Q(info_.HomeFolder)).mkpath("Image");
        // The parts are joined as they are, so HomeFolder has to end with a separator.
        QString target = Q(info_.HomeFolder) + "Image/Main.bmp";
        // QFile::copy does not overwrite an existing file, so the previous logo has to go first.
        QFile::remove(target);
        QFile::copy(file, target);
    });
    resize(720, 520);
    // The lambda is called on the spot: it loads the settings into a local value whose returned
    // temporary lives until Show is done.
    Show([&] {
        TLocalSettings values;
        values.Load(info_.IniFile);
        return values;
    }());
    ShowTab(0);
}

void TForm_Config_Local::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    // A dialog that is shown again starts on the first page, whichever page it was left on. The
    // settings are not loaded anew here; that happens in the constructor.
    ShowTab(0);
}

// index runs from 0 to 5. The loop sets all six buttons, so exactly the one of the shown page
// stays pressed.
void TForm_Config_Local::ShowTab(int index) {
    Tabs->setCurrentIndex(index);
    for (int i = 0; i < 6; ++i) RzBmpButton[i]->setChecked(i == index);
}

// Fills the four path edits from one base folder. The picture, record and download paths also
// depend on the current user's code; with no user set, an empty code is passed on.
void TForm_Config_Local::ShowPaths(const std::string& folder) {
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    RzButtonEdit_Path->setText(Q(folder));
    RzEdit_PicturePath->setText(Q(TLocalSettings::PicturePath(folder, code)));
    RzEdit_RecordPath->setText(Q(TLocalSettings::RecordPath(folder, code)));
    RzEdit_DownloadPath->setText(Q(TLocalSettings::DownloadPath(folder, code)));
}

// Counterpart of Values: a new setting needs a line in both. If it were missing here, the next
// OKClick would save whatever the control happened to hold instead of the loaded value.
void TForm_Config_Local::Show(const TLocalSettings& v) {
    RzCheckBox_IsStartOpen->setChecked(v.IsOpenWhenStart);
    RzCheckBox_IsFront->setChecked(v.IsStayOnTop);
    (v.IsClose ? RzRadioButton_CloseClose : RzRadioButton_CloseMin)->setChecked(true);
    RzCheckBox_IsClosePwd->setChecked(v.IsCloseUsePwd);
    RzCheckBox_IsFormMove->setChecked(v.IsFormMove);
    RzCheckBox_IsLoadUser->setChecked(v.IsLoadUser);
    RzCheckBox_IsAutoLogin->setChecked(v.IsAutoLogin);
    RzEdit_MainCaption->setText(Q(v.Title));
    RzEdit_Link->setText(Q(v.Link));
    RzEdit_About->setText(Q(v.About));
    RzComboBox_FormMode_RTV->setCurrentIndex(v.RtvFormMode);
    RzComboBox_PlayPanelMode->setCurrentIndex(v.PlayPanelMode);
    RzComboBox_ShowMode_RTV->setCurrentIndex(v.RtvShowMode);
    RzNumericEdit_ChannelCount->setValue(v.ChannelCount);
    RzCheckBox_IsShowTag_RTV->setChecked(v.RtvShowTag);
    RzCheckBox_IsShowOnline_RTV->setChecked(v.RtvShowAll);
    RzComboBox_IsAutoLock->setCurrentIndex(v.AutoLockEntry);
    RzCheckBox_IsCloseWhenLock_RTV->setChecked(v.RtvCloseWhenLock);
    RzCheckBox_IsPlayWhenOpen->setChecked(v.PlayWhenOpen);
    RzCheckBox_IsAutoChangeCodeType->setChecked(v.AutoChangeCodeType);
    (v.CodeType == 1 ? RzRadioButton_Screen1 : RzRadioButton_Screen4)->setChecked(true);
    RzComboBox_FormMode_VOD->setCurrentIndex(v.VodFormMode);
    RzComboBox_ShowMode_VOD->setCurrentIndex(v.VodShowMode);
    RzCheckBox_IsShowTag_VOD->setChecked(v.VodShowTag);
    RzCheckBox_IsShowOnline_VOD->setChecked(v.VodShowAll);
    RzCheckBox_IsCloseWhenLock_VOD->setChecked(v.VodCloseWhenLock);
    // Goes through ShowPaths so that the three derived paths follow the folder.
    ShowPaths(v.Path);
    RzCheckBox_IsColseAllSound->setChecked(v.SoundOff);
    RzButtonEdit_AlarmSound->setText(Q(v.SoundAlarm));
    RzButtonEdit_OK->setText(Q(v.SoundOK));
    RzButtonEdit_Alarm->setText(Q(v.SoundWarning));
    RzButtonEdit_Cancel->setText(Q(v.SoundCancel));
    RzCheckBox_HotKey->setChecked(v.HotKey);
}

// Starts from a default TLocalSettings and not from the loaded one, so a field without a line here
// would come out with its default value, whatever the ini file held.
TLocalSettings TForm_Config_Local::Values() const {
    TLocalSettings v;
    v.IsOpenWhenStart = RzCheckBox_IsStartOpen->isChecked();
    v.IsStayOnTop = RzCheckBox_IsFront->isChecked();
    // One button of the pair is enough, as the other is its opposite.
    v.IsClose = RzRadioButton_CloseClose->isChecked();
    v.IsCloseUsePwd = RzCheckBox_IsClosePwd->isChecked();
    v.IsFormMove = RzCheckBox_IsFormMove->isChecked();
    v.IsLoadUser = RzCheckBox_IsLoadUser->isChecked();
    v.IsAutoLogin = RzCheckBox_IsAutoLogin->isChecked();
    v.Title = S(RzEdit_MainCaption);
    v.Link = S(RzEdit_Link);
    v.About = S(RzEdit_About);
    v.RtvFormMode = RzComboBox_FormMode_RTV->currentIndex();
    v.PlayPanelMode = RzComboBox_PlayPanelMode->currentIndex();
    v.RtvShowMode = RzComboBox_ShowMode_RTV->currentIndex();
    v.ChannelCount = RzNumericEdit_ChannelCount->value();
    v.RtvShowTag = RzCheckBox_IsShowTag_RTV->isChecked();
    v.RtvShowAll = RzCheckBox_IsShowOnline_RTV->isChecked();
    v.AutoLockEntry = RzComboBox_IsAutoLock->currentIndex();
    v.RtvCloseWhenLock = RzCheckBox_IsCloseWhenLock_RTV->isChecked();
    v.PlayWhenOpen = RzCheckBox_IsPlayWhenOpen->isChecked();
    v.AutoChangeCodeType = RzCheckBox_IsAutoChangeCodeType->isChecked();
    // Show checks 1画面 only for a CodeType of 1 and 4画面 for anything else, so a loaded 2 would come
    // back from here as 4.
    v.CodeType = RzRadioButton_Screen1->isChecked() ? 1 : 4;
    v.VodFormMode = RzComboBox_FormMode_VOD->currentIndex();
    v.VodShowMode = RzComboBox_ShowMode_VOD->currentIndex();
    v.VodShowTag = RzCheckBox_IsShowTag_VOD->isChecked();
    v.VodShowAll = RzCheckBox_IsShowOnline_VOD->isChecked();
    v.VodCloseWhenLock = RzCheckBox_IsCloseWhenLock_VOD->isChecked();
    // Only the base folder is a setting; the three paths beneath it are worked out again by
    // ShowPaths.
    v.Path = S(RzButtonEdit_Path);
    v.SoundOff = RzCheckBox_IsColseAllSound->isChecked();
    v.SoundAlarm = S(RzButtonEdit_AlarmSound);
    v.SoundOK = S(RzButtonEdit_OK);
    v.SoundWarning = S(RzButtonEdit_Alarm);
    v.SoundCancel = S(RzButtonEdit_Cancel);
    v.HotKey = RzCheckBox_HotKey->isChecked();
    return v;
}

// Saves what the controls show at this moment. On failure it reports the error and returns before
// the branding, so the main window doesn't take on a title that was not saved.
bool TForm_Config_Local::OKClick() {
    TLocalSettings v = Values();
    if (!v.Save(info_.IniFile, Executable)) {
        TAdminPrompts::Current().Message("参数设置失败", TAdminPrompts::kError);
        return false;
    }
    // ApplyBranding may be unset, and calling an empty std::function throws. The window title is
    // the product name, one blank and the version, while the ini setting holds the name alone.
    if (ApplyBranding) ApplyBranding(v.Title + " " + TLocalSettings::kVersion, v.About);
    TAdminPrompts::Current().Message("参数设置成功", TAdminPrompts::kInformation);
    return true;
}

// RestoreDefaults works on the values now in the controls, so any field it doesn't reset keeps
// what is on the screen, unsaved edits included.
void TForm_Config_Local::RzBmpButton10Click() {
    TLocalSettings v = Values();
    v.RestoreDefaults();
    // Has to come before OKClick, which reads the controls again and would otherwise save the old
    // values.
    Show(v);
    OKClick();
}

void TForm_Config_Local::RzButtonEdit_PathButtonClick() {
    QString folder =
        QFileDialog::getExistingDirectory(this, QString::fromUtf8("选择文件夹"), RzButtonEdit_Path->text());
    // A cancelled chooser returns an empty name, and the folder stays as it is.
    if (!folder.isEmpty()) ChooseFolder(folder.toStdString());
}

// Only the edits change here; the folder reaches the ini file with the next OKClick. The separator
// is settled first because the other paths are built from this string.
void TForm_Config_Local::ChooseFolder(const std::string& folder) { ShowPaths(TLocalSettings::WithSeparator(folder)); }

}  // namespace Client
