{ The 6-byte reals of the GRF texts' angles as Free Pascal reads them
  (Real2Double): writes real48.txt beside this program, one case a line,
  the six bytes in hexadecimal and the value.
  fpc -FE<scratch folder> real48ref.pas && <scratch folder>/real48ref > real48.txt }
program real48ref;

const
  Cases: array[0..9, 0..5] of Byte = (
    ($87, $00, $00, $00, $00, $48),
    ($88, $00, $00, $00, $20, $7A),
    ($89, $24, $B9, $FC, $FF, $47),
    ($00, $12, $34, $56, $78, $9A),
    ($81, $00, $00, $00, $00, $00),
    ($81, $00, $00, $00, $00, $80),
    ($80, $00, $00, $00, $00, $00),
    ($86, $00, $00, $00, $00, $48),
    ($8A, $FF, $FF, $FF, $FF, $7F),
    ($7B, $CD, $CC, $CC, $CC, $CC));

var
  r: Real48;
  i, k: Integer;
  d: Double;
begin
  for i := Low(Cases) to High(Cases) do
  begin
    for k := 0 to 5 do
    begin
      r[k] := Cases[i, k];
      Write(HexStr(Cases[i, k], 2), ' ');
    end;
    d := Real2Double(r);
    Writeln(d:0:12);
  end;
end.
