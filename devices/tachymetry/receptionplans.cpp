/*
 * Chooses, for one kind of instrument, the serial port settings with their memo text and the
 * object that receives the data. PlanOf() and MakeReception() are two switches over the same
 * enumeration and share no state, so a new kind needs a case in both or it ends up with the
 * defaults. The engines differ mainly in how the end is recognised: a control character, a
 * printable mark, a piece of text, or only the user. GeodatReception is the one engine defined
 * here, adding an opening request and a closing reply to the end-mark reception.
 */
#include "devices/tachymetry/receptionplans.h"

#include "devices/serial/kernreception.h"
#include "devices/serial/organiser.h"
#include "devices/serial/recpolls.h"

namespace kavro::transfer {

namespace {

// Sets the four line parameters only. Flow control, RTS and the device keep the defaults of
// PortSettings, and a case that needs something else changes it afterwards.
devices::PortSettings port(int baud, devices::PortParity parity, int dataBits, int stopBits) {
    devices::PortSettings s;
    s.baud = baud;
    s.parity = parity;
    s.dataBits = dataBits;
    s.stopBits = stopBits;
    return s;
}

}  // namespace

// The ">" ends the data in both modes; endAtB adds "B" at the tail as a second end. kClose is both
// that end text and the reply, so changing it changes both.
GeodatReception::GeodatReception(bool endAtB) : EndMarkReception('>', Where::Anywhere) {
    if (endAtB) EndAtText(kClose, TextEnd::Tail);
}

std::string GeodatReception::Feed(std::string_view bytes, double now) {
    // The base class must see the bytes first, because Done() is asked right after. Its return
    // value is not passed on.
    EndMarkReception::Feed(bytes, now);
    // The reply goes out once: the call that completes the reception returns "B", and later calls
    // return an empty string because closed_ is set.
    if (!Done() || closed_) return {};
    closed_ = true;
    return kClose;
}

// The memo entries carry their own line index, since some memos start at 1 and one leaves a gap;
// place them by that index, not by their position in the vector. Neither switch has a default
// label, which lets a compiler warn about an enumerator without a case.
ReceptionPlan PlanOf(TachyReception kind) {
    using devices::PortParity;
    ReceptionPlan p;
    switch (kind) {
        // The memo repeats the port parameters for the user to set on the instrument, so both must
        // change together: 19200 stands in port(), in the first memo line and in the SET MODE 70
        // line.
        case TachyReception::LeicaGsi:
            p.port = port(19200, PortParity::Even, 7, 1);
            p.memo = {{1, "Parametry transmisji w rejestratorze: 19200, E, 7, 1"},
                      {2, "SET MODE 70 RUN 19200 RUN RUN"},
                      {3, "SET MODE 71 RUN 0 RUN RUN"},
                      {4, "SET MODE 72 RUN 1 RUN RUN"},
                      {5, "SET MODE 73 RUN 1 RUN RUN"}};
            break;
        // There is no memo here, so the plan consists of the port alone.
        case TachyReception::SokkiaSdr: p.port = port(9600, PortParity::None, 8, 1); break;
        case TachyReception::TopconAckNak:
            p.port = port(9600, PortParity::Even, 7, 1);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "PROTOCOL: ACK/NAK; CRLF = ON"},
                      {2, "BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1"}};
            break;
        case TachyReception::TopconOneWay:
        case TachyReception::SouthOneWay: {
            // The two kinds differ in speed only, and the flag picks both the baud rate and the
            // memo text so that they agree: 1200 in both for South, 9600 for Topcon. The braces
            // around the case are required, because later case labels may not jump over an
            // initialised variable.
            const bool south = kind == TachyReception::SouthOneWay;
            p.port = port(south ? 1200 : 9600, PortParity::Even, 7, 1);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "PROTOCOL: ONE WAY; CRLF = ON"},
                      {2, south ? "BAUD RATE: 1200, CHAR/PARITY: 7/EVEN, STOP BITS: 1"
                                : "BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1"}};
            break;
        }
        case TachyReception::TopconSss:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{1, "Transmisja z Topcon GTS. Parametry transmisji:"},
                      {2, "Baud Rate 9600, Parity None, Data 8, Stop 1"}};
            break;
        // The same SET MODE sequence as for LeicaGsi, but at 2400 and one memo line higher, at
        // indexes 0 to 4 instead of 1 to 5.
        case TachyReception::WildGre4:
            p.port = port(2400, PortParity::Even, 7, 1);
            p.memo = {{0, "Parametry transmisji w rejestratorze: 2400, E, 7, 1"},
                      {1, "SET MODE 70 RUN 2400 RUN RUN"},
                      {2, "SET MODE 71 RUN 0 RUN RUN"},
                      {3, "SET MODE 72 RUN 1 RUN RUN"},
                      {4, "SET MODE 73 RUN 1 RUN RUN"}};
            break;
        case TachyReception::PsionOrganiser:
            p.port = port(9600, PortParity::Odd, 7, 2);
            p.memo = {{2, "Wybierz opcje \"POLVIK -> Transmisje -> Tachimetria \" w Psion"}};
            break;
        case TachyReception::PsionWorkAbout:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{2, "Wybierz \"POLVIK -> Zbiory -> WorkAbout->PC->Tachimetria\" w Psion"}};
            break;
        case TachyReception::PolvikText: p.port = port(9600, PortParity::None, 8, 1); break;
        case TachyReception::EltaRecE:
            p.port = port(9600, PortParity::None, 8, 2);
            p.memo = {{0, "Menu->Interface: Format: REC E, Parzystość: bez, Prędkość: 9600"},
                      {1, "Protokół: XON/XOFF, Pozycja K: 14, N: 1, I: 20, T-O REJ ZAL: Nie"},
                      {2, "Wybierz: Menu, Transmisja, MEM->Komputer"}};
            break;
        case TachyReception::EltaC:
            // One stop bit, where the other Elta kinds have two; the memo says the same.
            // MakeReception() gives this kind the same engine as EltaRecE.
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{0, "Menu->Interface: Parzystość: bez, Prędkość: 9600, 8 bit, 1 bit stop"},
                      {1, "Protokół: XON/XOFF, Pozycja K: 16, N: 1, I: 21"},
                      {2, "Wybierz: Daten transfer, Daten senden, Send"}};
            break;
        // Both kinds share this plan and, in MakeReception(), the same engine.
        case TachyReception::Elta15German:
        case TachyReception::Elta15:
            p.port = port(9600, PortParity::None, 8, 2);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "Baud: 9600; STOP: 2; T/O: 10; FORMAT: REC-E"},
                      {2, "PRTCL: XON/OF; PRTY: NIE; LF: TAK "}};
            break;
        // The port matches Elta15, but the memo asks for the REC500 format instead of REC-E, so
        // the wording cannot be shared.
        case TachyReception::RecElta:
            p.port = port(9600, PortParity::None, 8, 2);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "Baud: 9600; STOP: 2; T/O: 10; FORMAT: REC500;"},
                      {2, "PRTCL: XON/OF; PRTY: NIE; LF: TAK"}};
            break;
        case TachyReception::Elta50R:
            p.port = port(9600, PortParity::None, 8, 2);
            // Has to follow the line above, which replaces the whole PortSettings and would reset
            // the flow control. This is the one plan that changes it.
            p.port.flow = devices::FlowControl::XonXoff;
            p.memo = {{0, "Parametry transmisji w instrumencie (opcja Interface):"},
                      {1, "Transmisja adr. - TAK, Parzyst. - bez, Predkosc - 9600,"},
                      {2, "Protokol - XON/XOFF  "}};
            break;
        case TachyReception::Rec500:
            p.port = port(4800, PortParity::None, 8, 2);
            p.memo = {{1, "Wybierz opcje :"},
                      {2, "Transfer of data -> Standard interface computer ->"},
                      {3, "<ENTER> -> <T> -> <Ctl-1> -> <Enter>  w REC 500"},
                      {4, "Parametry transmisji: 4800 None 8 2"}};
            break;
        case TachyReception::Rec200:
            // The slowest plan: with start, parity and two stop bits a character takes 11 bits, so
            // 300 baud carries about 27 characters a second, and a record reaching column 66 needs
            // about 2.4 seconds.
            p.port = port(300, PortParity::Odd, 7, 2);
            // Besides the menu path, the memo describes the record layouts by their codes 01, 02
            // and 03, the same codes on which Rec200Reader branches.
            p.memo = {{1, "Wybierz opcje : For -> IN/OUT -> ADR XXX -> R w REC`u 200"},
                      {2, "Format danych: Nowe stanowisko (kod 01): ZZ 01 XXXXX 0000000  h inst. h lustra"},
                      {3, "Nawiazanie (kod 02): ZZ 02 XXXXX YYYYYYY  Odleg. Kat poz. Kat pion."},
                      {4, "Pikieta (kod 03): ZZ 03 XXXXXX YYYYYYY Odleg. Kat poz. Kat pion."},
                      {5, "Oznaczenia: Z-L.p., 01..03-kod rodzaju danej, X-nr stan., Y-nr pikiety"}};
            break;
        case TachyReception::NikonDtm300:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{0, " Transmisja z Nikon DTM 300:"}, {1, " FNC -> 7(Comm) -> 1(Download) -> ENT"}};
            break;
        case TachyReception::NikonDtm400:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{1, "Transmisja z Nikon DTM 400: FNC->7(Comm)->1(Download)-> ENT"}};
            break;
        case TachyReception::NikonDtm500:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{0, "Transmisja z Nikon DTM 500:"},
                      {1, "Szybkość: 9600; Parity: None; Byte: 8; Stop bit: 1"},
                      {2, ""},
                      {3, ""},
                      {4, ""}};
            break;
        case TachyReception::KernAlphacord:
            p.port = port(9600, PortParity::Even, 8, 1);
            // Set after port(), whose result would overwrite it. The memo has the user switch
            // RTS/CTS control off on the recorder as well.
            p.port.rts = false;
            p.memo = {{0, "Parametry transmisji w rejestratorze"},
                      {1, "(komenda SET w systemie operacyjnym):"},
                      {2, "9600,Even,8,1,Protocol - NON, RTS/CTS Control - NON"},
                      {3, "Parametry transmisji w programie STORE (S):"},
                      {4, "komenda T, opcja D: H2D0L080"}};
            break;
        case TachyReception::Set4c:
            p.port = port(2400, PortParity::None, 8, 1);
            p.memo = {{1, "Transmisja z SET 4 C II. Parametry transmisji:"},
                      {2, "Baud Rate 2400, Checksum Nein, Parity bit Nein"}};
            break;
        case TachyReception::Geodimeter:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{0, "Wybierz program \"Transmisja pliku\" w instrumencie (<PRG> 54)"},
                      {1, "Parametry: szybkość: 9600, parzystosc: None, dlugosc slowa: 8bit, 1 bit stop"}};
            break;
        case TachyReception::Geodat126:
            // The port runs at 4800; the protocol shown is set to it.
            p.port = port(4800, PortParity::Even, 7, 1);
            p.memo = {{0, "Parametry transmisji:"},
                      {1, "Protokol: 1=4800, 2=2, 3=7, 4=1, 5=10, 6=1, 7=0, 8=1, 9=0, 10=0, 11=0"},
                      {3, "12=0, 13=0, 14=2.131, 15=0, 16=0. Format: 1=1, 2=80, 3=13, 4=1"}};
            break;
        case TachyReception::Geodat124:
            // Slower than Geodat126, 1200 against 4800, with the same parity, data and stop bits.
            // The engine class is the same too, but with its second end switched on.
            p.port = port(1200, PortParity::Even, 7, 1);
            p.memo = {{1, "Parametry transmisji:"},
                      {2, "Baud=1200, Eob=139 Start=065 Stop=066 Errcode=0"},
                      {3, "Parametry transmisji:"},
                      {4, "Nulls=0; Start transmisji : f-> 1-> ENT"}};
            break;
        case TachyReception::Pentax:
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{0, "PENTAX. Parametry transmisji: 9600,N,8,1"}, {1, ""}, {2, ""}};
            break;
        case TachyReception::TerMap:
            p.port = port(9600, PortParity::None, 8, 1);
            break;
    }
    return p;
}

