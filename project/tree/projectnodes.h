#pragma once
// The nodes of the project tree and the tree's own commands: the projects
// folder root, project folders, projects and their point tables, and
// ProjectTree, the widget-free part of the tree control that routes the main
// window's project commands to the focused node.
#include "project/tree/inspectorrow.h"
#include "project/tree/projectfoldernode.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttablenode.h"
#include "project/tree/projecttree.h"
#include "project/tree/repository.h"
#include "project/tree/rootprojectfoldernode.h"
