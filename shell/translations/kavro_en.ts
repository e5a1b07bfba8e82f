<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Written by update_ts.py from commands.inc and the message pairs; edit the translations only. -->
<TS version="2.1" language="en" sourcelanguage="pl_PL">
<context>
    <name>MainCommands</name>
    <message>
        <source>&amp;Plik</source>
        <comment>File1</comment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Projekty</source>
        <comment>Projekt1</comment>
        <translation>&amp;Project</translation>
    </message>
    <message>
        <source>Z&amp;amknij</source>
        <comment>zamknij</comment>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Zamknij &amp;wszystkie</source>
        <comment>zamknijw</comment>
        <translation>Close &amp;all</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <comment>Import1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;KAVRO dla DOS</source>
        <comment>KAVROdlaDOS1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;P89</source>
        <comment>P892</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Geo-Info</source>
        <comment>GeoInfo1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geo-Info 2.6</source>
        <comment>GeoInfo261</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geo-Info 2000</source>
        <comment>GeoInfo20001</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Auto Cad DXF</source>
        <comment>AutoCadDXF2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microstation (*.dgn)</source>
        <comment>Microstationdgn1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Map Info 3.0</source>
        <comment>MapInfo302</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;EWMapa</source>
        <comment>EWMapa2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EWMapa - wektory</source>
        <comment>TBItem19</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G&amp;rafika z KAVRO DOS (*.grf)</source>
        <comment>GRF1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plik &amp;tekstowy</source>
        <comment>Pliktextowy2</comment>
        <translation>&amp;Text file</translation>
    </message>
    <message>
        <source>Leica (GSI)</source>
        <comment>Leica1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tango, Geo-Info V</source>
        <comment>Tango2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tango, Geo-Info V wersja 2</source>
        <comment>TBItem15</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Topcon GTS</source>
        <comment>TopconGTS1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Topcon SSS</source>
        <comment>TopconSSS1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHP</source>
        <comment>SHP2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import z formatu Garmin</source>
        <comment>garmin1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pocket Kavro</source>
        <comment>tb_imp_pocket_kavro</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Eksport</source>
        <comment>N8</comment>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>&amp;KAVRO dla DOS</source>
        <comment>KAVROdlaDos2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;P89</source>
        <comment>P891</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Geo Info 2.0</source>
        <comment>GeoInfo2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Auto Cad DXF</source>
        <comment>AutoCadDXF1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Map Info 3.0</source>
        <comment>MapInfo301</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;icrostation</source>
        <comment>Microstation1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microstation v. 2</source>
        <comment>Microstationv21</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;EWMapa</source>
        <comment>EWMapa1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nobel</source>
        <comment>Nobel1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meta&amp;file (WMF)</source>
        <comment>MetafileWMF1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;SWING</source>
        <comment>SWING1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plik &amp;tekstowy</source>
        <comment>Pliktextowy1</comment>
        <translation>&amp;Text file</translation>
    </message>
    <message>
        <source>&amp;Do innej mapy</source>
        <comment>Doinnejmapy1</comment>
        <translation>To other map</translation>
    </message>
    <message>
        <source>Leica (GSI)</source>
        <comment>LeicaGSI1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 8 znakowy</source>
        <comment>N8znakw1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 16 znakowy</source>
        <comment>N16znakw1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Kartometr</source>
        <comment>Kartometr1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XY</source>
        <comment>XY1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XYH</source>
        <comment>XYH1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tango, Geo-Info V</source>
        <comment>Tango1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHP</source>
        <comment>SHP1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pocket Kavro</source>
        <comment>TBItem16</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>InRoads</source>
        <comment>InRoads1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eksport do pliku rastrowego</source>
        <comment>TBItem1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Za&amp;kończ</source>
        <comment>FileExitItem</comment>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>&amp;Tabela</source>
        <comment>mnutabele</comment>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>&amp;Sortowanie</source>
        <comment>Sortowanie1</comment>
        <translation>&amp;Sort</translation>
    </message>
    <message>
        <source>Brak</source>
        <comment>brak</comment>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>Numer</source>
        <comment>numer</comment>
        <translation>N&amp;umber</translation>
    </message>
    <message>
        <source>Kod</source>
        <comment>kod</comment>
        <translation>&amp;Code</translation>
    </message>
    <message>
        <source>X</source>
        <comment>x</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <comment>y</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H</source>
        <comment>h</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>po zaznaczonych</source>
        <comment>po_zaz</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Wybieranie punktów</source>
        <comment>Wybieraniepunktw2</comment>
        <translation>&amp;Mark points</translation>
    </message>
    <message>
        <source>&amp;Od Lp do Lp</source>
        <comment>Wybieraniepunktw1</comment>
        <translation>&amp;From No. to No.</translation>
    </message>
    <message>
        <source>&amp;Numer</source>
        <comment>WybieraniepuktwodNumerudoNumeru1</comment>
        <translation>&amp;Number</translation>
    </message>
    <message>
        <source>Numer - &amp;wzorzec</source>
        <comment>Numerwzorzec1</comment>
        <translation>Number - &amp;pattern</translation>
    </message>
    <message>
        <source>N&amp;ajbliższe</source>
        <comment>Najblisze1</comment>
        <translation>N&amp;ear</translation>
    </message>
    <message>
        <source>O&amp;bszar</source>
        <comment>Obszar1</comment>
        <translation>&amp;Area</translation>
    </message>
    <message>
        <source>&amp;Odszukanie punktu</source>
        <comment>Odszukaniepunktu1</comment>
        <translation>&amp;Find point</translation>
    </message>
    <message>
        <source>&amp;Usuniecie punktu</source>
        <comment>Usunieciepunkty1</comment>
        <translation>&amp;Delete point</translation>
    </message>
    <message>
        <source>&amp;Przenumerowanie punktów</source>
        <comment>Przenumerwaniepunktw1</comment>
        <translation>&amp;Renumber points</translation>
    </message>
    <message>
        <source>&amp;Zmiana kodu punktów</source>
        <comment>Zmianakodupunktow1</comment>
        <translation>&amp;Change code</translation>
    </message>
    <message>
        <source>&amp;Translacja</source>
        <comment>Translacja1</comment>
        <translation>&amp;Translation</translation>
    </message>
    <message>
        <source>P&amp;rzesiewanie prostokątem, kodem</source>
        <comment>Przesiewanieprostoktem1</comment>
        <translation>&amp;Rectangle (code) sift</translation>
    </message>
    <message>
        <source>St&amp;atystyka</source>
        <comment>Statystyka1</comment>
        <translation>&amp;Statistic</translation>
    </message>
    <message>
        <source>Przywróć stary &amp;numer</source>
        <comment>Starynumer1</comment>
        <translation>&amp;Old number to number</translation>
    </message>
    <message>
        <source>&amp;Co edytować ?</source>
        <comment>Coedytowa1</comment>
        <translation>&amp;Editing columns</translation>
    </message>
    <message>
        <source>&amp;Kontrola punktów</source>
        <comment>Kontrolapunktw1</comment>
        <translation>C&amp;heck the points</translation>
    </message>
    <message>
        <source>o takim samym numerze</source>
        <comment>otakimsamymnumerze1</comment>
        <translation>same numbers</translation>
    </message>
    <message>
        <source>położone blisko siebie</source>
        <comment>pooonebliskosiebie1</comment>
        <translation>near</translation>
    </message>
    <message>
        <source>Transm&amp;isja z rejestratorów</source>
        <comment>TransmisjawWorkAbout1</comment>
        <translation>&amp;Transmision</translation>
    </message>
    <message>
        <source>Pokaż punkty ukryte</source>
        <comment>Pokapunktyswobodneniewidoczne1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukryj zaznaczone punkty</source>
        <comment>Przeniezaznaczonepunktydoswobodnych1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukryj punkty @</source>
        <comment>TBItem2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eksport zaznaczonych punktów do SHP</source>
        <comment>mnu_exp_shp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tworzenie &amp;mapy</source>
        <comment>temptworz1</comment>
        <translation>&amp;Make the map</translation>
    </message>
    <message>
        <source>&amp;Mapa</source>
        <comment>mnumapa</comment>
        <translation>&amp;Map</translation>
    </message>
    <message>
        <source>&amp;Warstwy</source>
        <comment>Warstwy1</comment>
        <translation>&amp;Layers</translation>
    </message>
    <message>
        <source>&amp;Kody &lt;-&gt; warstwy</source>
        <comment>Rozgrupowanierczne1</comment>
        <translation>&amp;Codes &lt;-&gt; Layers</translation>
    </message>
    <message>
        <source>&amp;Formularz</source>
        <comment>Formularz1</comment>
        <translation>&amp;Form</translation>
    </message>
    <message>
        <source>&amp;Przyciąganie</source>
        <comment>Wys1</comment>
        <translation>&amp;Snap</translation>
    </message>
    <message>
        <source>&amp;Zmiana standardowej skali</source>
        <comment>Zmianstandardowejskali1</comment>
        <translation>&amp;Change scale</translation>
    </message>
    <message>
        <source>W&amp;yświetlanie punktów bez kodu</source>
        <comment>mnuwyspunkt</comment>
        <translation>&amp;Show points without code</translation>
    </message>
    <message>
        <source>wszystkie</source>
        <comment>wszystkie1</comment>
        <translation>&amp;all</translation>
    </message>
    <message>
        <source>tylko z numerem</source>
        <comment>tylkoznumerem1</comment>
        <translation>&amp;with number</translation>
    </message>
    <message>
        <source>nie wyświetlaj</source>
        <comment>niewywietlaj1</comment>
        <translation>&amp;don`t show</translation>
    </message>
    <message>
        <source>P&amp;odział sekcyjny</source>
        <comment>Podziasekcyjny1</comment>
        <translation>&amp;Sections</translation>
    </message>
    <message>
        <source>Wstaw podzial sekcyjny (siatkę kwadratów) jako obiekty</source>
        <comment>Podzial21</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wstaw op&amp;is</source>
        <comment>Wstawopisy1</comment>
        <translation>&amp;Insert description</translation>
    </message>
    <message>
        <source>wstaw opis dla &amp;czołówek</source>
        <comment>Czowki1</comment>
        <translation>&amp;for line</translation>
    </message>
    <message>
        <source>wstaw opis dla &amp;punktów</source>
        <comment>Punkty1</comment>
        <translation>&amp;for points</translation>
    </message>
    <message>
        <source>Zapisz sz&amp;ablon</source>
        <comment>mnusch</comment>
        <translation>S&amp;ave template</translation>
    </message>
    <message>
        <source>Od&amp;szukanie punktu</source>
        <comment>Odszukaniepunktu2</comment>
        <translation>&amp;Find point</translation>
    </message>
    <message>
        <source>O&amp;brót mapy</source>
        <comment>Obrtmapy1</comment>
        <translation>&amp;Rotate map</translation>
    </message>
    <message>
        <source>&amp;Raster</source>
        <comment>Raster1</comment>
        <translation>&amp;Bitmap</translation>
    </message>
    <message>
        <source>&amp;Wpasowanie rastra</source>
        <comment>Wpasowanierastra1</comment>
        <translation>&amp;Calibrate bitmap</translation>
    </message>
    <message>
        <source>W&amp;czytaj raster</source>
        <comment>Wczytajraster1</comment>
        <translation>&amp;Load bitmap</translation>
    </message>
    <message>
        <source>Transformacja rastrów</source>
        <comment>mnu_trf_ras</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warstwice</source>
        <comment>TBSubmenuItem5</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cięcie warstwicowe</source>
        <comment>Ciciewarstwicowe1</comment>
        <translation>&amp;Contour line</translation>
    </message>
    <message>
        <source>Rysuj znaczniki na warstwicach</source>
        <comment>rys_war_znacznik</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Digitizer</source>
        <comment>Digitizer1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stwórz obiekty</source>
        <comment>Stwrzobiekty1</comment>
        <translation>&amp;Make objects</translation>
    </message>
    <message>
        <source>dla warstwy działek</source>
        <comment>dlawarstwydziaek1</comment>
        <translation>&amp;for parcel layer</translation>
    </message>
    <message>
        <source>dla warstwy użytków</source>
        <comment>dlawartswyuytkw1</comment>
        <translation>&amp;for grassland layer</translation>
    </message>
    <message>
        <source>Tra&amp;nsformacja mapy</source>
        <comment>Transformacjamapy1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przecięcie warstw</source>
        <comment>tbi_przec_warstw</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Kontrola spójności mapy</source>
        <comment>Kontrolamapy1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tryb prezentacyjny</source>
        <comment>Trybprezentacyjny2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edytor napisów</source>
        <comment>TBItem14</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternatywne atrybuty warstw</source>
        <comment>Alternatywneatrybutywarstw1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dane</source>
        <comment>Dane1</comment>
        <translation>&amp;Data</translation>
    </message>
    <message>
        <source>&amp;Obliczenia</source>
        <comment>Obliczenia1</comment>
        <translation>&amp;Calculations</translation>
    </message>
    <message>
        <source>&amp;Obliczanie powierzchni</source>
        <comment>Obliczaniepowierzchni1</comment>
        <translation>&amp;Area calculations</translation>
    </message>
    <message>
        <source>&amp;Działki</source>
        <comment>Dziaki1</comment>
        <translation>&amp;Parcels</translation>
    </message>
    <message>
        <source>&amp;Użytki</source>
        <comment>Urzytki1</comment>
        <translation>&amp;Grasslands</translation>
    </message>
    <message>
        <source>&amp;Rozliczenie użytków</source>
        <comment>Rozliczenieuytkw1</comment>
        <translation>&amp;Calculate grasslands in parcels</translation>
    </message>
    <message>
        <source>Powierzchnie geodezyjne</source>
        <comment>Powierzchniegeodezyjne1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Powierzchnie rzeczywiste (zredukowane 65)</source>
        <comment>Powierzchnierzeczywistezredukowane651</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Powierzchnie wyrównane</source>
        <comment>Powierzchniewyrwnane1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Wcięcia</source>
        <comment>Wcicia1</comment>
        <translation>&amp;Intersections</translation>
    </message>
    <message>
        <source>&amp;Przecięcia</source>
        <comment>Przecicia1</comment>
        <translation>&amp;Sections</translation>
    </message>
    <message>
        <source>&amp;Azymuty, długości, kąty</source>
        <comment>Azymutydugocikty1</comment>
        <translation>&amp;Azimuth, distance, angle</translation>
    </message>
    <message>
        <source>T&amp;ransformacja</source>
        <comment>Transformacja1</comment>
        <translation>&amp;Transformation</translation>
    </message>
    <message>
        <source>&amp;Tachimetria</source>
        <comment>Tachimetria1</comment>
        <translation>T&amp;acheometric survey</translation>
    </message>
    <message>
        <source>Orto&amp;gonalne, rzutowanie</source>
        <comment>Ortogonalne1</comment>
        <translation>&amp;Orthogonal survey</translation>
    </message>
    <message>
        <source>&amp;Biegunowe, tyczenie</source>
        <comment>Biegunowe1</comment>
        <translation>&amp;Survey by ray and distance</translation>
    </message>
    <message>
        <source>&amp;Ciąg poligonowy</source>
        <comment>Cigpoligonowy1</comment>
        <translation>Tra&amp;verse</translation>
    </message>
    <message>
        <source>&amp;Suwnice</source>
        <comment>Suwnice1</comment>
        <translation>&amp;Overhead travelling crane</translation>
    </message>
    <message>
        <source>&amp;Wyrównanie ścisłe</source>
        <comment>Wyrwnaniecise1</comment>
        <translation>&amp;Adjustment by the method of least squares</translation>
    </message>
    <message>
        <source>Ob&amp;liczanie objętości, warstwice</source>
        <comment>Obliczanieobjtoci1</comment>
        <translation>&amp;Volumes, contour lines</translation>
    </message>
    <message>
        <source>&amp;Niwelacja</source>
        <comment>Niwelacja1</comment>
        <translation>&amp;Levelling</translation>
    </message>
    <message>
        <source>Niwelacja precyzyjna</source>
        <comment>Niwelacjaprecyzyjna1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;rojektowanie tras</source>
        <comment>Projektowanietras1</comment>
        <translation>&amp;Road projecting</translation>
    </message>
    <message>
        <source>Pr&amp;zekroje pionowe</source>
        <comment>Przekroje1</comment>
        <translation>&amp;Profiles</translation>
    </message>
    <message>
        <source>&amp;Dziennik kątów i boków</source>
        <comment>Dziennikktwibokw1</comment>
        <translation>&amp;Angle, distance book</translation>
    </message>
    <message>
        <source>Statki</source>
        <comment>Statki1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transformacja przestrzenna</source>
        <comment>Statkiwersja21</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Op&amp;cje</source>
        <comment>Opcje1</comment>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Parametry programu</source>
        <comment>Ustawienia1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parametry raportów</source>
        <comment>Parametryraportw1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edytor &amp;symboli</source>
        <comment>Edytorsymboli1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edytor &amp;formularzy</source>
        <comment>Edytorformularzy1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Kalkulator</source>
        <comment>Kalkulator1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centroidy SWDE</source>
        <comment>SWDE1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gridell - edytor plików graficznych</source>
        <comment>c_rast</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menedżer plików GEO, CTD</source>
        <comment>geo1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paski narzędzi</source>
        <comment>itm_tools</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;kno</source>
        <comment>mnuokno</comment>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>Otwórz okno &amp;tabeli...</source>
        <comment>Noweoknotabeli1</comment>
        <translation>Open &amp;table window</translation>
    </message>
    <message>
        <source>Otwórz okno &amp;mapy...</source>
        <comment>Noweoknomapy1</comment>
        <translation>Open &amp;map window</translation>
    </message>
    <message>
        <source>&amp;Kody</source>
        <comment>Kody2</comment>
        <translation>&amp;Code list</translation>
    </message>
    <message>
        <source>K&amp;askada</source>
        <comment>WindowCascadeItem</comment>
        <translation>C&amp;ascade</translation>
    </message>
    <message>
        <source>&amp;Sąsiadująco horyzontalnie</source>
        <comment>WindowTileItem</comment>
        <translation>T&amp;ile horizontal</translation>
    </message>
    <message>
        <source>Sąsiadująco &amp;wertykalnie</source>
        <comment>Ssiadujcovertykalnie1</comment>
        <translation>T&amp;ile vertical</translation>
    </message>
    <message>
        <source>&amp;Uporządkuj ikony</source>
        <comment>WindowArrangeItem</comment>
        <translation>&amp;Arrange icons</translation>
    </message>
    <message>
        <source>Zmi&amp;nimalizuj wszystkie</source>
        <comment>WindowMinimizeItem</comment>
        <translation>&amp;Minimalize all</translation>
    </message>
    <message>
        <source>&amp;Raporty</source>
        <comment>Raporty1</comment>
        <translation>&amp;Reports</translation>
    </message>
    <message>
        <source>Po&amp;moc</source>
        <comment>Help1</comment>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Pomoc Kavro</source>
        <comment>Contekst1</comment>
        <translation>&amp;Kavro help</translation>
    </message>
    <message>
        <source>&amp;O programie ...</source>
        <comment>HelpAboutItem</comment>
        <translation>&amp;About ...</translation>
    </message>
    <message>
        <source>Aktualizacja programu przez Internet</source>
        <comment>AktualizacjaprogramuprzezInternet1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij wszystkie</source>
        <comment>Zamknijw2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projekty...</source>
        <comment>Projekty1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otwórz okno...</source>
        <comment>Noweokno1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij okno</source>
        <comment>Zamknijokno1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij wszystkie okna</source>
        <comment>Zamknijwszystkieokna1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Powiększanie</source>
        <comment>tool_zoom</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Powiększ</source>
        <comment>itm_zoom_in</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pomniejsz</source>
        <comment>itm_zoom_out</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centrowanie</source>
        <comment>itm_zoom_centr</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Całość</source>
        <comment>itm_zoom_all</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Poprzedni widok.</source>
        <comment>itm_zoom_last</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Następny widok</source>
        <comment>itm_zoom_next</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Okienko podglądu całej mapy</source>
        <comment>itm_podglad</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rysowanie</source>
        <comment>tool_rys</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przesłanianie</source>
        <comment>itm_przes</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obiekt zamkniety</source>
        <comment>itm_zam</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obiekt otwarty</source>
        <comment>itm_otw</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Okrąg przez 3 punkty</source>
        <comment>irm_okr1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Okrąg - środek i promień</source>
        <comment>itm_okr2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Łuk</source>
        <comment>itm_luk</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Krzywa</source>
        <comment>itm_spline</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Punkt</source>
        <comment>itm_pkt</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przez wskazanie</source>
        <comment>sitm_pkt1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z tabeli roboczej</source>
        <comment>sitm_pkt2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wstaw wysokość</source>
        <comment>sitm_pkt3</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czołówki</source>
        <comment>itm_czol</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tekst</source>
        <comment>itm_txt</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tekst formatowany</source>
        <comment>itm_rtf</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbole</source>
        <comment>itm_symb</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interpolacja warstwic - dzielenie zadanego odcinka</source>
        <comment>itm_war1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trójkątowanie / interpolacja warstwic</source>
        <comment>itm_troj</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trójkątowanie</source>
        <comment>TBXItem3</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interpolacja warstwic</source>
        <comment>TBXItem4</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interpolacja warstwic - łączenie punktów</source>
        <comment>itm_war2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wybieranie</source>
        <comment>itm_wyb</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opcje przyciągania</source>
        <comment>itm_snap</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostatnio użyte symbole</source>
        <comment>itm_tool_last</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Narzędzia</source>
        <comment>tool_n</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Siatka kwadratów</source>
        <comment>itm_siatka</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis punktów</source>
        <comment>itm_opis_pkt</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informacja o obiektach</source>
        <comment>itm_info</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drukowanie</source>
        <comment>itm_druk</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Całość</source>
        <comment>itm_druk1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wybrany obszar</source>
        <comment>itm_druk2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obszar ograniczony zaznaczonym obiektem</source>
        <comment>itm_druk3</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warstwy</source>
        <comment>itm_warstwa</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edytor obiektów</source>
        <comment>itm_ed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tekstowy kreator obiektów</source>
        <comment>itm_kre</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pomiary i obliczenia na mapie</source>
        <comment>itm_pom</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obiekty K1</source>
        <comment>itm_k1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legenda</source>
        <comment>itm_leg</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Widoki</source>
        <comment>itm_wid</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopiuj okno mapy do schowka</source>
        <comment>itm_copy</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopiuj zaznaczone punkty</source>
        <comment>itm_copy2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Odswież okno mapy</source>
        <comment>itm_refr</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obliczenia</source>
        <comment>tool_obl</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Punkt na domiarze</source>
        <comment>itm_dom</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wyznaczenie prostej prostopadłej do danej</source>
        <comment>itm_pros</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wyznaczenie prostej równoległej do danej</source>
        <comment>itm_rown</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wyznaczenie prostej pod zadanym kątem do danej</source>
        <comment>itm_kat</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wyznaczenie prostej pod zadanym azymutem</source>
        <comment>irm_az</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rzutowanie punktu na prostą</source>
        <comment>itm_rzut</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przecięcie prostych</source>
        <comment>itm_przec</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Podział obiektu na zadaną powierzchnię</source>
        <comment>itm_podz</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modyfikacje</source>
        <comment>tool_mod</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przesuń</source>
        <comment>itm_m_przes</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obróć</source>
        <comment>itm_m_obrot</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zmień wypełnienie</source>
        <comment>itm_m_wyp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zmień styl linii</source>
        <comment>itm_m_styl</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aktywny kolor</source>
        <comment>itm_kolor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kolor</source>
        <comment>ColorPalette</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Domyślny</source>
        <comment>clrdefault</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Więcej kolorów</source>
        <comment>TBXItem1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opisy</source>
        <comment>tool_opisy</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis do punktu</source>
        <comment>itm_o_pkt</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis do linii (czołówka)</source>
        <comment>itm_o_cz</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis - miary bieżące</source>
        <comment>itm_o_bie</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis kąta</source>
        <comment>itm_o_kat</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opis - miary bieżące i domiary</source>
        <comment>itm_o_dom</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabela</source>
        <comment>tool_tab</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Struktura tabeli</source>
        <comment>itm_struk</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usuń zaznaczone punkty</source>
        <comment>itm_cut</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopiuj</source>
        <comment>itm_t_copy</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wklej</source>
        <comment>itm_t_past</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zaznacz wszystkie</source>
        <comment>itm_zaz</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Odznacz wszystkie</source>
        <comment>itm_odz</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zaznacz odwrotnie</source>
        <comment>itm_zaz_odw</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zaznacz zapytaniem SQL</source>
        <comment>itm_zaz_sql</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmisja punktów</source>
        <comment>itm_transm</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raport</source>
        <comment>itm_t_rap</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drukuj</source>
        <comment>itm_t_druk</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model 3D</source>
        <comment>itm_t_3d</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Podgląd mapy</source>
        <comment>itm_podglad_mapy</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zarządzanie</source>
        <comment>tool_proj</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projekty</source>
        <comment>itm_projekty</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przełącz na tabelę/mapę</source>
        <comment>itm_mapa_tab</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dokumenty podpięte do punktów i obiektów na mapie</source>
        <comment>TBXItem2</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij okno</source>
        <comment>itm_close</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otwarte okna</source>
        <comment>tool_okna</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Nie wybrano projektu. Czy przejść do okna projektów ?</source>
        <comment>Project not selected. Show project window ?</comment>
        <translation>Project not selected. Show project window ?</translation>
    </message>
    <message>
        <source>Tabela robocza nie ma mapy</source>
        <comment>Work table hasn`t map</comment>
        <translation>Work table hasn`t map</translation>
    </message>
    <message>
        <source>Nie wybrano tabeli roboczej</source>
        <comment>Work table not selected</comment>
        <translation>Work table not selected</translation>
    </message>
    <message>
        <source>Nie wybrano projektu</source>
        <comment>Project not selected.</comment>
        <translation>Project not selected.</translation>
    </message>
    <message>
        <source>Nie wybrano projektu</source>
        <comment>Project not selected</comment>
        <translation>Project not selected</translation>
    </message>
    <message>
        <source>Cięcie warstwicowe</source>
        <comment>Contour line</comment>
        <translation>Contour line</translation>
    </message>
    <message>
        <source>Podaj wartość</source>
        <comment>Input value</comment>
        <translation>Input value</translation>
    </message>
    <message>
        <source>Błędna wartość cięcia !</source>
        <comment>Wrong value</comment>
        <translation>Wrong value</translation>
    </message>
</context>
</TS>
