/*
 * Turns the listing of one project folder into tree rows with nodes on them. AddComputationsBranch
 * makes the head row and one row per kind; each kind's node then lists the folder by its own mask
 * and hangs the matching files below itself. A row is created before its node, because the node's
 * constructor takes the row, and the caption is copied to the row before the node is moved into
 * it. Commands leave through the hooks in Shell, which get the kind number and, for an existing
 * task, the full path.
 */
#include "project/tree/computenodes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini/initext.h"

namespace kavro::project {
namespace stdfs = std::filesystem;

namespace {

struct KindRow {
    const char* Caption;
    const char* Mask;
};

// The index is the kind number that the nodes keep and pass to the hooks, so a changed order
// changes the meaning of every number after it: index 3 is "*.plg". A mask has to be one character
// followed by the extension, because ListTaskFiles cuts off the first character.
constexpr KindRow kKinds[ComputationKindCount] = {
    {"Tachimetria", "*.tch"},
    {"Biegunowe", "*.bgn"},
    {"Ortogonalne", "*.ort"},
    {"Ciągi poligonowe", "*.plg"},
    {"Wcięcia", "*.wca"},
    {"Przecięcia", "*.prz"},
    {"Transformacje", "*.trf"},
    {"Niwelacja", "*.niw"},
    {"Niwelacja precyzyjna", "*.nip"},
    {"Projektowanie tras", "*.tra"},
    {"Przekroje", "*.prt"},
    {"Wyrównanie ścisłe", "*.wyr"},
    {"Dzienniki kątów i boków", "*.dzi"},
    {"Azymuty, długości", "*.azd"},
    {"Kąty ze współrzędnych", "*.kty"},
    {"Suwnice", "*.swn"},
    {"Objętości", "*.obj"},
};

constexpr int kActionImage = 155;

// Whole days since 1899-12-30 plus the elapsed part of the local day: 1900-01-01 12:00 gives 2 +
// 43200000 / 86400000 = 2.5.
TDateTime localDateTime(const QDateTime& t) {
    const QDateTime local = t.toLocalTime();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(local.date())) +
           static_cast<double>(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

// ASCII upper case; the masks' extensions are ASCII.
std::string upperAscii(std::string s) {
    // Bytes outside a-z stay as they are, so multi-byte letters in a file name are not damaged.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

TMyAction action(const char* caption, std::function<void()> run) {
    TMyAction a;
    a.Caption = caption;
    a.ImageIndex = kActionImage;
    a.Tag = 1;
    a.Execute = std::move(run);
    return a;
}

}  // namespace

TCountDesc ComputationKindDesc(int kind) {
    // Kind is corrected together with the caption and mask, so the result describes one and the
    // same kind even for a bad number.
    if (kind < 0 || kind >= ComputationKindCount) kind = 0;
    TCountDesc d;
    d.Kind = kind;
    d.Caption = kKinds[kind].Caption;
    d.Mask = kKinds[kind].Mask;
    d.ImageIndex = 212;
    return d;
}

// RefreshTaskFiles compares this text with the rows, so whatever appears in it decides what counts
// as a change.
std::string TaskFileCaption(const TaskFileInfo& info) {
    return info.Name + " - " + kavro::ini::formatDate(info.Time) + " [bajtów: " + std::to_string(info.Size) + "]";
}

std::vector<TaskFileInfo> ListTaskFiles(const std::string& folder, const std::string& mask) {
    // "*.tch" becomes ".TCH". A mask of one character or none leaves an empty suffix, which fits
    // every name.
    const std::string suffix = upperAscii(mask.size() > 1 ? mask.substr(1) : std::string());  // ".EXT"
    std::vector<TaskFileInfo> found;
    for (const stdfs::directory_entry& e : stdfs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // A name must be longer than the suffix: "a.Tch" is taken, a file called just ".tch" is
        // not.
        if (name.size() <= suffix.size() || upperAscii(name.substr(name.size() - suffix.size())) != suffix) continue;
        // With an error code the folder test does not throw; an entry whose type cannot be read
        // counts as a file and stays in the list.
        std::error_code ec;
        if (e.is_directory(ec)) continue;
        const QFileInfo fi(QString::fromStdString(e.path().string()));
        TaskFileInfo info;
        info.Name = name;
        info.Size = static_cast<std::uint64_t>(fi.size());
        info.Time = localDateTime(fi.lastModified());
        found.push_back(std::move(info));
    }
    return found;
}

// Used for the head row alone. The derived classes go through the protected constructor, which
// just stores the values, and then run their own attach and build steps, since a virtual call in a
// base constructor would not reach their overrides.
TRootCountNodeClass::TRootCountNodeClass(const TreeShell& shell, std::string path, const std::string& caption,
                                         TreeRow* row)
    : Path(std::move(path)), Shell(shell) {
    AttachNode(row);
    BuildActions();
    Caption = caption;
    UpdateImage();
}

void TRootCountNodeClass::UpdateImage() {
    ImageIndex = 24;
    if (Node) Node->ImageIndex = ImageIndex;
}

// The row is attached before the files are listed, because ListTaskFiles returns at once without a
// Node. An unreadable folder makes the constructor throw.
TCountNodeClass::TCountNodeClass(const TreeShell& shell, std::string path, std::uint8_t kind, TreeRow* row)
    : TRootCountNodeClass(shell, std::move(path)), Kind(kind) {
    AttachNode(row);
    BuildActions();
    Caption = GetDesc().Caption;
    UpdateImage();
    ListTaskFiles();
}

void TCountNodeClass::UpdateImage() {
    ImageIndex = GetDesc().ImageIndex;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TCountNodeClass::BuildActions() {
    Actions.clear();
    // The entry holds a plain pointer to this node, so it must not be run after the node is gone.
    Actions.push_back(action("Nowe zadanie", [this] { NewTask(); }));
}

void TCountNodeClass::NewTask() {
    if (Shell.NewComputationTask) Shell.NewComputationTask(Kind);
}

void TCountNodeClass::ListTaskFiles() {
    if (!Node) return;
    const TCountDesc desc = GetDesc();
    // The qualified name is needed: the member function of the same name hides the free one.
    for (const TaskFileInfo& info : kavro::project::ListTaskFiles(Path, desc.Mask)) {
        TreeRow* row = Node->AddChild();
        auto item = std::make_unique<TItemCountNodeClass>(Shell, Path, info, desc, row);
        row->Text = item->Caption;
        row->SetNode(std::move(item));
    }
}

// Lists the folder and compares it with the rows by count, order and caption. Without a row, or
// when the first listing fails, the present rows stay and the answer is false.
bool TCountNodeClass::RefreshTaskFiles() {
    if (!Node) return false;
    std::vector<TaskFileInfo> found;
    try {
        found = kavro::project::ListTaskFiles(Path, GetDesc().Mask);
    } catch (const stdfs::filesystem_error&) {
        return false;
    }
    bool same = static_cast<int>(found.size()) == Node->Count();
    // The count is compared first, so the index stays inside found; the loop stops at the first
    // difference.
    for (int i = 0; same && i < Node->Count(); ++i) same = Node->Child(i)->Text == TaskFileCaption(found[static_cast<std::size_t>(i)]);
    if (same) return false;
    TTreeModel* model = Node->Model();
    // Deleting the children destroys their nodes, so the focused file is remembered by name. The
    // caption would not do, as it changes with the file's size and date.
    std::string focused;
    if (TreeRow* f = model ? model->Focused() : nullptr; f && f->Parent() == Node)
        if (auto* item = dynamic_cast<TItemCountNodeClass*>(f->Node())) focused = item->FileInfo.Name;
    Node->DeleteChildren();
    ListTaskFiles();
    // A name was stored just when model was not null, so model can be used here. If the file has
    // disappeared, no row matches and the focus is not set.
    if (!focused.empty())
        for (int i = 0; i < Node->Count(); ++i)
            if (auto* item = dynamic_cast<TItemCountNodeClass*>(Node->Child(i)->Node()); item && item->FileInfo.Name == focused)
                model->SetFocused(Node->Child(i));
    return true;
}

// Takes the protected constructor of TCountNodeClass, which does not list files; a task file
// therefore gets no children of its own. Path remains the folder, and FullPath adds the name.
TItemCountNodeClass::TItemCountNodeClass(const TreeShell& shell, std::string path, const TaskFileInfo& info,
                                         const TCountDesc& desc, TreeRow* row)
    : TCountNodeClass(shell, std::move(path), static_cast<std::uint8_t>(desc.Kind)), Desc(desc), FileInfo(info) {
    // Changes the node's own copy of the description, and must come before UpdateImage, which
    // reads the icon from Desc and not from GetDesc.
    Desc.ImageIndex = 6;
    AttachNode(row);
    BuildActions();
    Caption = TaskFileCaption(FileInfo);
    UpdateImage();
}

void TItemCountNodeClass::UpdateImage() {
    ImageIndex = Desc.ImageIndex;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TItemCountNodeClass::BuildActions() {
    Actions.clear();
    Actions.push_back(action("Otwórz zadanie", [this] { OpenTask(); }));
}

void TItemCountNodeClass::OpenTask() {
    // The hook may be unset, and the command then does nothing.
    if (Shell.OpenComputationTask) Shell.OpenComputationTask(Desc.Kind, FullPath());
}

TreeRow* AddComputationsBranch(TreeRow* parent, const TreeShell& shell, const std::string& folder) {
    TreeRow* head = parent->AddChild();
    auto root = std::make_unique<TRootCountNodeClass>(shell, folder, "Obliczenia", head);
    head->Text = root->Caption;
    head->SetNode(std::move(root));
    for (int k = 0; k < ComputationKindCount; ++k) {
        TreeRow* row = head->AddChild();
        auto node = std::make_unique<TCountNodeClass>(shell, folder, static_cast<std::uint8_t>(k), row);
        row->Text = node->Caption;
        row->SetNode(std::move(node));
    }
    return head;
}

}  // namespace kavro::project
