#pragma once
// The code dictionary's stream file, in the value encoding of component
// streaming (little-endian, type bytes in hex):
//   string "TStTree", string "TStTreeNode", 01 (list begins),
//   per record: integer id_k, string kod_z, integer kod_l, integer grupa,
//               string n_obiektu, integer symbol,
//   00 (list ends).
// Integer: 02 + 1 byte (-128..127), 03 + 2 bytes (-32768..32767), else 04 +
// 4 bytes; the reader also takes 13 + 8 bytes when the value fits 32 bits.
// String: ASCII text as 06 + 1-byte length (0C + 4-byte length when longer
// than 255), other text as 14 + 4-byte length + UTF-8; the reader also takes
// 12 + 4-byte count + UTF-16LE units. kod_z is cut to 10 and n_obiektu to 170
// characters on reading.
#include <string>
#include <string_view>
#include <vector>

#include "core/codes/tkodk.h"

// The stream of `records` in the order given (the dictionary passes id order).
std::string EncodeCodeStream(const std::vector<CodeRecord>& records);

// Reads a stream; `fileName` names the file in error messages. Every count
// and length is checked against the data: a damaged or truncated stream, or
// anything after the end of the list, throws kavro::CodeDictionaryError.
std::vector<CodeRecord> DecodeCodeStream(std::string_view bytes, const std::string& fileName);
