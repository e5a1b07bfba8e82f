#pragma once
// Installs the layer data sets where the layer operations look for them: a
// layer made a parcel, land-use or building layer gets its set, a code put on
// a layer tops up the layer's point set, and a deleted layer's set is no
// longer shown. Called once at start-up.
namespace kavro::datasets {

void InstallDataSetHooks();

}  // namespace kavro::datasets
