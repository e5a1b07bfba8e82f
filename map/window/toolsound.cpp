#include "map/window/toolsound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "map/control/drawtool.h"

namespace kavro::mapwindow {

ToolSoundPlayer::ToolSoundPlayer(QObject* parent) : QObject(parent) {}

ToolSoundPlayer::~ToolSoundPlayer() = default;

int ToolSoundPlayer::Play(const std::string& file) {
    if (QMediaDevices::defaultAudioOutput().isNull()) return DrawInput::kSoundDeviceMissing;
    if (!effect_) {
        // Made on the first sound: a window that never sounds never opens the output.
        effect_ = new QSoundEffect(this);
        connect(effect_, &QSoundEffect::statusChanged, this, [this] {
            // A file that does not decode is passed over; an output gone is the end.
            if (effect_->status() == QSoundEffect::Error && QMediaDevices::defaultAudioOutput().isNull() &&
                DeviceFailed)
                DeviceFailed();
        });
    }
    effect_->stop();
    last_ = file;
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
    effect_->play();
    return 0;
}

}  // namespace kavro::mapwindow
