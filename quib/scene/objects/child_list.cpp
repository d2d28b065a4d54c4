#include "quib/scene/objects/child_list.h"

#include "quib/scene/objects/mesh_object.h"

ChildList::ChildList() : ObjectList(1) {}

ChildList::~ChildList() = default;

void ChildList::DeleteChildren() {
    // The first slot is emptied before the child goes, so every turn shortens the list.
    while (GetCount() > 0) {
        MeshObject* child = GetAt(0);
        Remove(child);
        delete child;
    }
}
