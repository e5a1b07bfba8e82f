#include "map/control/maptool.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kavro::mapwindow {

void MapTool::Press(int, const MouseEvent&, MapPoint) {}
void MapTool::Move(int, const MouseEvent&, MapPoint) {}
void MapTool::Release(int, const MouseEvent&, MapPoint) {}
void MapTool::Key(int, MapKey) {}
void MapTool::Cancel(int, int) {}
bool MapTool::KeepsTextGhost(int) const { return false; }
void MapTool::ToolLeft(int) {}
void MapTool::Redrawn() {}

namespace {

bool validCode(int code) { return code >= 0 && code < ToolTable::kCodes; }

}  // namespace

void ToolTable::Add(MapTool& handler, std::initializer_list<int> codes) {
    for (int code : codes) {
        if (!validCode(code)) throw std::logic_error("tool code " + std::to_string(code) + " out of range");
        MapTool* taken = byCode_[static_cast<std::size_t>(code)];
        if (taken && taken != &handler)
            throw std::logic_error("tool code " + std::to_string(code) + " has a handler already");
    }
    for (int code : codes) byCode_[static_cast<std::size_t>(code)] = &handler;
    if (std::find(added_.begin(), added_.end(), &handler) == added_.end()) added_.push_back(&handler);
}

void ToolTable::Remove(const MapTool& handler) {
    for (MapTool*& h : byCode_)
        if (h == &handler) h = nullptr;
    std::erase(added_, &handler);
}

MapTool* ToolTable::At(int code) const { return validCode(code) ? byCode_[static_cast<std::size_t>(code)] : nullptr; }

MapTool* ToolTable::Set(int code, MapTool* handler) {
    if (!validCode(code)) throw std::logic_error("tool code " + std::to_string(code) + " out of range");
    MapTool* previous = byCode_[static_cast<std::size_t>(code)];
    byCode_[static_cast<std::size_t>(code)] = handler;
    return previous;
}

void ToolTable::ToolLeft(int oldTool) const {
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) (*it)->ToolLeft(oldTool);
}

void ToolTable::Redrawn() const {
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) (*it)->Redrawn();
}

}  // namespace kavro::mapwindow
