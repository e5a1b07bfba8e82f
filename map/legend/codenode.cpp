/*
 * Handles a code row of the legend: its setup and its move to another layer by drag and drop.
 * CanDrop tests the focused row and DropOn the row it is given; both accept a layer or a codes
 * heading other than the code's own. The table is changed first, and the rows follow only if that
 * succeeded.
 */
#include "map/legend/codenode.h"

#include "core/edits/layeredits.h"
#include "core/store/Ttabele.h"
#include "map/legend/layernode.h"
#include "map/legend/nodesupport.h"
#include "map/legend/rootcodenode.h"
#include "platform/db/table.h"

namespace kavro::legend {

TCodeNodeClass::TCodeNodeClass(TTreeViewLayer& tree, std::int32_t code, TreeRow* row) : Code(code), tree_(tree) {
    nodes::setUpNode(*this, row, tree.Table().GetCodeText(code), 47);
}

TRootCodeNodeClass* TCodeNodeClass::head() const {
    TreeRow* p = Node ? Node->Parent() : nullptr;
    return p ? dynamic_cast<TRootCodeNodeClass*>(p->Node()) : nullptr;
}

bool TCodeNodeClass::CanDrop() {
    TreeRow* f = tree_.Model().Focused();
    TNodeClass* n = f ? f->Node() : nullptr;
    if (auto* layer = dynamic_cast<TLayerNodeClass*>(n)) return layer->GetCodesNode() != head();
    if (auto* codes = dynamic_cast<TRootCodeNodeClass*>(n)) return codes != head();
    return false;
}

void TCodeNodeClass::DropOn(TreeRow* target) {
    TNodeClass* n = target ? target->Node() : nullptr;
    auto* layer = dynamic_cast<TLayerNodeClass*>(n);
    auto* codes = dynamic_cast<TRootCodeNodeClass*>(n);
    TRootCodeNodeClass* own = head();
    if ((!layer && !codes) || (codes && codes == own)) return;
    // Taken before the move, while this row still counts: a count of 1 means the old heading will
    // be left empty and must go.
    TreeRow* oldHead = own && own->Node->Count() == 1 ? own->Node : nullptr;
    // A codes heading stands directly under its layer's row, so its parent gives the layer to
    // assign to.
    if (codes) layer = dynamic_cast<TLayerNodeClass*>(codes->Node->Parent()->Node());
    if (!layer) return;
    TRootCodeNodeClass* to = layer->GetCodesNode();
    if (to == own) return;
    TTreeViewLayer& tree = tree_;
    if (!AssignCodeToLayer(tree.Table(), Code, layer->Name)) return;
    Node->MoveTo(to->Node);
    tree.NotifyMapWindow();
    if (oldHead) oldHead->Delete();  // a layer without codes shows no "KODY"
    tree.Model().Changed();
}

}  // namespace kavro::legend
