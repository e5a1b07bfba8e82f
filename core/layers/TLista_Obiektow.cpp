#include "core/layers/TLista_Obiektow.h"

#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "core/store/neighbours.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace {

std::int32_t readInt32(const unsigned char* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

void appendInt32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

TLista_Obiektow::TLista_Obiektow(std::string fileName) : fileName_(std::move(fileName)) {
    readFile();
    if (groups_.empty()) NewGroup(-1, -1);
    changed_ = false;
}

TLista_Obiektow::~TLista_Obiektow() {
    if (!changed_ || WriteFile()) return;
    try {
        kavro::ui::showError("Nie można zapisać grup elementów mapy do pliku " + fileName_ + ".");
    } catch (...) {
    }
}

bool TLista_Obiektow::IsAcceptedKind(char kind) {
    char upper = kind;
    if (upper >= 'a' && upper <= 'z') upper = static_cast<char>(upper - 'a' + 'A');
    return std::string_view("ABEHLNOPSWZ").find(upper) != std::string_view::npos && upper != 0;
}

void TLista_Obiektow::readFile() {
    std::optional<std::string> bytes;
    try {
        if (kavro::fs::isDirectory(fileName_)) return;
        bytes = kavro::fs::readFile(fileName_);
    } catch (const std::exception&) {
        return;
    }
    if (!bytes) return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    const std::size_t records = bytes->size() / RecordSize;  // a shorter tail is ignored
    for (std::size_t r = 0; r < records; ++r) {
        const unsigned char* p = data + r * RecordSize;
        stamp_ = readInt32(p);
        AddMember(readInt32(p + 4), readInt32(p + 8), readInt32(p + 12), static_cast<char>(p[20]),
                  readInt32(p + 16) & 0x00FFFFFF);
    }
}

std::int32_t TLista_Obiektow::nextGroupId() const { return groups_.empty() ? 1 : groups_.rbegin()->first + 1; }

ElementGroup& TLista_Obiektow::makeGroup(std::int32_t groupId, std::int32_t groupCode, std::int32_t stamp) {
    auto group = std::make_unique<ElementGroup>();
    group->Stamp = stamp;
    group->GroupId = groupId;
    group->GroupCode = groupCode;
    ElementGroup& made = *group;
    groups_[groupId] = std::move(group);
    creationOrder_.push_back(&made);
    return made;
}

std::int32_t TLista_Obiektow::NewGroup(std::int32_t groupCode, std::int32_t stamp) {
    const std::int32_t id = nextGroupId();
    makeGroup(id, groupCode, stamp);
    stamp_ = stamp;
    changed_ = true;
    return id;
}

std::int32_t TLista_Obiektow::AddMember(std::int32_t groupId, std::int32_t groupCode, std::int32_t elementId, char kind,
                                        std::int32_t memberValue) {
    if (!IsAcceptedKind(kind)) return -1;
    RemoveMember(elementId, kind);

    ElementGroup* group = nullptr;
    if (groupId >= 0) {
        auto it = groups_.find(groupId);
        if (it != groups_.end()) {
            group = it->second.get();
            // A full group cannot grow: the element starts a group of its own.
            if ((groupCode >= 0 && groupCode != group->GroupCode) || group->MemberCount >= MaxMembers) {
                group = nullptr;
                groupId = -1;
            }
        }
    }
    if (groupId < 0) groupId = nextGroupId();
    if (!group) group = &makeGroup(groupId, groupCode, stamp_);

    group->Members.push_back(GroupMember{elementId, memberValue, kind});
    group->MemberCount = static_cast<std::int32_t>(group->Members.size());
    members_[keyOf(elementId, kind)] = MemberEntry{group, group->MemberCount - 1};
    changed_ = true;
    return groupId;
}

const MemberEntry* TLista_Obiektow::FindMember(std::int32_t elementId, char kind) const {
    auto it = members_.find(keyOf(elementId, kind));
    return it == members_.end() ? nullptr : &it->second;
}

const ElementGroup* TLista_Obiektow::FindGroupOf(std::int32_t elementId, char kind) const {
    const MemberEntry* entry = FindMember(elementId, kind);
    return entry ? entry->Group : nullptr;
}

bool TLista_Obiektow::RemoveMember(std::int32_t elementId, char kind) {
    auto it = members_.find(keyOf(elementId, kind));
    if (it == members_.end()) return false;
    ElementGroup& group = *it->second.Group;
    const int position = it->second.Position;
    members_.erase(it);
    group.Members.erase(group.Members.begin() + position);
    group.MemberCount = static_cast<std::int32_t>(group.Members.size());
    changed_ = true;
    for (int k = position; k < group.MemberCount; ++k) {
        const GroupMember& m = group.Members[static_cast<std::size_t>(k)];
        members_[keyOf(m.ElementId, m.Kind)].Position = k;
    }
    return true;
}

const ElementGroup* TLista_Obiektow::FindGroup(std::int32_t groupId) const {
    auto it = groups_.find(groupId);
    return it == groups_.end() ? nullptr : it->second.get();
}

std::vector<const ElementGroup*> TLista_Obiektow::GroupsInCreationOrder() const {
    return {creationOrder_.begin(), creationOrder_.end()};
}

bool TLista_Obiektow::WriteFile() const {
    std::string bytes;
    bytes.reserve(members_.size() * RecordSize);
    for (const auto& [key, entry] : members_) {
        const ElementGroup& g = *entry.Group;
        const GroupMember& m = g.Members[static_cast<std::size_t>(entry.Position)];
        appendInt32(bytes, g.Stamp);
        appendInt32(bytes, g.GroupId);
        appendInt32(bytes, g.GroupCode);
        appendInt32(bytes, m.ElementId);
        appendInt32(bytes, m.MemberValue);
        bytes.push_back(m.Kind);
        bytes.append(3, '\0');
    }
    try {
        kavro::fs::writeFileAtomic(fileName_, bytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

namespace kavro::layers {

void InstallElementGroupHooks() {
    kavro::store::Hooks().LoadElementGroups = [](const std::string& k2File) {
        return std::make_shared<TLista_Obiektow>(k2File);
    };
}

}  // namespace kavro::layers
