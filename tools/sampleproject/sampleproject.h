#pragma once
// The sample project "przyklad": a small invented survey (a point table with
// its map: points, buildings with hatched steps, a fence and a kerb in their
// line styles, two neighbouring parcels and texts), made through the data store as the program makes projects.
#include <string>

inline constexpr const char* SampleProjectName = "przyklad";
inline constexpr const char* SampleTableName = "pomiar";

struct SampleProjectReport {
    std::string ProjectFolder;     // <programDir>/projekty/przyklad
    bool ProjectCreated = false;   // made by this call (an existing one is never touched)
    bool CodeTableWritten = false; // bin/i_k1.db was missing and has been written
    bool TemplatesWritten = false; // bin had no object templates; those of the sample codes were written
    bool LastProjectSet = false;   // bin/c.INI had no project and now names the sample
};

// Makes <programDir>/projekty/przyklad (projekt.INI, opcje.INI, opis.txt and
// the table "pomiar" with its map) unless that folder exists, writes the
// sample K-1 code table and the object templates of its codes into
// <programDir>/bin when it has none, and makes
// bin/c.INI [projekt] projekt name the sample when it names no project.
//
// The project is built in a scratch folder beside it and renamed into place
// when complete, so a failure leaves no half-made project. Errors are thrown
// (std::exception); the program-wide variables the store uses are restored.
SampleProjectReport MakeSampleProject(const std::string& programDir);
