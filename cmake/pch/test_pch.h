// Precompiled for every test executable: GoogleTest, GoogleMock and the
// standard headers. Qt stays out: most test files need little of it, and a
// precompiled header with its widgets costs each file more to load than it saves.
#pragma once
#include "std_headers.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
