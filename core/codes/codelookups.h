#pragma once
// Code lookups through a code dictionary of the caller's in a display mode of
// the caller's (character codes or numeric codes), and small text and
// progress helpers.
//
// The lookups choose the dictionary's order when it differs and load a found
// record into its Current record; they leave that order chosen. None of them
// fails: a missing dictionary or code gives empty text or -1.
#include <cstdint>
#include <string>
#include <string_view>

class tkodk;

// The code's text in the display mode: kod_z with character codes, else
// kod_l in decimal; empty when the id is not in the dictionary.
std::string GetCodeText(tkodk* dictionary, std::int32_t id, bool characterCodes);
// kod_z whatever the mode; empty when not found.
std::string GetCharCodeText(tkodk* dictionary, std::int32_t id);
// The id_k of a typed code in the display mode, or -1. With numeric codes a
// text that is no numeric code is tried as a character code.
std::int32_t CodeIdByText(tkodk* dictionary, std::string_view text, bool characterCodes);
// The id_k of a code text in either mode, or -1: the text in upper case as a
// character code, then as typed, then (a whole number) as a numeric code.
std::int32_t FindCodeId(tkodk* dictionary, std::string_view text);
// The object name of a typed code in the display mode, or empty.
std::string CodeObjectName(tkodk* dictionary, std::string_view text, bool characterCodes);

// The text made safe for file, table and block names: ( ) - + / * ; : . , "
// and the blank become '_', Polish letters their bare Latin letters.
std::string ToFileNameChars(std::string_view text);
// Code page 1250 bytes with the 18 Polish letters moved to their code page
// 852 bytes; every other byte is kept.
std::string Cp1250ToCp852(std::string_view bytes);
// Program (UTF-8) text as code page 1250, then through Cp1250ToCp852.
std::string TextToCp852(std::string_view utf8);
// Puts the first letter of `networkDrive` (the options' network drive) in
// place of the path's first character; with no such letter (always, here)
// the path is unchanged.
void ApplyDriveLetter(std::string& path, const std::string& networkDrive);
// Up to three characters after the last '.' of the file name (the last part
// of a path); empty without a '.'.
std::string FileExtensionOf(std::string_view name);

// The main window's progress gauge.
void ProgressStart(std::int32_t maximum);
void ProgressStep();
void ProgressHide();
