#pragma once
// Which page an administration container shows: the pages with the flag
// of the function right string that guards each, the page chosen at first
// show, what a page button does, and the fold strip's state.
// GUI thread only.

#include <string>
#include <vector>

namespace Client {

class TContainerLogic {
public:
    struct Page {
        int Number;            // the container's page number
        int Flag;              // the function-right flag (1..12)
        std::string Button;    // object name of the page button
        std::string Resource;  // bitmap resource without "_0"/"_1"
        bool FirstShowCandidate;
    };
    enum class Press { Nothing, NoRight, Show };

    explicit TContainerLogic(std::vector<Page> pages) : pages_(std::move(pages)) {}
    static TContainerLogic Management();
    static TContainerLogic Configuration();

    // The page the first show opens for the right string, 0 when none.
    int FirstPage(const std::string& rights) const;
    // A press of the button of page; on Show the page becomes current.
    Press PressPage(int page, const std::string& rights);
    const Page* Find(int page) const;
    int Current() const { return current_; }
    const std::vector<Page>& Pages() const { return pages_; }

    // The fold strip: true when the column is folded now.
    bool ToggleFold() {
        folded_ = !folded_;
        return folded_;
    }
    bool Folded() const { return folded_; }
    int ColumnWidth() const { return folded_ ? 0 : 230; }
    int PanelWidth() const { return folded_ ? 10 : 240; }

private:
    std::vector<Page> pages_;
    int current_ = 0;
    bool folded_ = false;
};

}  // namespace Client
