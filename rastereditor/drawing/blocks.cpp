/*
 * Keeps numbered collections of small drawings, stores them as binary records and draws them
 * wherever an insert element refers to them. An insert holds just a block number, one point, an
 * angle and two scales; the number is looked up at each use in whichever collection is active, so
 * the same insert can resolve differently under an ActiveBlocksScope. Line caps use this: they are
 * inserts drawn while the cap collection is active. Block elements are shared by the inserts that
 * show them, so drawing puts a transform or pen on them for a moment and then takes it off again.
 */
#include "rastereditor/drawing/blocks.h"

#include <cmath>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"
#include "settings/paths.h"

namespace kavro::rdraw {

// ---------------------------------------------------------------- block

TSGBlock::TSGBlock(TSGBlocks* owner) : Owner(owner) { UpdateExtent(); }

// With `silent`, Extent and Centre keep their old values until the next UpdateExtent, and the
// owner is not told.
void TSGBlock::Clear(bool silent) {
    Elements.Clear();
    if (!silent) UpdateExtent();
}

TSGElement* TSGBlock::GetElement(int index) const {
    if (index < 0 || index >= Elements.Count()) RaiseSGError("Element out of bounds");
    return Elements.Get(index);
}

// Takes ownership and returns the new index, or -1 for null. An open polygon is closed first:
// (0,0), (10,0), (10,10) gains a fourth point (0,0).
int TSGBlock::AddElement(std::unique_ptr<TSGElement> e) {
    if (!e) return -1;
    if (e->ElementType() == kTypePolygon && e->Points.Count() > 0 &&
        !SameSGPointExact(e->Points[e->Points.Count() - 1], e->Points[0])) {
        e->Points.CanGrow = true;
        const TSGPoint first = e->Points[0];  // Add may move the storage
        e->Points.Add(first);
    }
    const int i = Elements.AddAsRead(std::move(e));
    UpdateExtent();
    return i;
}

// Strips spaces, so "Block # 3" is stored as "Block#3". Names read from a stream do not pass
// through here and keep theirs.
void TSGBlock::SetName(std::string_view s) {
    Name.clear();
    for (char c : s)
        if (c != ' ') Name.push_back(c);
}

// Rebuilds the box from the elements' points, not from their own Extent. A box of 0,0 to 10,20
// gives the centre 5,10; a block without elements keeps the empty extent and a centre of 0,0.
void TSGBlock::UpdateExtent() {
    const TSGRect oldExtent = Extent;
    const TSGPoint oldCentre = Centre;
    Extent = EmptyExtent();
    Centre = TSGPoint{0, 0};
    for (int i = 0; i < Elements.Count(); ++i) {
        const TSGRect e = Elements.Get(i)->Points.GetExtent();
        Extent.X1 = std::min(Extent.X1, e.X1);
        Extent.Y1 = std::min(Extent.Y1, e.Y1);
        Extent.X2 = std::max(Extent.X2, e.X2);
        Extent.Y2 = std::max(Extent.Y2, e.Y2);
    }
    if (Elements.Count() > 0) Centre = TSGPoint{(Extent.X1 + Extent.X2) / 2, (Extent.Y1 + Extent.Y2) / 2};
    // The owner hears only of a changed box or centre, so an edit that leaves both alone, such as
    // a new pen colour, raises no OnChange here.
    if (Owner && Owner->OnChange && (!SameSGRect(oldExtent, Extent) || !SameSGPointExact(oldCentre, Centre)))
        Owner->OnChange(*Owner);
}

void TSGBlock::ReadFromStream(ByteReader& r) {
    // Read whole before anything of the block changes.
    std::string name = r.SGString();
    const bool flag1 = r.Bool();
    const bool flag2 = r.Bool();
    const std::int32_t n = r.Count(16);
    TSGElementList members;
    for (std::int32_t i = 0; i < n; ++i) members.AddAsRead(ReadElement(r, 2));
    Name = std::move(name);
    LineStyleFlag1 = flag1;
    LineStyleFlag2 = flag2;
    Elements = std::move(members);
    UpdateExtent();
}

// The field order has to stay in step with ReadFromStream, as nothing in the record labels the
// fields.
void TSGBlock::WriteToStream(ByteWriter& w) const {
    w.SGString(Name);
    w.Bool(LineStyleFlag1);
    w.Bool(LineStyleFlag2);
    w.I32(Elements.Count());
    for (int i = 0; i < Elements.Count(); ++i) WriteElement(w, *Elements.Get(i));
}

// The matrix goes onto the shared elements themselves, so each is set back to identity and given
// its saved Extent before the next one is drawn. Otherwise the next insert of this block would
// start from leftovers of this one. A transform that an element held beforehand is not kept.
void TSGBlock::DrawBlock(const DrawTarget& dt, std::uint8_t mode, const TSGMatrix& m) {
    for (int i = 0; i < Elements.Count(); ++i) {
        TSGElement* e = Elements.Get(i);
        const TSGRect saved = e->Extent;
        e->SetTransform(m);
        e->Draw(dt, mode);
        e->SetTransform(IdentityMatrix());
        e->Extent = saved;
    }
}

// ---------------------------------------------------------------- collection

TSGBlocks::TSGBlocks(std::string caption, std::string fileName)
    : Caption(std::move(caption)), FileName(std::move(fileName)) {
    EnsureDefault();
}

// The blocks are held by pointer, so a returned reference survives AddBlock but not the deletion
// of that block or a reload of the collection.
TSGBlock& TSGBlocks::GetBlock(int number) const {
    if (number < 0 || number >= Count()) RaiseSGError("Block number out of bounds");
    return *items_[static_cast<std::size_t>(number)];
}

// `b` must not be null. A default name is made from the index at the time of adding and does not
// follow later renumbering.
int TSGBlocks::AddBlock(std::unique_ptr<TSGBlock> b) {
    b->Owner = this;
    items_.push_back(std::move(b));
    const int n = Count() - 1;
    if (items_.back()->Name.empty()) items_.back()->SetName("Block # " + std::to_string(n));
    return n;
}

// Later blocks move down by one. Inserts refer to blocks by number, so the caller has to run
// RenumberAfterDeletion over its element lists; nothing here does that.
void TSGBlocks::DeleteBlock(int number) {
    if (number < 0 || number >= Count()) RaiseSGError("Block number out of bounds");
    items_.erase(items_.begin() + number);
}

// The 10 by 10 square has the same box that BlockExtent falls back on, so an insert keeps its size
// whether it finds this block or none.
void TSGBlocks::EnsureDefault() {
    if (Count() > 0) return;
    auto b = std::make_unique<TSGBlock>(this);
    auto r = std::make_unique<TSGRectangle>(TSGPoint{0, 0}, TSGPoint{10, 10});
    r->Pen.Style = 1;
    r->Pen.Color = 0;
    b->AddElement(std::move(r));
    AddBlock(std::move(b));
}

void TSGBlocks::ReadFromStream(ByteReader& r) {
    // The header is two 16-bit values and a 32-bit count, 8 bytes in all.
    if (r.Left() < 8) RaiseSGError("Invalid blocks file");
    if (r.I16() != kBlockFileMagic) RaiseSGError("Invalid blocks file");
    if (r.I16() != kBlockFileVersion) RaiseSGError("Invalid blocks version");
    std::int32_t n;
    std::vector<std::unique_ptr<TSGBlock>> read;
    try {
        // A block record takes at least 10 bytes.
        n = r.Count(10);
        read.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            // Without an owner, the UpdateExtent calls made while reading cannot raise OnChange
            // for a half-read collection.
            auto b = std::make_unique<TSGBlock>(nullptr);
            b->ReadFromStream(r);
            read.push_back(std::move(b));
        }
    } catch (const SGError&) {
        RaiseSGError("Invalid blocks file");
    }
    // Reached only after the whole stream was read, so a bad file leaves the old blocks in place.
    // Pointers to the old blocks end here. A stream with zero blocks is accepted and gets the
    // default one.
    items_ = std::move(read);
    for (auto& b : items_) b->Owner = this;
    EnsureDefault();
    if (OnChange) OnChange(*this);
}

