#pragma once
// Base of the two administration containers: a column of page buttons on
// the right with a strip that folds it away, and the page area into which
// the pressed button's page is docked once the operator's function rights
// allow it. GUI thread only.

#include "client/admin/Unit_Handler_ContainerLogic.h"
#include "client/lib/ZorvikDynamicFormList.h"

#include <QWidget>

#include <functional>
#include <map>
#include <typeindex>

class QFrame;
class QLabel;
class QPushButton;

namespace Client {

class TPublicInfo;

class TForm_AdminContainer : public QWidget {
    Q_OBJECT
public:
    // Makes the page of a slot that another module fills.
    using TPageFactory = std::function<QWidget*(TPublicInfo&)>;

    TForm_AdminContainer(TPublicInfo& info, TContainerLogic logic, QWidget* parent);

    // Plugs a page of another module into page slot of the container named
    // container ("TForm_Config", "TForm_Manage"); a slot without a page shows
    // a page that says so. GUI thread, before the page is first shown.
    static void SetPageFactory(const std::string& container, int page, TPageFactory factory);

    // The form of page; created on its first show.
    template <class TForm>
    void RegisterPage(int page, std::function<QWidget*()> create) {
        factories_[page] = {std::type_index(typeid(TForm)), std::move(create)};
    }
    // What a page button does (also called with no sender by the first show).
    void PressPage(int page);
    // The page widget shown now; null when none.
    QWidget* CurrentForm() const { return currentForm_; }
    const TContainerLogic& Logic() const { return logic_; }
    QPushButton* PageButton(int page) const;

    QFrame* RzPanel_Right_MainBK;
    QFrame* RzPanel_Right_Control;
    QLabel* Image_Right_Right;
    QFrame* RzPanel_Right_BK;
    QFrame* RzPanel_Main_BK;

public slots:
    void Image_Right_RightClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Called after a page was shown (the configuration container sizes panels).
    virtual void AfterShow(int /*page*/, QWidget* /*form*/) {}

    TPublicInfo& info_;

private:
    struct Factory {
        std::type_index type = std::type_index(typeid(void));
        std::function<QWidget*()> create;
    };
    void PaintButtons();
    // The built-in page, else the plugged-in one, else the "not available" page.
    Factory FactoryOf(int page) const;

    TContainerLogic logic_;
    std::map<int, Factory> factories_;
    std::map<int, QPushButton*> buttons_;
    Lib::TZorvikDynamicFormList forms_;
    QWidget* currentForm_ = nullptr;
    bool shown_ = false;
};

}  // namespace Client
