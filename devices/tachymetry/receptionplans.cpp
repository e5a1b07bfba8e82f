#include "devices/tachymetry/receptionplans.h"

#include "devices/serial/organiser.h"

namespace kavro::transfer {

namespace {

devices::PortSettings port(int baud, devices::PortParity parity, int dataBits, int stopBits) {
    devices::PortSettings s;
    s.baud = baud;
    s.parity = parity;
    s.dataBits = dataBits;
    s.stopBits = stopBits;
    return s;
}

}  // namespace

ReceptionPlan PlanOf(TachyReception kind) {
    using devices::PortParity;
    ReceptionPlan p;
    switch (kind) {
        case TachyReception::LeicaGsi:
            p.port = port(19200, PortParity::Even, 7, 1);
            p.memo = {{1, "Parametry transmisji w rejestratorze: 19200, E, 7, 1"},
                      {2, "SET MODE 70 RUN 19200 RUN RUN"},
                      {3, "SET MODE 71 RUN 0 RUN RUN"},
                      {4, "SET MODE 72 RUN 1 RUN RUN"},
                      {5, "SET MODE 73 RUN 1 RUN RUN"}};
            break;
        case TachyReception::SokkiaSdr: p.port = port(9600, PortParity::None, 8, 1); break;
        case TachyReception::TopconAckNak:
            p.port = port(9600, PortParity::Even, 7, 1);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "PROTOCOL: ACK/NAK; CRLF = ON"},
                      {2, "BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1"}};
            break;
        case TachyReception::TopconOneWay:
        case TachyReception::SouthOneWay: {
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
            p.port = port(9600, PortParity::None, 8, 1);
            p.memo = {{0, "Menu->Interface: Parzystość: bez, Prędkość: 9600, 8 bit, 1 bit stop"},
                      {1, "Protokół: XON/XOFF, Pozycja K: 16, N: 1, I: 21"},
                      {2, "Wybierz: Daten transfer, Daten senden, Send"}};
            break;
        case TachyReception::Elta15German:
        case TachyReception::Elta15:
            p.port = port(9600, PortParity::None, 8, 2);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "Baud: 9600; STOP: 2; T/O: 10; FORMAT: REC-E"},
                      {2, "PRTCL: XON/OF; PRTY: NIE; LF: TAK "}};
            break;
        case TachyReception::RecElta:
            p.port = port(9600, PortParity::None, 8, 2);
            p.memo = {{0, "Parametry transmisji w instrumencie:"},
                      {1, "Baud: 9600; STOP: 2; T/O: 10; FORMAT: REC500;"},
                      {2, "PRTCL: XON/OF; PRTY: NIE; LF: TAK"}};
            break;
        case TachyReception::Elta50R:
            p.port = port(9600, PortParity::None, 8, 2);
            p.port.flow = devices::FlowControl::XonXoff;
            p.memo = {{0, "Parametry transmisji w instrumencie (opcja Interface):"},
                      {1, "Transmisja adr. - TAK, Parzyst. - bez, Predkosc - 9600,"},
                      {2, "Protokol - XON/XOFF  "}};
            break;
    }
    return p;
}

std::unique_ptr<devices::Reception> MakeReception(TachyReception kind) {
    using devices::EndMarkReception;
    switch (kind) {
        case TachyReception::LeicaGsi:
            return std::make_unique<EndMarkReception>('!', EndMarkReception::Where::Anywhere);
        case TachyReception::SokkiaSdr: return std::make_unique<EndMarkReception>();
        case TachyReception::TopconAckNak: return std::make_unique<devices::TopconAckNakReception>();
        case TachyReception::TopconOneWay: return std::make_unique<devices::TopconOneWayReception>(true);
        case TachyReception::SouthOneWay: return std::make_unique<devices::TopconOneWayReception>(false);
        case TachyReception::TopconSss:
            return std::make_unique<EndMarkReception>('\x04', EndMarkReception::Where::Anywhere);
        case TachyReception::WildGre4:
            return std::make_unique<EndMarkReception>('!', EndMarkReception::Where::Anywhere);
        case TachyReception::PsionOrganiser: return std::make_unique<devices::OrganiserReception>();
        case TachyReception::PsionWorkAbout:
        case TachyReception::PolvikText:
            return std::make_unique<EndMarkReception>('\x18', EndMarkReception::Where::Anywhere);
        case TachyReception::EltaRecE:
        case TachyReception::EltaC:
        case TachyReception::Elta15German:
        case TachyReception::Elta15:
        case TachyReception::RecElta:
        case TachyReception::Elta50R: {
            auto r = std::make_unique<EndMarkReception>('\x04', EndMarkReception::Where::Anywhere);
            r->EndAtText("END", EndMarkReception::TextEnd::Tail);
            if (kind == TachyReception::EltaRecE || kind == TachyReception::EltaC || kind == TachyReception::Elta50R)
                r->DropBytes("\x11");
            return r;
        }
    }
    return std::make_unique<EndMarkReception>();
}

}  // namespace kavro::transfer