void TSGBlocks::WriteToStream(ByteWriter& w) const {
    w.I16(kBlockFileMagic);
    w.I16(kBlockFileVersion);
    w.I32(Count());
    for (const auto& b : items_) b->WriteToStream(w);
}

// False means there was no name or the file could not be read; malformed contents raise an error
// instead.
bool TSGBlocks::LoadFromFile() {
    if (FileName.empty()) return false;
    const std::optional<std::string> bytes = fs::readFile(FileName);
    if (!bytes) return false;
    ByteReader r(*bytes);
    ReadFromStream(r);
    return true;
}

void TSGBlocks::SaveToFile(const std::string& fileName) {
    ByteWriter w;
    WriteToStream(w);
    fs::writeFileAtomic(fileName, w.Data());
    // Set after the write, so an exception from it leaves the previous name.
    FileName = fileName;
}

TSGBlocks& SGBlocks() {
    static TSGBlocks blocks("Blocks", "Blocks.sgb");
    return blocks;
}

TSGBlocks& SGLineCaps() {
    static TSGBlocks caps("Linecaps", "Linecaps.sgl");
    return caps;
}

// Each file is tried on its own, so an error in one does not stop the other. A file that cannot be
// read adds no message, and its collection stays as it was.
std::vector<std::string> LoadProgramBlockFiles() {
    std::vector<std::string> errors;
    for (TSGBlocks* b : {&SGBlocks(), &SGLineCaps()}) {
        const std::string name = b == &SGBlocks() ? "Blocks.sgb" : "Linecaps.sgl";
        b->FileName = ProgramFile(name);
        try {
            b->LoadFromFile();
        } catch (const std::exception& e) {
            errors.push_back(name + ": " + e.what());
        }
    }
    return errors;
}

