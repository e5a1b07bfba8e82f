#include "core/store/pointsources.h"

#include "core/store/Tlisttabele.h"
#include "platform/db/table.h"

PointSources::PointSources() = default;
PointSources::PointSources(PointSources&&) noexcept = default;
PointSources& PointSources::operator=(PointSources&&) noexcept = default;
PointSources::~PointSources() = default;

PointSources OpenPointSources(Tlisttabele* list, const std::string& workName, const std::string& baseFolder,
                              const std::string& baseName) {
    PointSources s;
    if (list && !workName.empty()) {
        try {
            auto t = std::make_unique<ScopedTable>(*list, workName);
            if (*t) s.Work = std::move(t);
        } catch (const std::exception&) {
        }
    }
    if (!baseName.empty() && !baseFolder.empty()) {
        const std::string path = baseFolder + "/" + baseName + ".db";
        try {
            if (kavro::db::tableExists(path))
                s.Base =
                    std::make_unique<kavro::db::Table>(kavro::db::Table::open(path, kavro::db::OpenMode::ReadOnly));
        } catch (const std::exception&) {
            s.Base.reset();
        }
    }
    return s;
}
