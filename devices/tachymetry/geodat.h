#pragma once
// The Geodat 126 and 124 memories: label records (see geodimeter.h).
#include "devices/tachymetry/geodimeter.h"

namespace kavro::transfer {

// One label a line; a transverse offset (73) brings a target beside the
// sight onto it (zenith angles only).
class Geodat126Reader : public LabelReader {
public:
    Geodat126Reader(TaskWriter& writer, AngleUnit angles) : LabelReader(writer, angles, LabelForm::Geodat126) {}
};

// Several "label=value" words a line; "9=" is a slope distance, "8=" a
// zenith angle.
class Geodat124Reader : public LabelReader {
public:
    Geodat124Reader(TaskWriter& writer, AngleUnit angles) : LabelReader(writer, angles, LabelForm::Geodat124) {}
};

}  // namespace kavro::transfer
