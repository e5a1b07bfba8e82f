#pragma once
// A QGuiApplication for the whole test run (fonts and text need one). Include
// in exactly one source file of a test executable.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace kavro::testing {

class QtGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] inline ::testing::Environment* const qtGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtGuiEnvironment);

}  // namespace kavro::testing
