#pragma once
// TLista_Obiektow: the element groups of one point table, kept in the file
// <table>.k2 of the project folder. A group gathers the map elements (objects,
// texts, points) that were drawn together, so that the map window can act on
// the whole group when one of them is picked. An element is named by its id
// and its kind letter; it is in at most one group.
//
// The list is read when made and written back when destroyed; in between its
// changes stay in memory.
//
// File: one 24-byte little-endian record per member, no header: stamp,
// group id, group code, element id, member value (low 24 bits read), kind
// letter, three bytes of padding. Records follow the member order (kind as
// an unsigned byte, then element id); empty groups are not written.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct GroupMember {
    std::int32_t ElementId = 0;
    std::int32_t MemberValue = 0;
    char Kind = 0;
};

struct ElementGroup {
    std::int32_t Stamp = 0;
    std::int32_t GroupId = 0;
    std::int32_t GroupCode = -1;
    std::int32_t MemberCount = 0;
    std::vector<GroupMember> Members;  // in the order they were added
};

// Where a member sits: its group and its position in the group's members.
struct MemberEntry {
    ElementGroup* Group = nullptr;
    int Position = 0;
};

class TLista_Obiektow {
public:
    // A group's storage is 16 + 12 bytes per member in a 16-bit size.
    static constexpr int MaxMembers = 5459;
    static constexpr std::size_t RecordSize = 24;

    // Reads the file when it exists; a list without groups gets one empty
    // group 1 with stamp -1. A file that cannot be read counts as missing.
    explicit TLista_Obiektow(std::string fileName);
    // Writes the file when the list changed since it was read; a failure is
    // shown to the user and leaves the old file.
    ~TLista_Obiektow();
    TLista_Obiektow(const TLista_Obiektow&) = delete;
    TLista_Obiektow& operator=(const TLista_Obiektow&) = delete;

    // Puts the element into group `groupId` and returns the group's number;
    // -1 (nothing changed) for a kind letter that groups do not take. The
    // element leaves the group it was in. A group id below 0, a group whose
    // code differs from a `groupCode` of 0 or more, or a full group makes a
    // new group with the next number; a group id that no group has makes a
    // group of that number.
    std::int32_t AddMember(std::int32_t groupId, std::int32_t groupCode, std::int32_t elementId, char kind,
                           std::int32_t memberValue);
    // The group that holds the element; null when none does.
    const ElementGroup* FindGroupOf(std::int32_t elementId, char kind) const;
    // False when the element is in no group. A group that loses its last
    // member stays, empty, until the file is written and read again.
    bool RemoveMember(std::int32_t elementId, char kind);
    // The member's entry; null when the element is in no group.
    const MemberEntry* FindMember(std::int32_t elementId, char kind) const;
    // A new empty group with the next number; the list's stamp becomes
    // `stamp`. Returns the number.
    std::int32_t NewGroup(std::int32_t groupCode, std::int32_t stamp);

    // Writes the file (through a temporary file renamed over it); false when
    // it could not be written, the old file then stays.
    bool WriteFile() const;

    const ElementGroup* FindGroup(std::int32_t groupId) const;
    std::vector<const ElementGroup*> GroupsInCreationOrder() const;
    const std::string& FileName() const { return fileName_; }
    std::int32_t Stamp() const { return stamp_; }

    // Kind letters that groups take: A B E H L N O P S W Z in either case.
    static bool IsAcceptedKind(char kind);

private:
    using MemberKey = std::pair<std::uint8_t, std::int32_t>;
    static MemberKey keyOf(std::int32_t elementId, char kind) {
        return {static_cast<std::uint8_t>(kind), elementId};
    }
    std::int32_t nextGroupId() const;
    ElementGroup& makeGroup(std::int32_t groupId, std::int32_t groupCode, std::int32_t stamp);
    void readFile();

    std::string fileName_;
    bool changed_ = false;
    std::int32_t stamp_ = 0;
    std::map<std::int32_t, std::unique_ptr<ElementGroup>> groups_;  // by GroupId; owns them
    std::vector<ElementGroup*> creationOrder_;
    std::map<MemberKey, MemberEntry> members_;
};

namespace kavro::layers {

// Makes every table object read its element groups from <table>.k2 when it
// opens and write them back when it closes.
void InstallElementGroupHooks();

}  // namespace kavro::layers