// Each call makes a new engine that the caller owns. An engine serves one transfer: closed_ in
// GeodatReception, for instance, never goes back to false, so a reused one would not send its
// closing "B" again.
std::unique_ptr<devices::Reception> MakeReception(TachyReception kind) {
    using devices::EndMarkReception;
    switch (kind) {
        case TachyReception::LeicaGsi:
            return std::make_unique<EndMarkReception>('!', EndMarkReception::Where::Anywhere);
        // No mark is given, so the data do not end this reception; it runs until the user stops
        // it.
        case TachyReception::SokkiaSdr: return std::make_unique<EndMarkReception>();
        case TachyReception::TopconAckNak: return std::make_unique<devices::TopconAckNakReception>();
        // The flag separates the two one-way kinds: with true the reception ends at EOT, with
        // false, for South below, it goes on until the user stops it.
        case TachyReception::TopconOneWay: return std::make_unique<devices::TopconOneWayReception>(true);
        case TachyReception::SouthOneWay: return std::make_unique<devices::TopconOneWayReception>(false);
        case TachyReception::TopconSss:
            // 0x04 is the ASCII control character EOT.
            return std::make_unique<EndMarkReception>('\x04', EndMarkReception::Where::Anywhere);
        case TachyReception::WildGre4:
            return std::make_unique<EndMarkReception>('!', EndMarkReception::Where::Anywhere);
        case TachyReception::PsionOrganiser: return std::make_unique<devices::OrganiserReception>();
        case TachyReception::PsionWorkAbout:
        case TachyReception::PolvikText:
            // 0x18 is CAN, the end for both of these text transfers.
            return std::make_unique<EndMarkReception>('\x18', EndMarkReception::Where::Anywhere);
        case TachyReception::EltaRecE:
        case TachyReception::EltaC:
        case TachyReception::Elta15German:
        case TachyReception::Elta15:
        case TachyReception::RecElta:
        case TachyReception::Elta50R: {
            // Kept under its concrete type because EndAtText and DropBytes are called on it; the
            // return converts it to the base pointer.
            auto r = std::make_unique<EndMarkReception>('\x04', EndMarkReception::Where::Anywhere);
            // A second end beside EOT, so the reception can finish on either of the two.
            r->EndAtText("END", EndMarkReception::TextEnd::Tail);
            // 0x11 is DC1, the XON of software flow control, and not measurement data. The two
            // Elta 15 kinds and RecElta do not drop it.
            if (kind == TachyReception::EltaRecE || kind == TachyReception::EltaC || kind == TachyReception::Elta50R)
                r->DropBytes("\x11");
            return r;
        }
        case TachyReception::Rec500: return std::make_unique<devices::Rec500Reception>();
        case TachyReception::Rec200: return std::make_unique<devices::Rec200Reception>();
        case TachyReception::NikonDtm300: return std::make_unique<EndMarkReception>();
        case TachyReception::NikonDtm400:
            // 0x1b is ESC; the DTM 500 below ends at 0x1a, SUB, instead, so the two cannot share a
            // case.
            return std::make_unique<EndMarkReception>('\x1b', EndMarkReception::Where::Anywhere);
        case TachyReception::NikonDtm500:
            return std::make_unique<EndMarkReception>('\x1a', EndMarkReception::Where::Anywhere);
        case TachyReception::KernAlphacord: return std::make_unique<devices::KernReception>();
        case TachyReception::Set4c: return std::make_unique<EndMarkReception>();
        // Here ">" counts only at the start of a line, so one in the middle of a line does not end
        // the transfer. For Pentax it ends the data wherever it stands.
        case TachyReception::Geodimeter: return std::make_unique<EndMarkReception>('>', EndMarkReception::Where::LineStart);
        // With false only ">" ends the data; Geodat124 passes true and ends at "B" as well. Both
        // send "B" back once they are done.
        case TachyReception::Geodat126: return std::make_unique<GeodatReception>(false);
        case TachyReception::Geodat124: return std::make_unique<GeodatReception>(true);
        case TachyReception::Pentax: return std::make_unique<EndMarkReception>('>', EndMarkReception::Where::Anywhere);
        case TachyReception::TerMap: return std::make_unique<EndMarkReception>();
    }
    // Each enumerator has a case above, so this is reached only by a value outside the
    // enumeration, and the caller gets a plain engine instead of a null pointer.
    return std::make_unique<EndMarkReception>();
}

}  // namespace kavro::transfer
