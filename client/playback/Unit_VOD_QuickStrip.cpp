/*
 * Drives snapshots from the playback window: it checks the selection, asks for a count and times,
 * sends the request, and later shows the received pictures as thumbnails that open in a viewer.
 * Ask ends in Request, which stores the mode and row by which the answer is filed and hides the
 * strip; Toggle then loads the thumbnails and flips visibility. thumbnails_ and images_ run in
 * parallel, so label i shows thumbnail i, and a press is resolved by that index.
 */
#include "client/playback/Unit_VOD_QuickStrip.h"

#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/playback/Unit_VOD_FoundFiles.h"
#include "client/playback/Unit_VOD_QuickPicture.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_SearchConditions.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace Client {

TVODQuickStrip::TVODQuickStrip(TRePlayModule& module, const TVODSearchConditions& conditions,
                               const TVODFoundFiles& files, QWidget& owner, QWidget& strip, std::vector<QLabel*> images)
    : module_(module),
      conditions_(conditions),
      files_(files),
      owner_(owner),
      strip_(strip),
      images_(std::move(images)) {}

bool TVODQuickStrip::HasSelection(TVODSearchMode mode, int timeRow) {
    // A negative row means none is selected. Callers index the per-row arrays with timeRow after
    // this check, so it has to come first.
    if (mode == SearchTimeAxis && timeRow < 0) {
        module_.Env.Show("请选择一个时间轴", 2);
        return false;
    }
    if (mode != SearchTimeAxis && !files_.Current()) {
        module_.Env.Show("请选择一个文件", 2);
        return false;
    }
    return true;
}

void TVODQuickStrip::Ask(TVODSearchMode mode, int timeRow) {
    if (!HasSelection(mode, timeRow)) return;
    TForm_Replay_QuickPicture dialog(&owner_);
    if (mode == SearchTimeAxis) {
        // Tested before the dialog opens, so the operator isn't asked about an empty row. Request
        // tests again through ForTimeRow, since it can be called without Ask.
        if (module_.Files.TimeAxisFiles[timeRow].Count() == 0) {
            module_.Env.Show("当前时间轴没有录像文件", 2);
            return;
        }
    } else {
        // A recording of the list is pictured over its own times.
        dialog.StartTimeText = files_.Current()->StartTime;
        dialog.EndTimeText = files_.Current()->EndTime;
    }
    // With no RunDialog set this behaves like a cancelled dialog, and nothing is sent.
    if (!RunDialog || !RunDialog(dialog)) return;
    Request(mode, timeRow, dialog.PictureCount, dialog.StartTimeText, dialog.EndTimeText);
}

bool TVODQuickStrip::Request(TVODSearchMode mode, int timeRow, int count, const std::string& start,
                             const std::string& end) {
    if (!HasSelection(mode, timeRow)) return false;
    TVODQuickRequest request;
    if (mode != SearchTimeAxis) {
        // The start and end arguments are ignored here; a recording keeps its own times.
        request = TVODQuickPicture::ForFile(*files_.Current(), count);
    } else if (!TVODQuickPicture::ForTimeRow(module_.Files.TimeAxisFiles[timeRow], start, end, count, request)) {
        module_.Env.Show("当前时间轴没有录像文件", 2);
        return false;
    }
    // Replaces the defaults both builders leave in the request with what the search boxes
    // currently say.
    request.Location = conditions_.Location();
    request.FileKind = conditions_.FileKind();
    // Takes the old thumbnails off the screen, and leaves the strip hidden so that the Toggle made
    // for the answer shows it.
    Show(false);
    // The answer is filed by the mode and row of this request.
    module_.SearchMode = mode;
    // Stored before the step runs, because the answer is handled on the plug-in's thread and may
    // arrive as soon as the request is out.
    module_.TimeRow = timeRow;
    bool sent = false;
    // Captures locals by reference, so RunStep has to finish the step before it returns. If it
    // never runs the step, sent stays false.
    auto step = [&] { sent = TVODQuickPicture::Send(module_.Env, request); };
    if (RunStep)
        RunStep(step);
    else
        step();
    return sent;
}

void TVODQuickStrip::Load(TVODSearchMode mode, int timeRow) {
    if (mode == SearchTimeAxis)
        thumbnails_ = TVODQuickPicture::Thumbnails(module_.Files.TimeAxisQuickPictures[timeRow], nullptr, 0);
    else
        thumbnails_ = TVODQuickPicture::Thumbnails(module_.Files.FileListQuickPictures, files_.Current(), 1);
    // Walks the labels rather than the thumbnails so that leftovers are wiped: with ten labels and
    // three pictures, labels 3 to 9 end up blank.
    for (size_t i = 0; i < images_.size(); ++i) {
        QLabel* image = images_[i];
        image->clear();
        image->setToolTip({});
        if (i >= thumbnails_.size()) continue;
        const QString path = QString::fromStdString(thumbnails_[i].ImageFileName);
        image->setToolTip(path);
        // A picture missing from disk leaves its label blank, while the tooltip still gives the
        // path.
        if (QFileInfo::exists(path)) image->setPixmap(QPixmap(path));
    }
}

void TVODQuickStrip::Toggle(TVODSearchMode mode, int timeRow) {
    if (!HasSelection(mode, timeRow)) return;
    // Reloads even when the strip is about to be hidden, so thumbnails_ follows the current
    // selection either way.
    Load(mode, timeRow);
    Show(!shown_);
}

void TVODQuickStrip::Show(bool shown) {
    shown_ = shown;
    if (!shown) {
        strip_.hide();
        return;
    }
    const QWidget* panel = strip_.parentWidget();
    // Centres within the parent, which must exist: a 600 wide strip in an 800 wide panel goes to x
    // = 100.
    strip_.move((panel->width() - strip_.width()) / 2, (panel->height() - strip_.height()) / 2);
    strip_.show();
    strip_.raise();
}

bool TVODQuickStrip::PressImage(const QObject* watched) {
    for (size_t i = 0; i < images_.size(); ++i) {
        if (watched != images_[i]) continue;
        if (i < thumbnails_.size() && QFileInfo::exists(QString::fromStdString(thumbnails_[i].ImageFileName)))
            OpenViewer(thumbnails_[i]);
        // A press on an empty label, or on one whose file is gone, still counts as handled but
        // opens nothing.
        return true;
    }
    return false;
}

void TVODQuickStrip::OpenViewer(const TVODPlayFile& picture) {
    // Created on the first press and reused afterwards. Its callbacks capture this, so the strip
    // has to outlive their use.
    if (!viewer_) {
        viewer_ = new TForm_QuickPicture(&owner_);
        viewer_->Popup = [this](const std::string& text, int kind) { module_.Env.Show(text, kind); };
        viewer_->PlayRequested = [this](const TVODPlayFile& record) {
            // From the picture's moment, in the current pane.
            auto file = TVODQuickPicture::PlayRecord(record, module_.Env.UserFolder());
            // Looked up at the moment of the play request, so the record goes to whichever pane is
            // current then, not when the viewer was opened.
            TVODContext* pane = module_.Panes.Current();
            if (file && pane) pane->PlayInstead(*file);
        };
    }
    viewer_->ShowFile(picture);
    viewer_->show();
    viewer_->raise();
}

}  // namespace Client
