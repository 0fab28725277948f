#pragma once
// The paging row of the log pages, 200 rows a page: the label
// "共N条，当前第P页（每页200条）", the links 首页, 上页, 下页 and 尾页, the page
// box and GO, made in the owner with their usual object names. The owner
// keeps the paging state and loads the pages; the bar shows that state and
// keeps the page box within the pages there are. GUI thread only.

#include <QObject>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Client {

// The bar's widgets under their object names, declared once for the bar and
// for every page that shows one, so that the pages' slots and tests reach
// them by the same names.
struct TPagingWidgets {
    QLabel* RzLabel_AllPage = nullptr;
    QPushButton* RzLabel_FirstPage = nullptr;
    QPushButton* RzLabel_UpPage = nullptr;
    QPushButton* RzLabel_DownPage = nullptr;
    QPushButton* RzLabel_LastPage = nullptr;
    QLineEdit* RzNumericEdit_Page = nullptr;
    QPushButton* RzLabel_GOTO = nullptr;
};

class TPagingBar : public QObject, public TPagingWidgets {
public:
    explicit TPagingBar(QWidget* owner);

    // The row of the bar's widgets, for the owner's layout.
    QHBoxLayout* Row() const { return row_; }

    // The label for total rows and the page shown; the links as that page of
    // pageCount allows; the page box and GO on.
    void Show(int total, int page, int pageCount);
    void Enable(bool first, bool next, bool go);
    // The page GO loads for the page box's value: at most pageCount, then at
    // least 1; written back into the box.
    int GoTarget(int pageCount);
    // On leaving the page box: not above pageCount.
    void ClampBox(int pageCount);
    // Hands the widgets to the owner's members of the same names.
    void Expose(TPagingWidgets& owner) const { owner = *this; }

private:
    QHBoxLayout* row_;
};

}  // namespace Client
