/*
 * Builds the row of paging widgets and switches them to match the page state that the owner passes
 * in. Everything starts disabled until Show or Enable is called. For a jump, GoTarget turns the
 * typed text into a page that can be loaded, while ClampBox just lowers a number that is too high.
 * No page count is stored, so the owner passes it to each call.
 */
#include "client/widgets/Unit_Form_PagingBar.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Client {

namespace {

QPushButton* Link(QWidget* owner, const char* name, const char* text) {
    auto* link = new QPushButton(QString::fromUtf8(text), owner);
    link->setObjectName(name);
    link->setFlat(true);
    link->setEnabled(false);
    // As wide as its text, like a link: the row fits beside a page's tree.
    link->setFixedWidth(link->fontMetrics().horizontalAdvance(link->text()) + 16);
    return link;
}

}  // namespace

TPagingBar::TPagingBar(QWidget* owner) : QObject(owner) {
    RzLabel_AllPage = new QLabel(QString::fromUtf8("共0条，当前第0页（每页200条）"), owner);
    RzLabel_AllPage->setObjectName("RzLabel_AllPage");
    RzLabel_FirstPage = Link(owner, "RzLabel_FirstPage", "首页");
    RzLabel_UpPage = Link(owner, "RzLabel_UpPage", "上页");
    RzLabel_DownPage = Link(owner, "RzLabel_DownPage", "下页");
    RzLabel_LastPage = Link(owner, "RzLabel_LastPage", "尾页");
    RzNumericEdit_Page = new QLineEdit("1", owner);
    RzNumericEdit_Page->setObjectName("RzNumericEdit_Page");
    RzNumericEdit_Page->setMaxLength(5);
    // Five characters hold both ends of this range, -9999 and 99999. Negative or oversized entries
    // can therefore be typed; GoTarget brings them into range.
    RzNumericEdit_Page->setValidator(new QIntValidator(-9999, 99999, RzNumericEdit_Page));
    RzNumericEdit_Page->setFixedWidth(50);
    RzNumericEdit_Page->setEnabled(false);
    RzNumericEdit_Page->setAccessibleName(QString::fromUtf8("页码"));
    RzLabel_GOTO = Link(owner, "RzLabel_GOTO", "GO");

    // The layout has no parent yet and takes effect once the owner adds it to its own layout.
    row_ = new QHBoxLayout;
    row_->addWidget(RzLabel_AllPage);
    row_->addStretch();
    for (QWidget* link : {RzLabel_FirstPage, RzLabel_UpPage, RzLabel_DownPage, RzLabel_LastPage}) row_->addWidget(link);
    row_->addWidget(new QLabel(QString::fromUtf8("到"), owner));
    row_->addWidget(RzNumericEdit_Page);
    row_->addWidget(new QLabel(QString::fromUtf8("页"), owner));
    row_->addWidget(RzLabel_GOTO);
}

void TPagingBar::Show(int total, int page, int pageCount) {
    RzLabel_AllPage->setText(QString::fromUtf8("共%1条，当前第%2页（每页200条）").arg(total).arg(page));
    // On page 1 of 3 the first two links are off and the last two on; with a single page all four
    // are off. The page box and GO stay on in either case.
    Enable(page > 1, page < pageCount, true);
}

void TPagingBar::Enable(bool first, bool next, bool go) {
    RzLabel_FirstPage->setEnabled(first);
    RzLabel_UpPage->setEnabled(first);
    RzLabel_DownPage->setEnabled(next);
    RzLabel_LastPage->setEnabled(next);
    RzLabel_GOTO->setEnabled(go);
    RzNumericEdit_Page->setEnabled(go);
}

int TPagingBar::GoTarget(int pageCount) {
    int page = RzNumericEdit_Page->text().toInt();
    if (page > pageCount) page = pageCount;
    // This check comes second so that it also covers a pageCount of 0. With 7 pages, 12 becomes 7
    // and -3 becomes 1; an empty box reads as 0 and gives 1.
    if (page <= 0) page = 1;
    RzNumericEdit_Page->setText(QString::number(page));
    return page;
}

void TPagingBar::ClampBox(int pageCount) {
    // Low values are left as typed, and with no pages the box shows 0.
    if (RzNumericEdit_Page->text().toInt() > pageCount) RzNumericEdit_Page->setText(QString::number(pageCount));
}

}  // namespace Client
