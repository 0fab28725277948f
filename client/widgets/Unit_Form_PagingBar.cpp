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
    AllPage = new QLabel(QString::fromUtf8("共0条，当前第0页（每页200条）"), owner);
    AllPage->setObjectName("RzLabel_AllPage");
    FirstPage = Link(owner, "RzLabel_FirstPage", "首页");
    UpPage = Link(owner, "RzLabel_UpPage", "上页");
    DownPage = Link(owner, "RzLabel_DownPage", "下页");
    LastPage = Link(owner, "RzLabel_LastPage", "尾页");
    PageBox = new QLineEdit("1", owner);
    PageBox->setObjectName("RzNumericEdit_Page");
    PageBox->setMaxLength(5);
    PageBox->setValidator(new QIntValidator(-9999, 99999, PageBox));
    PageBox->setFixedWidth(50);
    PageBox->setEnabled(false);
    PageBox->setAccessibleName(QString::fromUtf8("页码"));
    Go = Link(owner, "RzLabel_GOTO", "GO");

    row_ = new QHBoxLayout;
    row_->addWidget(AllPage);
    row_->addStretch();
    for (QWidget* link : {FirstPage, UpPage, DownPage, LastPage}) row_->addWidget(link);
    row_->addWidget(new QLabel(QString::fromUtf8("到"), owner));
    row_->addWidget(PageBox);
    row_->addWidget(new QLabel(QString::fromUtf8("页"), owner));
    row_->addWidget(Go);
}

void TPagingBar::Show(int total, int page, int pageCount) {
    AllPage->setText(QString::fromUtf8("共%1条，当前第%2页（每页200条）").arg(total).arg(page));
    Enable(page > 1, page < pageCount, true);
}

void TPagingBar::Enable(bool first, bool next, bool go) {
    FirstPage->setEnabled(first);
    UpPage->setEnabled(first);
    DownPage->setEnabled(next);
    LastPage->setEnabled(next);
    Go->setEnabled(go);
    PageBox->setEnabled(go);
}

int TPagingBar::GoTarget(int pageCount) {
    int page = PageBox->text().toInt();
    if (page > pageCount) page = pageCount;
    if (page <= 0) page = 1;
    PageBox->setText(QString::number(page));
    return page;
}

void TPagingBar::ClampBox(int pageCount) {
    if (PageBox->text().toInt() > pageCount) PageBox->setText(QString::number(pageCount));
}

void TPagingBar::Expose(QLabel*& allPage, QPushButton*& firstPage, QPushButton*& upPage, QPushButton*& downPage,
                        QPushButton*& lastPage, QLineEdit*& pageBox, QPushButton*& go) const {
    allPage = AllPage;
    firstPage = FirstPage;
    upPage = UpPage;
    downPage = DownPage;
    lastPage = LastPage;
    pageBox = PageBox;
    go = Go;
}

}  // namespace Client