namespace {
// Not owned; null stands for the SGBlocks collection.
TSGBlocks* activeBlocks = nullptr;
}

// Looks inside groups at any depth but not inside the blocks that inserts point to. To find uses
// within blocks, the caller has to pass their element lists as well.
bool ListUsesBlock(const TSGElementList& list, int number) {
    for (int i = 0; i < list.Count(); ++i) {
        const TSGElement* e = list.Get(i);
        if (const auto* b = dynamic_cast<const TSGBlockInsert*>(e); b && b->BlockNumber == number) return true;
        if (const auto* g = dynamic_cast<const TSGGroupElement*>(e); g && ListUsesBlock(g->Elements, number)) return true;
    }
    return false;
}

// Run once per deletion. After block 2 goes, an insert of 5 becomes 4 and an insert of 1 stays. An
// insert of 2 itself is left alone and would then show the block that moved into its place;
// ListUsesBlock finds such inserts beforehand.
void RenumberAfterDeletion(TSGElementList& list, int number) {
    for (int i = 0; i < list.Count(); ++i) {
        TSGElement* e = list.Get(i);
        if (auto* b = dynamic_cast<TSGBlockInsert*>(e); b && b->BlockNumber > number) --b->BlockNumber;
        if (auto* g = dynamic_cast<TSGGroupElement*>(e)) RenumberAfterDeletion(g->Elements, number);
    }
}

TSGBlocks& ActiveBlocks() { return activeBlocks ? *activeBlocks : SGBlocks(); }

// Remembers the previous collection, so scopes can nest as long as they end in reverse order. `b`
// has to outlive the scope.
ActiveBlocksScope::ActiveBlocksScope(TSGBlocks& b) : old_(activeBlocks) { activeBlocks = &b; }
ActiveBlocksScope::~ActiveBlocksScope() { activeBlocks = old_; }

// ---------------------------------------------------------------- insertion

TSGBlockInsert::TSGBlockInsert(int capacity, bool growable) : TSGElement(capacity, growable) {}

TSGBlockInsert::TSGBlockInsert(int blockNumber, const TSGPoint& p, double angle, double scaleX, double scaleY)
    : TSGElement(1, false), BlockNumber(blockNumber), Angle(angle), ScaleX(scaleX), ScaleY(scaleY) {
    BeginUpdate();
    Points.Add(p);
    EndUpdate();
}

// Gives null for a number out of range instead of raising, so a drawing can be handled before its
// blocks are loaded.
TSGBlock* TSGBlockInsert::GetBlock() const {
    TSGBlocks& b = ActiveBlocks();
    if (BlockNumber < 0 || BlockNumber >= b.Count()) return nullptr;
    return &b.GetBlock(BlockNumber);
}

// A scale is not a point, so Extent has to be refreshed explicitly; writing the field directly
// would leave it stale.
void TSGBlockInsert::SetScaleX(double x) {
    ScaleX = x;
    PointsChanged(nullptr);
}
void TSGBlockInsert::SetScaleY(double y) {
    ScaleY = y;
    PointsChanged(nullptr);
}

TSGRect TSGBlockInsert::BlockExtent() const {
    if (const TSGBlock* b = GetBlock(); b && b->ElementCount() > 0) return b->Extent;
    return TSGRect{0, 0, 10, 10};  // the default block's
}

