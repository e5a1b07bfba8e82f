#pragma once
// A QApplication for the whole test run of a test that makes widgets. Include
// in exactly one source file of a test executable.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace kavro::testing {

class QtWidgetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] inline ::testing::Environment* const qtWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtWidgetsEnvironment);

}  // namespace kavro::testing
