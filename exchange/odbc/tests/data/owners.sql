CREATE TABLE wlasc (NR TEXT, WLASC TEXT, POW REAL, ODB INTEGER);
INSERT INTO wlasc VALUES ('12/1', 'Kowalski Jan', 950.5, 1);
INSERT INTO wlasc VALUES ('12/2', 'Nowak Zofia', 12.25, 0);
INSERT INTO wlasc VALUES ('ŻAK', 'Żak Łucja', NULL, 1);
INSERT INTO wlasc VALUES (NULL, 'bez numeru', 0, NULL);
CREATE TABLE "a""b" (x TEXT);
INSERT INTO "a""b" VALUES ('cudzysłów');
