{ Writes the point-file fixtures of the point-table tests with Free Pascal's
  own packed records and short strings, independently of the program:
    fpc -O1 makefixtures.pas && ./makefixtures
  run in this folder. The 6-byte reals are made from the bits of each Double
  (rounded to nearest, ties to even) and checked with the run-time library's
  Real2Double. Texts are code page 1250 bytes. }
program makefixtures;

{$mode objfpc}{$H-}

uses SysUtils;

type
  TP89 = packed record
    Numer: string[10];
    X, Y, H: Double;
  end;
  TTvo = packed record
    Numer: string[10];
    X, Y, H: Double;
    Kod: string[5];
  end;
  TKartXY = packed record
    Nr: Word;
    Reszta: string[3];
    X, Y: Real48;
  end;
  TKartXYH = packed record
    Nr: Word;
    Reszta: string[3];
    X, Y, H: Real48;
  end;

const
  NoValue = 1e20;

function ToReal48(d: Double): Real48;
var
  bits, frac, dropped, half: QWord;
  e, i: Integer;
  back: Double;
begin
  FillChar(Result, SizeOf(Result), 0);
  if d = 0 then Exit;
  Move(d, bits, 8);
  e := Integer((bits shr 52) and $7FF) - 1023 + 129;
  frac := bits and ((QWord(1) shl 52) - 1);
  dropped := frac and ((QWord(1) shl 13) - 1);
  frac := frac shr 13;
  half := QWord(1) shl 12;
  if (dropped > half) or ((dropped = half) and ((frac and 1) = 1)) then
    Inc(frac);
  if frac = (QWord(1) shl 39) then
  begin
    frac := 0;
    Inc(e);
  end;
  if (e < 1) or (e > 255) then
  begin
    WriteLn('out of range: ', d);
    Halt(1);
  end;
  Result[0] := Byte(e);
  for i := 1 to 5 do
  begin
    Result[i] := Byte(frac and $FF);
    frac := frac shr 8;
  end;
  if d < 0 then Result[5] := Result[5] or $80;
  back := Real2Double(Result);
  if Abs(back - d) > Abs(d) * 1e-12 then
  begin
    WriteLn('6-byte real does not read back: ', d, ' ', back);
    Halt(1);
  end;
end;

procedure WriteP89(var f: File; const n: string; x, y, h: Double);
var r: TP89;
begin
  FillChar(r, SizeOf(r), 0);
  r.Numer := n; r.X := x; r.Y := y; r.H := h;
  BlockWrite(f, r, SizeOf(r));
end;

procedure WriteTvo(var f: File; const n: string; x, y, h: Double; const k: string);
var r: TTvo;
begin
  FillChar(r, SizeOf(r), 0);
  r.Numer := n; r.X := x; r.Y := y; r.H := h; r.Kod := k;
  BlockWrite(f, r, SizeOf(r));
end;

procedure WriteXY(var f: File; nr: Word; const rest: string; x, y: Double);
var r: TKartXY;
begin
  FillChar(r, SizeOf(r), 0);
  r.Nr := nr; r.Reszta := rest; r.X := ToReal48(x); r.Y := ToReal48(y);
  BlockWrite(f, r, SizeOf(r));
end;

procedure WriteXYH(var f: File; nr: Word; const rest: string; x, y, h: Double);
var r: TKartXYH;
begin
  FillChar(r, SizeOf(r), 0);
  r.Nr := nr; r.Reszta := rest; r.X := ToReal48(x); r.Y := ToReal48(y);
  if h < 1e13 then r.H := ToReal48(h);
  BlockWrite(f, r, SizeOf(r));
end;

var
  f: File;
  one: Double;
begin
  if (SizeOf(TP89) <> 35) or (SizeOf(TTvo) <> 41) or (SizeOf(TKartXY) <> 18) or (SizeOf(TKartXYH) <> 24) then
  begin
    WriteLn('record sizes');
    Halt(1);
  end;
  one := 1.0;

  Assign(f, 'points.p89'); Rewrite(f, 1);
  WriteP89(f, '1', 5432100.12, 7512345.67, 123.45);
  WriteP89(f, '2A', -12.5, 0.001, NoValue);
  WriteP89(f, 'ABCDEFGHIJ', 1e6, 2e6, -5.25);
  WriteP89(f, #$A3'5', 100.0, 200.0, 0.0);
  WriteP89(f, '70000', 0.0, -0.5, 1e-3);
  Close(f);

  Assign(f, 'points.tvo'); Rewrite(f, 1);
  WriteTvo(f, '1', 5432100.12, 7512345.67, 123.45, 'OS');
  WriteTvo(f, '2A', -12.5, 0.001, NoValue, 'BUD');
  WriteTvo(f, 'ABCDEFGHIJ', 1e6, 2e6, -5.25, 'ABCDE');
  WriteTvo(f, #$A3'5', 100.0, 200.0, 0.0, '');
  WriteTvo(f, '70000', 0.0, -0.5, 1e-3, #$A3#$A5);
  Close(f);

  { A code with a blank before and after it. }
  Assign(f, 'blanks.tvo'); Rewrite(f, 1);
  WriteTvo(f, '7', 1.0, 2.0, 3.0, ' OS ');
  Close(f);

  Assign(f, 'points.xy'); Rewrite(f, 1);
  WriteXY(f, 123, 'A', 5432100.12, 7512345.67);
  WriteXY(f, 0, 'A12', 1.5, -2.25);
  WriteXY(f, 65535, '', 0.0, 1e-3);
  WriteXY(f, 12, '', one + 1.0 / 1099511627776.0, one + 3.0 / 1099511627776.0);
  WriteXY(f, 12345, '6'#$A3, -1e-6, 1e7);
  Close(f);

  Assign(f, 'points.xyh'); Rewrite(f, 1);
  WriteXYH(f, 123, 'A', 5432100.12, 7512345.67, 123.45);
  WriteXYH(f, 0, 'A12', 1.5, -2.25, NoValue);
  WriteXYH(f, 65535, '', 0.0, 1e-3, 0.0);
  WriteXYH(f, 12, '', one + 1.0 / 1099511627776.0, one + 3.0 / 1099511627776.0, -7.125);
  WriteXYH(f, 12345, '6'#$A3, -1e-6, 1e7, 9.99e12);
  Close(f);
end.
