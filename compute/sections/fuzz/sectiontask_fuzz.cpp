// Reads any bytes as a cross-section task, a layer clipboard file and the
// Card/I and GSI imports. Nothing may crash or take more points than the
// bytes hold; a task read and written again reads back the same counts, and
// the task information of the open dialog is that of the task opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiondata.h"
#include "compute/sections/sectionfiles.h"

using namespace kavro::sections;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kavro_fuzz_prt_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.prt").string(), out = (dir / "out.prt").string();
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto clip = DecodeClipRecords(bytes)) {
        if (clip->size() * ClipRecordSize != size) std::abort();
        if (EncodeClipRecords(*clip).size() != size) std::abort();
    }
    for (ImportFormat f : {ImportFormat::CardI, ImportFormat::Gsi}) {
        std::vector<ImportedSection> sections;
        std::string error;
        if (ParseSectionImport(bytes, f, sections, error)) {
            std::size_t points = 0;
            for (const ImportedSection& s : sections) points += s.Points.size();
            if (points > size) std::abort();
        }
    }
    SectionTask task;
    const TaskReadResult r = ReadSectionTaskFile(in, task);
    if (r.ok) {
        // The open dialog's preview shows what opening gives.
        const TaskInfo preview = ReadSectionTaskInfo(in);
        if (preview.Hekt2 != task.info.Hekt2 || preview.Data != task.info.Data || preview.Uwagi != task.info.Uwagi ||
            !(preview.Metr == task.info.Metr || (preview.Metr != preview.Metr && task.info.Metr != task.info.Metr)))
            std::abort();
        for (const SectionLayer& l : task.layers)
            if (l.count > static_cast<int>(size)) std::abort();
        ComputeSections(task);
        OrderTableRows(task);
        if (WriteSectionTaskFile(out, task, 3)) {
            SectionTask again;
            if (!ReadSectionTaskFile(out, again).ok) std::abort();
            for (int L = 1; L <= LayerCount; ++L)
                if (again.layer(L).count != task.layer(L).count) std::abort();
        }
    }
    return 0;
}
