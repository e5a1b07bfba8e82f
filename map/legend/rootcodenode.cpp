/*
 * Fills the "KODY" branch of a layer with one row for each code found for it in owik. The
 * constructor sets the node up on its row and then calls Reload, which needs that row to replace
 * its children.
 */
#include "map/legend/rootcodenode.h"

#include "core/store/Ttabele.h"
#include "map/legend/codenode.h"
#include "map/legend/layernode.h"
#include "map/legend/nodesupport.h"
#include "platform/db/table.h"

namespace kavro::legend {

using kavro::db::OpenMode;
using kavro::db::Table;

std::vector<std::int32_t> CodesOfLayer(Ttabele& t, std::int32_t nr) {
    std::vector<std::int32_t> out;
    if (!t.Owik.isOpen() || nr == 0) return out;
    // A second handle on the table is walked, so the position and index of the shared Owik stay as
    // other code left them. Layer 0 gets no codes.
    Table owik = t.Owik.openAnother(OpenMode::ReadOnly);
    owik.setIndex("");
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        if (!owik.field("Id_w").isNull() && owik.field("Id_w").asInteger() == nr)
            out.push_back(static_cast<std::int32_t>(owik.field("Kod").asInteger()));
    return out;
}

TRootCodeNodeClass::TRootCodeNodeClass(TTreeViewLayer& tree, std::int32_t layerNumber, TreeRow* row)
    : LayerNumber(layerNumber), tree_(tree) {
    nodes::setUpNode(*this, row, "KODY", 47);
    Reload();
}

TRootCodeNodeClass::~TRootCodeNodeClass() {
    TreeRow* parent = Node ? Node->Parent() : nullptr;
    // Clears the layer's pointer only if it still names this node, so a KODY node that has already
    // taken its place is kept.
    if (auto* layer = parent ? dynamic_cast<TLayerNodeClass*>(parent->Node()) : nullptr;
        layer && layer->CodesNode == this)
        layer->SetCodesNode(nullptr);
}

void TRootCodeNodeClass::LoadData() {
    for (std::int32_t code : CodesOfLayer(tree_.Table(), LayerNumber)) {
        nodes::addNodeRow(Node, [&](TreeRow* row) { return std::make_unique<TCodeNodeClass>(tree_, code, row); });
    }
}

void TRootCodeNodeClass::Reload() {
    Node->DeleteChildren();
    LoadData();
    ImageIndex = 47;
    Node->ImageIndex = ImageIndex;
}

}  // namespace kavro::legend
