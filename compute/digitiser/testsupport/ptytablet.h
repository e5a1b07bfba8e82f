#pragma once
// A tablet on the far side of a pseudo-terminal pair: devices/serial's peer,
// under the names the digitiser's tests use.
#include "devices/serial/testsupport/ptypeer.h"

namespace kavro::digitiser::testsupport {

using devices::testsupport::Packet;
using devices::testsupport::ProcessUntil;
using devices::testsupport::ReadSession;
using PtyTablet = devices::testsupport::PtyPeer;

}  // namespace kavro::digitiser::testsupport
