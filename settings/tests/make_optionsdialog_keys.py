#!/usr/bin/env python3
"""Makes data/optionsdialog_keys.txt: the keys the options dialog's OK leaves
in init.INI and the project's opcje.INI, as Python's configparser reads them.

Runs BothFilesHoldExactlyTheDialogsKeys of settings_tests (path given as the
first argument) to get the two files, checks that each holds exactly the
dialog's keys, and writes file<TAB>section<TAB>key<TAB>value lines.
"""
import configparser
import os
import subprocess
import sys
import tempfile

BIN_KEYS = {
    "projekt": ["arj"],
    "Firma": ["1", "2", "3"],
    "tabele": ["auto"],
    "Mapa": ["czarne", "monitor", "Del_Uwaga", "Raster_kolor", "skala", "Gr_odn", "Siatka_kol", "Gr_ps",
             "Gr_siatki", "wsp_wypel",
             # section mapa is the same section
             "Obracaj_teksty", "zaznacz1", "sound", "view_godlo", "new_tool", "bialy", "AutoMapy", "pasek",
             "godlo", "Skalowanie_linii", "kody_warstwy", "kolor_opisu_jak_punktu", "Grubosc", "cz", "czd",
             "poch", "zoom_wsp", "zoom_centr", "Szer_font", "metoda_druku_rcf", "Zestaw_wsp",
             "Poprawka_druk_X3", "Poprawka_druk_Y3"]
            + ["L%d" % i for i in range(7)] + ["Nazwa_wsp%d" % n for n in range(1, 11)],
    "zachowanie": ["automat", "czas", "zach"],
    "Opcje": ["English"],
    "Tryb_wyswietlania": ["tryb"],
    "Napisy": ["font", "Form_font", "wielkosc", "Edytory", "rap_font_h_tyt", "rap_font_h", "rap_ods"],
    "opcje": ["log", "ogr_prawa"],
    "Instrukcja": ["numer"],
    "jednostki": ["grady", "stopnie", "stopnie2"],
    "Obliczenia": ["maxd", "Bez_numeru", "Zaokr_wsp", "Red_odwr", "New_rap", "Zadania", "Pyt_rap", "zad_tab_rob"],
    "Raporty": ["Potwierdzaj", "Brak_wys_strony"],
    "Inne": ["dsk_free"],
    "dok": ["xy", "h", "pow", "kpoz", "kpion", "strefa", "poludnik", "odwzorowanie", "wsp_odwz", "Wys. npm"],
    "poczatki": ["n", "x", "y", "h"],
    "transmisja": ["stop", "delay", "szybkosc", "bity", "kontrola", "port", "watek", "40",
                   "d_tryb", "d_stop", "d_szybkosc", "d_kontrola", "d_port"],
}
PROJECT_KEYS = {
    "jednostki": ["grady", "stopnie", "stopnie2", "hektary", "ary", "m2"],
    "Instrukcja": ["numer"],
    "dok": ["xy", "h", "pow", "kpoz", "strefa", "poludnik", "odwzorowanie", "wsp_odwz", "Wys. npm"],
    "mapa": ["Skalowanie_linii"],
    "mapa_c": ["kolor", "kolor2"],
}


def read(path):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    with open(path, encoding="cp1250") as f:
        parser.read_file(f)
    return parser


def check(label, parser, expected):
    found = {(s.lower(), k) for s in parser.sections() for k in parser[s]}
    wanted = {(s.lower(), k.lower()) for s, keys in expected.items() for k in keys}
    if found != wanted:
        sys.exit("%s: missing %s, unexpected %s" % (label, sorted(wanted - found), sorted(found - wanted)))


def main():
    test = sys.argv[1]
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, KAVRO_OPTIONS_KEYS_OUT=out, KAVRO_TEST_BINARY_DIR=out,
                   KAVRO_SOURCE_DIR=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
        subprocess.run([test, "--gtest_filter=*BothFilesHoldExactlyTheDialogsKeys"], env=env,
                       stdout=subprocess.DEVNULL)
        lines = []
        for label, expected in (("init.INI", BIN_KEYS), ("opcje.INI", PROJECT_KEYS)):
            parser = read(os.path.join(out, label))
            check(label, parser, expected)
            for s in parser.sections():
                for k, v in parser[s].items():
                    lines.append("%s\t%s\t%s\t%s" % (label, s, k, v))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "optionsdialog_keys.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(sorted(lines)) + "\n")


if __name__ == "__main__":
    main()
