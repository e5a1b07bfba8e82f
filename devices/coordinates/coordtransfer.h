#pragma once
// The coordinate transfer dialog without its widgets: the two device lists
// and their remembered positions, the port, the points prepared for a send
// and the points received stored into the table.
#include <cstddef>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "devices/coordinates/linerecords.h"
#include "devices/coordinates/pointreaders.h"
#include "devices/coordinates/senders.h"
#include "devices/serial/serialport.h"

class Ttabele;

namespace kavro::coordinates {

// The items of the send list ("PC -> Rejestrator") and of the receive list
// ("Rejestrator -> PC"), in the order of SendDevice and ReceiveDevice.
const std::vector<std::string>& SendDeviceNames();
const std::vector<std::string>& ReceiveDeviceNames();

// transm2.cfg: two bytes, the send and the receive list's position; 255 (or
// a position past its list) is no selection (-1). A missing or short file
// gives position 0.
struct TransferListChoice {
    int Send = 0;
    int Receive = 0;
};
TransferListChoice ReadTransferListChoice(const std::string& path);
bool WriteTransferListChoice(const std::string& path, const TransferListChoice& choice);

// What the transfers take from the options.
struct TransferInputs {
    std::string PortName = "COM2";  // "COMn" or a device path
    std::string Baud = "9600";
    int DelayTenths = 10;
    RecordOptions Records;
    PointStoreHooks Hooks;  // the map side of the points received
};

// The marked points walked as the device takes them and its plan.
struct PreparedSend {
    std::vector<PreparedPoint> Points;
    SendPlan Plan;
};
PreparedSend PrepareSend(Ttabele& table, SendDevice device, const TransferInputs& inputs,
                         const std::string& jobName = {});
// The refused points, one "number: reason" line each (at most 20, then the count).
std::string RefusedList(const std::vector<RefusedPoint>& refused);

// The instrument's settings and the user's instructions, by line of the
// dialog's text box (empty lines between).
std::vector<std::string> SendInstructions(SendDevice device, const std::string& baud);
std::vector<std::string> ReceiveInstructions(ReceiveDevice device, const std::string& baud);

// Opens the port of the options with the device's settings; the port and
// the error when it does not open.
bool OpenTransferPort(kavro::devices::SerialPort& port, kavro::devices::PortSettings settings,
                      const std::string& portName, std::string& error);

// The Geodimeter label file: an existing file is kept under its name with
// the last character replaced by "~". The error, empty when written.
std::string WriteGeodimeterFile(const std::string& path, const DeviceRecords& records);
// The SDR file written for the collector's program, then the program started
// with the file's path as its one argument (no shell). The error, or empty.
std::string WriteSdrFile(const std::string& path, const DeviceRecords& records);
std::string StartCollectorProgram(const std::string& program, const std::string& sdrPath);

// The file copy a send leaves beside the port (Elta R: eltar.txt, DiNi:
// dini, Sokkia over the port: set5f.sdr) for the `sent` records that went
// out; `complete` when the transfer ran to its end. The error, or empty
// (also for a device without a copy).
std::string WriteSendCopy(SendDevice device, const PreparedSend& prepared, std::size_t sent, bool complete,
                          const std::string& binFolder);

// The points received stored in one batch (the user's stop ends it). The
// count passed to the store.
std::size_t StoreReceivedPoints(const std::vector<PointRecord>& points, Ttabele& table, const PointStoreHooks& hooks);

}  // namespace kavro::coordinates
