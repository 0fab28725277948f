#pragma once
// The picture page's five sliders (brightness, contrast, saturation, hue,
// volume) of the live-view and the map windows. The four picture sliders run
// 0-100 while devices take and report 0-255 (128 the middle): the values
// are scaled both ways here. Every change the operator makes is sent: a
// drag when it ends, a click on the track, a key or the wheel at once.
// Values shown from the device are not sent back.
//
// GUI thread only.

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

class QSlider;

namespace Client {
class TRTVPlay;
}

namespace Client {

class TPictureSliders : public QObject {
    Q_OBJECT
public:
    enum Slider { Bright, Contrast, Saturation, Hue, Volume, SliderCount };
    static constexpr int kDeviceTop = 255;
    static constexpr int kSliderTop = 100;
    static constexpr uint32_t kSettleTime = 5000;
    static constexpr int kIdlePosition = 50;

    TPictureSliders(const std::array<QSlider*, SliderCount>& sliders, QObject* parent);

    // A drag began (the status timer then leaves the sliders alone).
    std::function<void()> Pressed;
    // The operator changed a picture slider: the four values on the device's scale.
    std::function<void(int bright, int contrast, int saturation, int hue)> PictureChanged;
    std::function<void(int volume)> VolumeChanged;

    // Shows the device's values (0-255, volume as it is) without sending them.
    void Show(int bright, int contrast, int saturation, int hue, int volume);
    // Puts every slider at position without sending anything.
    void ShowPosition(int position);
    // GUI thread. Shows what a pane plays with (the middle while idle), once
    // its last change has settled: the device reports new values a moment
    // after a change, and the sliders must not jump back meanwhile.
    void Follow(const TRTVPlay& play, uint32_t now);
    // The four picture values on the device's scale.
    void PictureValues(int& bright, int& contrast, int& saturation, int& hue) const;

    static int ToDevice(int position);
    static int FromDevice(int value);

private:
    void Changed(int slider);

    std::array<QSlider*, SliderCount> sliders_;
};

}  // namespace Client
