// Scene files on disk: a save that fails keeps the old file, and a load reads
// only regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "compute/terrain/view3d/scene.h"
#include "compute/terrain/view3d/scenefile.h"

using namespace kavro::terrain::view3d;

namespace {

// The third corner lies 1 above the others, so the model is not flat. Scenes of different h must
// encode to different bytes, which is how the save test tells the old file from the new.
Scene3D triangleScene(double h) {
    TModelRec m;
    m.Vertices = {{0, 0, h, 0}, {10, 0, h, 0}, {0, 10, h + 1, 0}};
    ModelFace f;
    f.V = {0, 1, 2, 0};
    f.Count = 3;
    f.Color = 0x00FF00;
    m.Faces.push_back(f);
    Scene3D s;
    s.AddFrame(m);
    s.FitToCube();
    return s;
}

// A file that cannot be opened reads as an empty string, so callers check for that before
// comparing contents.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SceneFileDiskTest, SaveReplacesTheFileWholeOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder of its own lets the test change its permissions and count its entries.
    const std::string folder = dir.path().toStdString() + "/modele";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/teren.3mf";
    std::string error;
    ASSERT_TRUE(SaveSceneFile(triangleScene(0), path, error)) << error;
    const std::string first = read(path);
    ASSERT_FALSE(first.empty());
    Scene3D back;
    ASSERT_TRUE(LoadSceneFile(path, back, error)) << error;
    EXPECT_EQ(EncodeSceneFile(back), std::vector<std::uint8_t>(first.begin(), first.end()));

    // A folder that takes no new file: the save fails and the old file stays whole.
    if (::geteuid() != 0) {
        // Root is left out because permission bits do not stop it. The folder refuses new entries
        // while teren.3mf itself stays writable, so a save that wrote straight into the old file
        // would succeed here. The mode is put back afterwards, or the next save would fail too.
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        EXPECT_FALSE(SaveSceneFile(triangleScene(5), path, error));
        EXPECT_NE(error.find("Nie można zapisać pliku"), std::string::npos);
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(read(path), first);
    }
    ASSERT_TRUE(SaveSceneFile(triangleScene(5), path, error)) << error;
    EXPECT_NE(read(path), first);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file left beside it";
}

TEST(SceneFileDiskTest, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string zero = folder + "/zero.3mf";
    // The link leads to a device that never reaches an end, so reading it until end of file would
    // not finish.
    std::filesystem::create_symlink("/dev/zero", zero);
    Scene3D scene = triangleScene(0);
    // The encoded bytes serve to compare the whole scene before and after the refused loads.
    const std::vector<std::uint8_t> kept = EncodeSceneFile(scene);
    std::string error;
    for (const std::string& path : {zero, folder, folder + "/none.3mf"}) {
        // Cleared each time, so that a message from the previous path cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(LoadSceneFile(path, scene, error)) << path;
        EXPECT_NE(error.find("Nie można otworzyć pliku"), std::string::npos) << path;
    }
    EXPECT_EQ(EncodeSceneFile(scene), kept) << "the scene is left as it was";
}
