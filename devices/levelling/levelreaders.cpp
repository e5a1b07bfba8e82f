/*
 * Gives each supported level format one entry point that builds its reader and passes it to run().
 * There the reader takes all the bytes at once, its finished tasks are saved, and paths, messages
 * and the row total are collected for the caller.
 */
#include "devices/levelling/levelreaders.h"

#include <algorithm>

#include "devices/levelling/dinilevel.h"
#include "devices/levelling/sprinter.h"

namespace kavro::levtransfer {

namespace {

template <class Reader>
LevelConversion run(Reader& reader, std::string_view bytes, const LevelOptions& options) {
    // Finish comes after all the bytes and yields the tasks; nothing is on disk until
    // SaveLevelTasks below.
    reader.Feed(bytes);
    LevelResult result = reader.Finish();
    LevelConversion out;
    out.messages = std::move(result.messages);
    // The reader's own messages stay ahead of those about saving.
    for (std::string& m : SaveLevelTasks(result, options, &out.tasks)) out.messages.push_back(std::move(m));
    // Only tasks whose file was written count, each with at most kRows rows, since the file holds
    // no more.
    for (const LevelTask& t : result.tasks)
        if (std::find(out.tasks.begin(), out.tasks.end(), t.path) != out.tasks.end())
            out.rows += static_cast<int>(std::min<std::size_t>(t.rows.size(), levelling::kRows));
    return out;
}

}  // namespace

LevelConversion ConvertGsiLevel(std::string_view text, GsiLevel kind, const LevelOptions& options) {
    GsiLevelReader reader(kind, options);
    return run(reader, text, options);
}

LevelConversion ConvertDiniLevel(std::string_view bytes, const LevelOptions& options) {
    DiniLevelReader reader(options);
    return run(reader, bytes, options);
}

LevelConversion ConvertDl100(std::string_view bytes, const LevelOptions& options) {
    Dl100Reader reader(options);
    return run(reader, bytes, options);
}

LevelConversion ConvertSdl(std::string_view bytes, const LevelOptions& options) {
    SdlReader reader(options);
    return run(reader, bytes, options);
}

LevelConversion ConvertSprinter(std::string_view text, const std::string& taskName, const LevelOptions& options) {
    SprinterReader reader(taskName, options);
    return run(reader, text, options);
}

LevelConversion ConvertSprinterNew(std::string_view text, const LevelOptions& options) {
    SprinterNewReader reader(options);
    return run(reader, text, options);
}

}  // namespace kavro::levtransfer
