#pragma once
// The one source of the defaults of the option structs that code below the
// shell takes: a field copied from the options record defaults to the
// record's own default.
#include "settings/options.h"

namespace kavro::options {

// The record as it stands before any file is read.
const Topcja& DefaultOptions();

}  // namespace kavro::options
