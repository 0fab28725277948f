/*
 * Passes slider changes on through callbacks and puts values on the sliders without triggering
 * them. A change runs from the slider's signal to Changed, which reads the positions, scales the
 * picture ones and calls VolumeChanged or PictureChanged; an unset callback is skipped. Follow
 * goes the other way through Show or ShowPosition, which block the signals so that nothing shown
 * comes back as a change.
 */
#include "client/widgets/Unit_Handler_PictureSliders.h"

#include "client/core/Unit_Handler_RTVPlay.h"

#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace Client {

TPictureSliders::TPictureSliders(const std::array<QSlider*, SliderCount>& sliders, QObject* parent)
    : QObject(parent), sliders_(sliders) {
    for (int k = 0; k < SliderCount; ++k) {
        QSlider* slider = sliders_[k];
        connect(slider, &QSlider::sliderPressed, this, [this] {
            if (Pressed) Pressed();
        });
        connect(slider, &QSlider::sliderReleased, this, [this, k] { Changed(k); });
        // A drag sends once, at its end; page steps, keys and the wheel at once.
        connect(slider, &QSlider::valueChanged, this, [this, k, slider] {
            if (!slider->isSliderDown()) Changed(k);
        });
    }
}

void TPictureSliders::Changed(int slider) {
    if (slider == Volume) {
        if (VolumeChanged) VolumeChanged(sliders_[Volume]->value());
        return;
    }
    // The four picture values go out together, so moving one slider also sends the positions of
    // the other three.
    int bright = 0, contrast = 0, saturation = 0, hue = 0;
    PictureValues(bright, contrast, saturation, hue);
    if (PictureChanged) PictureChanged(bright, contrast, saturation, hue);
}

void TPictureSliders::Show(int bright, int contrast, int saturation, int hue, int volume) {
    const int positions[SliderCount] = {FromDevice(bright), FromDevice(contrast), FromDevice(saturation),
                                        FromDevice(hue), volume};
    for (int k = 0; k < SliderCount; ++k) {
        QSignalBlocker quiet(sliders_[k]);
        sliders_[k]->setValue(positions[k]);
    }
}

void TPictureSliders::Follow(const TRTVPlay& play, uint32_t now) {
    // Nothing moves up to and including kSettleTime after ChangeTick: with 1000 there, 6000 still
    // waits and 6001 shows.
    if (now - play.ChangeTick <= kSettleTime) return;
    if (play.Playing)
        Show(play.Bright, play.Contrast, play.Saturation, play.Hue, play.Volume);
    else
        ShowPosition(kIdlePosition);
}

void TPictureSliders::ShowPosition(int position) {
    for (QSlider* slider : sliders_) {
        QSignalBlocker quiet(slider);
        slider->setValue(position);
    }
}

void TPictureSliders::PictureValues(int& bright, int& contrast, int& saturation, int& hue) const {
    bright = ToDevice(sliders_[Bright]->value());
    contrast = ToDevice(sliders_[Contrast]->value());
    saturation = ToDevice(sliders_[Saturation]->value());
    hue = ToDevice(sliders_[Hue]->value());
}

int TPictureSliders::ToDevice(int position) {
    position = std::clamp(position, 0, kSliderTop);
    // Adding half the divisor rounds to the nearest value: 50 gives (12750 + 50) / 100 = 128,
    // where plain division would give 127.
    return (position * kDeviceTop + kSliderTop / 2) / kSliderTop;
}

int TPictureSliders::FromDevice(int value) {
    value = std::clamp(value, 0, kDeviceTop);
    // The middle survives both ways: 128 gives (12800 + 127) / 255 = 50.
    return (value * kSliderTop + kDeviceTop / 2) / kDeviceTop;
}

}  // namespace Client
