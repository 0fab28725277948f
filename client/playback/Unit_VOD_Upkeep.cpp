/*
 * A timer drives Tick, which updates the panes first and then calls Refresh. Both steps are
 * followed by event processing, which can deliver the next timeout while Tick is still running;
 * ticking_ turns that nested call away.
 */
#include "client/playback/Unit_VOD_Upkeep.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QCoreApplication>
#include <QTimer>

namespace Client {

namespace {

constexpr int kTickMs = 500;

}  // namespace

TVODUpkeep::TVODUpkeep(TRePlayModule& module, QObject& owner) : module_(module), timer_(new QTimer(&owner)) {
    timer_->setObjectName("Timer_Signal");
    timer_->setInterval(kTickMs);
    QObject::connect(timer_, &QTimer::timeout, &owner, [this] { Tick(); });
    timer_->start();
}

void TVODUpkeep::Tick() {
    if (module_.Info.ModuleSwitching || ticking_) return;
    ticking_ = true;
    UpdatePanes();
    QCoreApplication::processEvents();
    // Closing is read after the events are processed, because one of them may have set it.
    if (!module_.Info.Closing) {
        if (Refresh) Refresh();
        QCoreApplication::processEvents();
    }
    ticking_ = false;
}

void TVODUpkeep::UpdatePanes() {
    for (int i = 0; i < module_.Panes.Count(); ++i) {
        TVODContext* pane = module_.Panes.Items(i);
        pane->UpdateTag();
        if (pane->Play.Playing && pane->Play.Position == 100) pane->StopPlay();
    }
}

void TVODUpkeep::Stop() { timer_->stop(); }

}  // namespace Client
