/*
 * Names widgets for screen readers at the moment Qt polishes them or their tool tip changes. One
 * event filter on the application passes such a widget to NameFor, which tries the table of object
 * names, stops at buttons whose own text can be read, and then falls back to a line edit's
 * placeholder or the tool tip. A widget that already has a name is left alone, so the first
 * non-empty result stays.
 */
#include "client/widgets/Unit_Handler_AccessibleNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>

namespace Client {

namespace {

// Controls that show neither text nor a hint, by object name.
const std::map<std::string, const char*>& NamesByObject() {
    // Built on the first call and shared by later ones. Keys must match objectName() exactly, and
    // the values are UTF-8 bytes, which NameFor decodes.
    static const std::map<std::string, const char*> names = {
        {"RzTreeView_Remote", "设备列表"},
        {"RzCheckTree_Remote", "设备列表"},
        {"RzTreeView_Branch", "分支列表"},
        {"ctGrid_RemoteHost", "主机列表"},
        {"ctGrid_RemoteChannel", "通道列表"},
        {"ctGrid_SoftServer", "服务器列表"},
        {"ctGrid_User", "用户列表"},
        {"ctGrid_Record", "磁盘列表"},
        {"ctGrid_FileList", "文件列表"},
        {"ctGrid_Alarm", "报警列表"},
        {"ctList_RecordPlan", "周计划"},
        {"ctTree1", "功能权限"},
        {"ctTree2", "设备权限"},
        {"RzListView", "插件列表"},
        {"RzTreeView", "日志分类"},
        {"ctGrid1", "登陆日志"},
        {"ctGrid2", "操作日志"},
        {"ctGrid3", "实播日志"},
        {"ctGrid4", "点播日志"},
        {"RzEdit_KeyStr", "关键字"},
        {"RzDateTimePicker_StartDate", "开始日期"},
        {"RzDateTimePicker_StartTime", "开始时刻"},
        {"RzDateTimePicker_EndDate", "结束日期"},
        {"RzDateTimePicker_EndTime", "结束时刻"},
        {"RzTrackBar_CtrlSpeed", "云台速度"},
        {"RzComboBox_PreviewNode", "预置点"},
        {"RzComboBox_Search", "搜索"},
        {"RzComboBox_DelName", "处理人"},
        {"RzComboBox_AlarmKind", "报警类型"},
        {"RzComboBox_AlarmKind_Copy", "复制到报警类型"},
        {"RzEdit_IsText", "报警文字"},
        {"RzSpinEdit_Picture", "抓图张数"},
        {"RzSpinEdit_PictureTime", "抓图间隔（秒）"},
        {"RzSpinEdit_Record", "录像时长（秒）"},
        {"RzNumericEdit_AlarmSize", "磁盘剩余空间（M）"},
        {"Image_Map_Up", "收起或展开控制面板"},
        {"Button_Snapshot", "抓图"},
        {"Button_Record", "录像"},
        {"Button_FullScreen", "全屏"},
        {"Button_Download", "下载"},
        {"Button_Close", "关闭"},
        {"qt_calendar_prevmonth", "上个月"},
        {"qt_calendar_nextmonth", "下个月"},
    };
    return names;
}

// A widget with no name at Polish gets another chance when a hint is set later. Once named from
// hint "A", though, it keeps "A" even if the hint becomes "B".
void Name(QWidget* widget) {
    if (!widget->accessibleName().isEmpty()) return;
    const QString name = TAccessibleNames::NameFor(widget);
    if (!name.isEmpty()) widget->setAccessibleName(name);
}

}  // namespace

// Needs an existing QApplication, which becomes the filter's parent and frees it. The static
// pointer turns later calls into no-ops, so events are not filtered twice.
void TAccessibleNames::Install() {
    static TAccessibleNames* names = nullptr;
    if (names) return;
    names = new TAccessibleNames;
    names->setParent(qApp);
    qApp->installEventFilter(names);
}

QString TAccessibleNames::NameFor(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
    auto at = NamesByObject().find(widget->objectName().toStdString());
    if (at != NamesByObject().end()) return QString::fromUtf8(at->second);
    // A button's own words are read already; a picture button (or one of
    // symbols only) is named by its hint.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const QString text = button->text();
        // One letter or digit in any script is enough: "OK" yields an empty result, while ">>"
        // goes on to the tool tip.
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); })) return {};
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(widget); edit && !edit->placeholderText().isEmpty())
        return edit->placeholderText();
    return widget->toolTip();
}

bool TAccessibleNames::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Polish || event->type() == QEvent::ToolTipChange) && watched->isWidgetType())
        Name(static_cast<QWidget*>(watched));
    // The base filter returns false, so the widget still receives the event.
    return QObject::eventFilter(watched, event);
}

}  // namespace Client
