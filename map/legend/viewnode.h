#pragma once
// A saved view of the legend.
#include <string>

#include "map/legend/rootviewnode.h"

namespace kavro::legend {

// A saved view.
class TViewNodeClass : public TRootViewNodeClass {
public:
    TViewNodeClass(TTreeViewLayer& tree, const std::string& fileName, TreeRow* row);
    std::string FileName;  // in the map folder, with ".wid"
    std::string ViewName;  // without it

    void BuildActions() override;
    bool CanDrop() override { return focusedIsViewFolder(); }
    void DropOn(TreeRow* target) override;
    void LoadView();
    // After the question the file goes, and so does the row.
    void DeleteView();
    // The view's folder written into its file ("" for the head: the key goes).
    void SetFolderName(const std::string& folder);
};

}  // namespace kavro::legend
