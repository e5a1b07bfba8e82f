#pragma once
// The drawing tools' click sounds through the system's audio output.
#include <QObject>
#include <functional>
#include <string>

class QSoundEffect;

namespace kavro::mapwindow {

class ToolSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit ToolSoundPlayer(QObject* parent = nullptr);
    ~ToolSoundPlayer() override;
    // Stops what plays and starts the file. 0, or the drawing input's
    // device error when there is no audio output at all.
    int Play(const std::string& file);
    // The output went away while a sound played.
    std::function<void()> DeviceFailed;
    // The file last handed to the output (empty before the first).
    const std::string& LastFile() const { return last_; }

private:
    QSoundEffect* effect_ = nullptr;
    std::string last_;
};

}  // namespace kavro::mapwindow
