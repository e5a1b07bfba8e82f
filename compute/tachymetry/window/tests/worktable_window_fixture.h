#pragma once
// A calculation window on the point store's work table "T1", made and shown
// once the store is set up, with the program's settings file removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "compute/basic/calcframe.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "settings/paths.h"

template <class Window>
class WorkTableWindowTest : public pointstore_test::PointStoreFixture {
protected:
    WorkTableWindowTest(int width, int height) : width_(width), height_(height) {}

    void SetUp() override {
        PointStoreFixture::SetUp();
        fillStore();
        std::filesystem::remove(ProgramBinFile("init.INI"));
        window_ = make();
    }
    void TearDown() override {
        window_.reset();
        PointStoreFixture::TearDown();
    }
    // Points stored before the window is made.
    virtual void fillStore() {}
    virtual kavro::calc::CalcEnvironment environment() {
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.Options.WorkTableName = "T1";
        env.ProjectsDir = ProjectsDir;
        env.Tables = &list();
        return env;
    }
    std::unique_ptr<Window> make() {
        auto w = std::make_unique<Window>(environment());
        w->resize(width_, height_);
        w->show();
        return w;
    }

    std::unique_ptr<Window> window_;

private:
    int width_, height_;
};