// The block's box scaled about its centre, with that centre moved to the insertion point and Angle
// left out. A box of 0,0 to 10,10 with scales 2 and 3 at (100,50) becomes 90,35 to 110,65.
TSGRect TSGBlockInsert::ScaledExtent() const {
    const TSGRect e = BlockExtent();
    const TSGPoint c{(e.X1 + e.X2) / 2, (e.Y1 + e.Y2) / 2};
    const TSGPoint p = Points.Count() > 0 ? Points[0] : TSGPoint{};
    return TransformSGRect(e, BuildTransformMatrix(c, ScaleX, ScaleY, 0, p.X - c.X, p.Y - c.Y));
}

TSGMatrix TSGBlockInsert::InsertionMatrix() const {
    const TSGRect e = BlockExtent();
    const TSGPoint c{(e.X1 + e.X2) / 2, (e.Y1 + e.Y2) / 2};
    const TSGPoint p = Points.Count() > 0 ? Points[0] : TSGPoint{};
    return BuildTransformMatrix(c, ScaleX, ScaleY, Angle, p.X - c.X, p.Y - c.Y);
}

// Rotation about the scaled box's centre is applied before the element's own transform, the same
// order as in Draw.
void TSGBlockInsert::PointsChanged(const TSGGraphicsTransformer*) {
    if (Points.Count() == 0) {
        Extent = EmptyExtent();
        return;
    }
    const TSGRect s = ScaledExtent();
    TSGMatrix m = GetTransform();
    if (Angle != 0) m = MultiplyMatrix(m, RotationMatrix(TSGPoint{(s.X1 + s.X2) / 2, (s.Y1 + s.Y2) / 2}, Angle));
    Extent = NormalizeSGRect(TransformSGRect(s, m));
}

void TSGBlockInsert::Draw(const DrawTarget& dt, std::uint8_t mode) {
    TSGBlock* b = GetBlock();
    // The insertion matrix acts first, placing the block in the drawing; the element's pending
    // transform then acts on the placed result.
    TSGMatrix m = MultiplyMatrix(GetTransform(), InsertionMatrix());
    if (!b) {
        // A number the collection does not hold: a crossed box in the
        // default block's place, the number kept for when the blocks arrive.
        TSGPolyLine mark(6, true);
        mark.BeginUpdate();
        // Five points trace the outline back to its start; the sixth adds the diagonal from (0,0)
        // to (10,10).
        for (const TSGPoint& p : {TSGPoint{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 10}})
            mark.Points.Add(p);
        mark.EndUpdate();
        mark.Pen.Style = 3;
        mark.Pen.Color = 0x0000FF;
        mark.SetTransform(m);
        mark.Draw(dt, mode);
        return;
    }
    if (b->ElementCount() == 0) return;
    if (RectIsVisible(TransformSGRect(b->Extent, m), dt.view, SGPreferences().MinDrawLimit)) b->DrawBlock(dt, mode, m);
}

// The order is a contract with MoveControlPoint: 0, 2, 4 and 6 are corners, each odd index up to 7
// is the middle of the side after that corner, 8 is the rotation centre and 9 the rotation handle.
// For an unturned box 0,0 to 20,10, point 1 is (10,0) and point 3 is (20,5). The element's pending
// transform is not included.
TSGPointsList TSGBlockInsert::GetControlPoints(const TSGGraphicsTransformer* t) const {
    TSGPointsList l(10);
    if (Points.Count() == 0) return l;
    const TSGRect s = NormalizeSGRect(ScaledExtent());
    const TSGPoint mid{(s.X1 + s.X2) / 2, (s.Y1 + s.Y2) / 2};
    const TSGMatrix rot = RotationMatrix(mid, Angle);
    const TSGPoint c[4] = {TransformSGPoint({s.X1, s.Y1}, rot), TransformSGPoint({s.X2, s.Y1}, rot),
                           TransformSGPoint({s.X2, s.Y2}, rot), TransformSGPoint({s.X1, s.Y2}, rot)};
    for (int i = 0; i < 4; ++i) {
        l.Add(c[i]);
        l.Add(TSGPoint{(c[i].X + c[(i + 1) % 4].X) / 2, (c[i].Y + c[(i + 1) % 4].Y) / 2});
    }
    const TSGPoint& rc = SGPreferences().RotationCentre;
    const TSGPoint centre = IsUnsetPoint(rc) ? mid : rc;
    l.Add(centre);
    // Without a transformer the handle sits two thirds of the way to the right edge: centre 10 and
    // edge 40 give 30. It is then turned by Angle, so it shows the current direction.
    const TSGPoint h = t ? TSGPoint{centre.X + t->PixelsToWorldX(t->ScreenWidth / 2), centre.Y}
                         : TSGPoint{centre.X + (s.X2 - centre.X) * 2 / 3, centre.Y};
    l.Add(TransformSGPoint(h, RotationMatrix(centre, Angle)));
    return l;
}

