#pragma once
// Symbol blocks and line-end caps: named groups of elements kept in block
// files, placed in drawings by block insertions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rastereditor/drawing/elements.h"

namespace kavro::rdraw {

class TSGBlocks;

class TSGBlock {
public:
    explicit TSGBlock(TSGBlocks* owner = nullptr);
    std::string Name;
    TSGElementList Elements;
    TSGBlocks* Owner = nullptr;
    TSGRect Extent = EmptyExtent();
    TSGPoint Centre{0, 0};
    bool LineStyleFlag1 = true;
    bool LineStyleFlag2 = true;

    void ReadFromStream(ByteReader& r);
    void WriteToStream(ByteWriter& w) const;
    void Clear(bool silent);
    int ElementCount() const { return Elements.Count(); }
    TSGElement* GetElement(int index) const;
    int AddElement(std::unique_ptr<TSGElement> e);
    void SetName(std::string_view s);
    void UpdateExtent();
    void DrawBlock(const DrawTarget& target, std::uint8_t mode, const TSGMatrix& m);
    double Width() const { return Extent.X2 - Extent.X1; }
    double Height() const { return Extent.Y2 - Extent.Y1; }
};

inline constexpr std::int16_t kBlockFileMagic = 8544;
inline constexpr std::int16_t kBlockFileVersion = 100;

class TSGBlocks {
public:
    TSGBlocks(std::string caption = {}, std::string fileName = {});
    std::string Caption;
    std::string FileName;
    std::function<void(TSGBlocks&)> OnChange;

    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TSGBlock& GetBlock(int number) const;
    int AddBlock(std::unique_ptr<TSGBlock> b);
    void DeleteBlock(int number);
    // Checks magic and version and reads every block before anything is
    // replaced: a refused stream leaves the blocks as they were.
    void ReadFromStream(ByteReader& r);
    void WriteToStream(ByteWriter& w) const;
    // Reads FileName when it names an existing file; false otherwise.
    bool LoadFromFile();
    // Writes through a temporary file, then FileName := fileName.
    void SaveToFile(const std::string& fileName);
    void EnsureDefault();

private:
    std::vector<std::unique_ptr<TSGBlock>> items_;
};

// The program's two collections.
TSGBlocks& SGBlocks();
TSGBlocks& SGLineCaps();
// Reads "Blocks.sgb" and "Linecaps.sgl" from the program folder at start.
// A file that cannot be read leaves its collection with the default block;
// the messages of those that failed are returned.
std::vector<std::string> LoadProgramBlockFiles();

class TSGBlockInsert : public TSGElement {
public:
    TSGBlockInsert(int capacity, bool growable);
    TSGBlockInsert(int blockNumber, const TSGPoint& p, double angle, double scaleX, double scaleY);
    std::int32_t BlockNumber = 0;
    double Angle = 0;
    double ScaleX = 1;
    double ScaleY = 1;

    std::uint8_t ElementType() const override { return kTypeBlockInsert; }
    // The block drawn, or null when the number names none of the current
    // collection (the number itself is kept).
    TSGBlock* GetBlock() const;
    void SetScaleX(double x);
    void SetScaleY(double y);
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override { return index == 8 ? 2 : index == 9 ? 3 : 1; }
    int HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside, double tol) const override;
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void ApplyTransform() override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;

    // Extent and centre used when the block is missing: the default block's.
    TSGRect BlockExtent() const;
    TSGRect ScaledExtent() const;
    TSGMatrix InsertionMatrix() const;
};

// An insertion of block `number` in the list, groups searched too.
bool ListUsesBlock(const TSGElementList& list, int number);
// Block `number` is gone: insertions of the blocks after it step down by
// one, groups included.
void RenumberAfterDeletion(TSGElementList& list, int number);

// The collection block insertions look their blocks up in: SGBlocks, or
// SGLineCaps while caps are drawn.
TSGBlocks& ActiveBlocks();
class ActiveBlocksScope {
public:
    explicit ActiveBlocksScope(TSGBlocks& b);
    ~ActiveBlocksScope();
    ActiveBlocksScope(const ActiveBlocksScope&) = delete;
    ActiveBlocksScope& operator=(const ActiveBlocksScope&) = delete;

private:
    TSGBlocks* old_;
};

// The insertion that draws cap block b at p along `angle`: b scaled to
// capSize across and along.
TSGBlockInsert MakeCapInsertion(const TSGBlock& b, int number, const TSGPoint& p, double angle, double capSize);
// Draws cap `number` of SGLineCaps at p pointing along `angle`, taking the
// line's pen when the cap's style flags ask for it. Caps are 0 .. Count - 1.
void DrawLineCap(const DrawTarget& target, std::uint8_t mode, int number, const TSGPoint& p, double angle,
                 double capSize, const TSGPen& linePen, const TSGMatrix& lineTransform);

}  // namespace kavro::rdraw
