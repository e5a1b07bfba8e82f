#pragma once
// The organiser's angle and distance books (katy.kat, boki.bok) as field-book
// tasks (.dzi). The books arrive through the organiser's file protocol; only
// the files of this transfer count, and only under their own names. The
// task's book is replaced whole; its other books stay as they were.
#include <string>
#include <string_view>
#include <vector>

#include "compute/traverses/fieldbooks/dzitask.h"
#include "compute/traverses/fieldbooks/fieldbook.h"
#include "devices/serial/organiser.h"

namespace kavro::coordinates {

enum class BookKind { Angles, Sides };

// "katy.kat" or "boki.bok".
const char* BookFileName(BookKind kind);
// The task a blank task name gives: "katy" or "boki".
const char* DefaultBookTask(BookKind kind);

// The instruction for the user and the line of the memo it goes to (angle
// book line 1, distance book line 2).
struct BookInstruction {
    int Line = 1;
    std::string Text;
};
BookInstruction BookInstructionFor(BookKind kind);

// The task-name question.
inline constexpr const char* kBookTaskCaption = "Wprowadź";
inline constexpr const char* kBookTaskPrompt = "Nazwa zadania: ";

// The last complete file of the kind's name among `files` (its name, any
// folder part aside, in any case); null when none came.
const devices::OrganiserFile* FindBookFile(const std::vector<devices::OrganiserFile>& files, BookKind kind);

// A book's text read into rows: lines at TABs, text fields cut to 10
// characters; a distance of exactly -1 is no value. Rows beyond
// kMaxBookRecords are not kept: TooLong is set.
struct BookRows {
    std::vector<kavro::fieldbook::AngleStationRecord> Angles;
    std::vector<kavro::fieldbook::SideRecord> Sides;
    bool TooLong = false;
};
BookRows ReadBookRows(std::string_view text, BookKind kind);

// The task file of `taskName` (blank: the kind's default) in the project
// folder: empty when the name is not a plain file name.
std::string BookTaskPath(const std::string& projectFolder, const std::string& taskName, BookKind kind);

struct BookConversion {
    bool Written = false;
    std::string TaskPath;  // the task written, to be opened
    int Rows = 0;          // rows of the book
    std::string Message;   // why nothing was written; empty when Written
};

// Converts this transfer's book of the kind into the task: nothing is
// written when the book did not come, the name is not usable, the book is
// longer than a task holds or the existing task cannot be read.
BookConversion ConvertBook(const std::vector<devices::OrganiserFile>& received, BookKind kind,
                           const std::string& projectFolder, const std::string& taskName,
                           const kavro::fieldbook::DziFormat& format);

// The messages.
std::string NoBookMessage(BookKind kind);
inline constexpr const char* kBadBookTaskName = "Zła nazwa pliku";
std::string BookTooLongMessage(BookKind kind);

}  // namespace kavro::coordinates