// Tests against Extent alone, edges included, so a click on a blank part of the box also counts.
// `d` is written only on a hit.
int TSGBlockInsert::HitTest(const TSGPoint& p, double& d, bool, bool, double) const {
    if (p.X >= Extent.X1 && p.X <= Extent.X2 && p.Y >= Extent.Y1 && p.Y <= Extent.Y2) {
        d = 0;
        return kHitInside;
    }
    return kHitNothing;
}

// Moves the four corners first, then derives angle, scales and insertion point back from them.
// With a 10 by 10 block and corners (0,0), (20,0), (20,30), (0,30), the result is angle 0, scales
// 2 and 3, and the point (10,15).
void TSGBlockInsert::MoveControlPoint(int k, const TSGPoint& q, const TSGGraphicsTransformer* t) {
    if (Points.Count() == 0 || k < 0 || k > 9) return;
    const TSGPointsList cps = GetControlPoints(t);
    TSGPoint w[4] = {cps[0], cps[2], cps[4], cps[6]};
    if (k <= 7) {
        MoveRectangleHandle(w, k, q);
    } else {
        const TSGPoint c = cps[8];
        // Handle 9 turns the corners by the difference between the old and new handle directions,
        // so grabbing it without moving changes nothing.
        const TSGMatrix m = k == 8 ? TranslationMatrix(q.X - c.X, q.Y - c.Y)
                                   : RotationMatrix(c, SegmentAngle(c, q) - SegmentAngle(c, cps[9]));
        for (TSGPoint& p : w) p = TransformSGPoint(p, m);
    }
    const TSGRect e = BlockExtent();
    Angle = SegmentAngle(w[0], w[1]);
    TSGRect box{w[0].X, w[0].Y, w[0].X, w[0].Y};
    // The bounding box of a turned rectangle shares its centre, so this finds the insertion point
    // at any angle.
    for (const TSGPoint& p : w) box = UnionSGRect(box, TSGRect{p.X, p.Y, p.X, p.Y});
    const double bw = std::fabs(e.X2 - e.X1), bh = std::fabs(e.Y2 - e.Y1);
    // A block with no width or height, such as a single straight line, keeps its old scale on that
    // axis, which avoids dividing by zero.
    if (bw > 0) ScaleX = Distance(w[0], w[1]) / bw;
    if (bh > 0) ScaleY = Distance(w[0], w[3]) / bh;
    BeginUpdate();
    Points.SetPoint(0, TSGPoint{(box.X1 + box.X2) / 2, (box.Y1 + box.Y2) / 2});
    EndUpdate();
}

// Folds the pending transform into point, angle and scales by following three points: the centre,
// the middle of one side and the middle of the next. For a 10 by 10 block at (0,0) with scale 1, a
// transform that doubles sizes takes (5,0) to (10,0), so ScaleX becomes 2 * 10 / 10 = 2. These
// values describe a turned rectangle, so a skew cannot be carried over exactly.
void TSGBlockInsert::ApplyTransform() {
    if (!HasTransform()) return;
    const TSGBlock* b = GetBlock();
    const TSGRect e = BlockExtent();
    const double w = e.X2 - e.X1, h = e.Y2 - e.Y1;
    if (b && b->ElementCount() > 0 && w > 0 && h > 0 && Points.Count() > 0) {
        const TSGMatrix m = GetTransform();
        TSGPoint a = Points[0];
        TSGPoint bp{a.X + w * ScaleX / 2, a.Y};
        TSGPoint d{a.X, a.Y + h * ScaleY / 2};
        if (Angle != 0) {
            bp = TransformSGPoint(bp, RotationMatrix(a, Angle));
            d = TransformSGPoint(d, RotationMatrix(a, Angle));
        }
        a = TransformSGPoint(a, m);
        bp = TransformSGPoint(bp, m);
        d = TransformSGPoint(d, m);
        Angle = SegmentAngle(a, bp);
        ScaleX = 2 * Distance(a, bp) / w;
        ScaleY = 2 * Distance(a, d) / h;
        Points.Updating = true;
        Points.SetPoint(0, a);
        Points.Updating = false;
    }
    // Dropped before the extent is recomputed, since the values above already contain it and it
    // would otherwise count twice.
    Transform.reset();
    PointsChanged(nullptr);
}

