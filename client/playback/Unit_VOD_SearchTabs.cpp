/*
 * Four tab buttons hold the state here: each switch sets their checks, turns the stacked pages to
 * match and ends in Store, which has Mode read the checks back and leaves the result in the
 * module. The view tabs keep their checks while pictures are shown, so the way back to the video
 * page restores the date widget that fits them. RefillLocations and HideQuickStrip may be unset.
 */
#include "client/playback/Unit_VOD_SearchTabs.h"

#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QStackedWidget>
#include <QToolButton>

namespace Client {

TVODSearchTabs::TVODSearchTabs(TRePlayModule& module, const TVODTabWidgets& widgets)
    : module_(module), w_(widgets), viewTabsHeight_(widgets.ViewTabs->maximumHeight()) {}

// The unchecking of Picture must come before Store, because Mode tests that button first.
void TVODSearchTabs::SelectVideoPage() {
    w_.Picture->setChecked(false);
    w_.Video->setChecked(true);
    w_.Pages->setCurrentWidget(w_.VideoPage);
    w_.ViewTabs->setFixedHeight(viewTabsHeight_);
    w_.Dates->setCurrentWidget(w_.TimeAxis->isChecked() ? w_.Calendar : w_.Pickers);
    w_.KeyStr->setEnabled(true);
    if (RefillLocations) RefillLocations(false);
    Store();
}

void TVODSearchTabs::SelectPicturePage() {
    w_.Video->setChecked(false);
    w_.Picture->setChecked(true);
    w_.Pages->setCurrentWidget(w_.PicturePage);
    w_.ViewTabs->setFixedHeight(0);
    w_.Dates->setCurrentWidget(w_.Pickers);
    w_.KeyStr->setEnabled(false);
    if (RefillLocations) RefillLocations(true);
    Store();
}

void TVODSearchTabs::SelectTimeAxis() { SelectView(true); }

void TVODSearchTabs::SelectFileList() { SelectView(false); }

void TVODSearchTabs::SelectView(bool timeAxis) {
    w_.FileList->setChecked(!timeAxis);
    w_.TimeAxis->setChecked(timeAxis);
    w_.Views->setCurrentIndex(timeAxis ? 0 : 1);
    if (HideQuickStrip) HideQuickStrip();
    w_.Dates->setCurrentWidget(timeAxis ? w_.Calendar : w_.Pickers);
    w_.Progress->setVisible(!timeAxis);
    Store();
}

TVODSearchMode TVODSearchTabs::Mode() const {
    if (w_.Picture->isChecked()) return SearchPictures;
    if (!w_.Video->isChecked()) return SearchNone;
    if (w_.TimeAxis->isChecked()) return SearchTimeAxis;
    return w_.FileList->isChecked() ? SearchFileList : SearchNone;
}

void TVODSearchTabs::Store() {
    module_.SearchMode = Mode();
    // Without a TimeRow callback the row is stored as -1.
    module_.TimeRow = TimeRow ? TimeRow() : -1;
}

}  // namespace Client
