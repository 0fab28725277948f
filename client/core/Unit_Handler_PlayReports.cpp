/*
 * Turns the control's packs into plain values, so that the delivery templates of the header need
 * not touch the pack again. Both readers walk the records from 1 to RecordCount and return one
 * entry per record in the same order; a pack without records gives an empty list. ApplyTo later
 * copies one set of figures into the engine.
 */
#include "client/core/Unit_Handler_PlayReports.h"

#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/lib/ZorvikPack.h"

#include <algorithm>
#include <cstdlib>

namespace Client {

namespace {

// Read as text and converted to long long, the type the reports use for a window; text without a
// leading number gives 0.
long long PlayWndOf(Lib::TZorvikPack& pack, int rec) {
    return std::atoll(pack.FieldByName(rec, "PlayWnd").AsString().c_str());
}

}  // namespace

void TStreamFigures::ApplyTo(TRTVPlay& play) const {
    play.RateBit = RateBit;
    play.Resolution = Resolution;
    play.Bright = Bright;
    play.Contrast = Contrast;
    play.Saturation = Saturation;
    play.Hue = Hue;
    play.Volume = Volume;
}

std::vector<TPlayReport> ReadPlayReports(Lib::TZorvikPack& pack) {
    std::vector<TPlayReport> reports;
    for (int rec = 1; rec <= pack.RecordCount(); ++rec)
        reports.push_back({PlayWndOf(pack, rec), pack.FieldByName(rec, "iRet").AsInteger() == 1});
    return reports;
}

std::vector<std::pair<long long, TStreamFigures>> ReadRateBitReports(Lib::TZorvikPack& pack) {
    std::vector<std::pair<long long, TStreamFigures>> reports;
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        TStreamFigures figures;
        figures.RateBit = pack.FieldByName(rec, "RateBit").AsString();
        // Blanks are removed everywhere, not just at the ends: "512 kbps" becomes "512kbps".
        figures.RateBit.erase(std::remove(figures.RateBit.begin(), figures.RateBit.end(), ' '), figures.RateBit.end());
        figures.Resolution = pack.FieldByName(rec, "Resolution").AsString();
        figures.Bright = pack.FieldByName(rec, "Bright").AsInteger();
        figures.Contrast = pack.FieldByName(rec, "Contrast").AsInteger();
        figures.Saturation = pack.FieldByName(rec, "Saturation").AsInteger();
        figures.Hue = pack.FieldByName(rec, "Hue").AsInteger();
        figures.Volume = pack.FieldByName(rec, "Volume").AsInteger();
        reports.emplace_back(PlayWndOf(pack, rec), std::move(figures));
    }
    return reports;
}

}  // namespace Client