// The number is not checked here, because GetBlock copes with unknown ones. PointsChanged comes
// last as it needs the scales and angle, and it uses the collection active at load time.
void TSGBlockInsert::LoadFromStream(ByteReader& r) {
    ReadBase(r);
    BlockNumber = r.I32();
    Angle = r.Double();
    ScaleX = r.Double();
    ScaleY = r.Double();
    Points.CanGrow = false;
    BindPoints();
    PointsChanged(nullptr);
}

void TSGBlockInsert::SaveToStream(ByteWriter& w) const {
    WriteBase(w);
    w.I32(BlockNumber);
    w.Double(Angle);
    w.Double(ScaleX);
    w.Double(ScaleY);
}

// ---------------------------------------------------------------- caps

TSGBlockInsert MakeCapInsertion(const TSGBlock& b, int number, const TSGPoint& p, double angle, double capSize) {
    // Stretches the block to capSize on both axes: 20 by 10 with capSize 5 gives scales 0.25 and
    // 0.5. Width and height must not be zero, which DrawLineCap checks first.
    return TSGBlockInsert(number, p, angle, capSize / b.Width(), capSize / b.Height());
}

void DrawLineCap(const DrawTarget& dt, std::uint8_t mode, int number, const TSGPoint& p, double angle,
                 double capSize, const TSGPen& linePen, const TSGMatrix& lineTransform) {
    TSGBlocks& caps = SGLineCaps();
    if (number < 0 || number >= caps.Count()) return;
    TSGBlock& b = caps.GetBlock(number);
    if (b.ElementCount() == 0 || b.Width() <= 0 || b.Height() <= 0) return;
    TSGBlockInsert insert = MakeCapInsertion(b, number, p, angle, capSize);
    insert.SetTransform(lineTransform);
    // Has to be in force when the insert draws, or its number would be looked up among the
    // drawing's ordinary blocks.
    ActiveBlocksScope scope(caps);
    struct Saved {
        TSGElement* e;
        std::optional<TSGPen> pen;
        std::optional<TSGBrush> brush;
    };
    std::vector<Saved> saved;
    // Either flag makes the cap take on the line's look. The elements belong to the shared cap
    // block, so their own pens and brushes are copied first.
    const bool restyle = b.LineStyleFlag1 || b.LineStyleFlag2;
    if (restyle) {
        for (int i = 0; i < b.ElementCount(); ++i) {
            TSGElement* e = b.GetElement(i);
            Saved s{e, {}, {}};
            if (TSGPen* pen = e->GetPen()) {
                s.pen = *pen;
                pen->Assign(linePen);
            }
            if (TSGBrush* brush = e->GetBrush()) {
                s.brush.emplace(*brush);
                brush->Color = linePen.Color;
                brush->Style = static_cast<std::uint8_t>(linePen.Style);
            }
            saved.push_back(std::move(s));
        }
    }
    // Puts the styles back even if Draw throws. Declared after `saved`, it is destroyed before it
    // and still finds the copies.
    struct Restore {
        std::vector<Saved>& saved;
        ~Restore() {
            for (Saved& s : saved) {
                if (s.pen) s.e->GetPen()->Assign(*s.pen);
                if (s.brush) s.e->GetBrush()->Assign(*s.brush);
            }
        }
    } restore{saved};
    insert.Draw(dt, mode);
}

// Both angles point outward along the end segments: for a line from (0,0) to (10,0) the start cap
// faces left and the end cap right. A negative number means no cap; with a cap set, the element
// needs at least two points.
void TSGOpenedElement::DrawCaps(const DrawTarget& dt, std::uint8_t mode) {
    const int n = Points.Count();
    if (StartCap >= 0) DrawLineCap(dt, mode, StartCap, Points[0], SegmentAngle(Points[1], Points[0]), CapSize, Pen, GetTransform());
    if (EndCap >= 0)
        DrawLineCap(dt, mode, EndCap, Points[n - 1], SegmentAngle(Points[n - 2], Points[n - 1]), CapSize, Pen,
                    GetTransform());
}

}  // namespace kavro::rdraw
