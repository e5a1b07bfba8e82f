// The layer operations with the data sets installed.
#include "core/datasets/datasethooks.h"

#include <gtest/gtest.h>

#include "core/edits/layeredits.h"
#include "core/edits/layerhooks.h"
#include "datasets_fixture.h"

namespace datasets_test {
namespace {

class DataSetHooksTest : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        saved_ = kavro::layers::DataSetHooksInForce();
        kavro::datasets::InstallDataSetHooks();
    }
    void TearDown() override {
        kavro::layers::DataSetHooksInForce() = saved_;
        DataSetFixture::TearDown();
    }
    kavro::layers::DataSetHooks saved_;
};

class CountingFrame final : public kavro::datasets::DataSetFrameView {
public:
    CountingFrame(const Ttabele* t, int nr, int& freed) : t_(t), nr_(nr), freed_(freed) {}
    const Ttabele* Table() const override { return t_; }
    std::int32_t LayerNumber() const override { return nr_; }
    void Free() override { ++freed_; }

private:
    const Ttabele* t_;
    int nr_;
    int& freed_;
};

TEST_F(DataSetHooksTest, LayerOperationsKeepTheSets) {
    // A code put on a layer with a point set tops the set up.
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    const std::int32_t pgr = t().FindCodeId("PGR");
    addPoints(pointFile(), {{"90", 1, 1, pgr, 0, 0}});
    ASSERT_TRUE(AssignCodeToLayer(t(), pgr, "Warstwa 5"));
    EXPECT_EQ(column(setFile(5), "Numer").back(), Value("90"));
    EXPECT_EQ(column(setFile(5), "Id_o").size(), 7u);

    // A new building layer gets the building set.
    std::int32_t nr = 0;
    ASSERT_TRUE(MakeOrdinaryLayer(t(), "Warstwa 3"));
    ASSERT_TRUE(AddLayer(t(), "Budynki", 0, 257, nr));
    ASSERT_TRUE(MakeBuildingLayer(t(), "Budynki"));
    EXPECT_EQ(layer(nr), (LayerState{true, false, "Numer_budynku", ""}));
    EXPECT_EQ(fieldNames(setFile(nr))[2], "Numer_budynku");

    // Deleting the layer whose set is shown frees the frame; its file stays.
    int freed = 0;
    CountingFrame frame(&t(), 5, freed);
    DataSetFrame = &frame;
    ASSERT_TRUE(DeleteLayer(t(), "Warstwa 5"));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(DataSetFrame, nullptr);
    EXPECT_TRUE(kavro::db::tableExists(setFile(5)));
    for (const std::string& m : messages()) ADD_FAILURE() << m;
    expectConsistent();
}

}  // namespace
}  // namespace datasets_test
