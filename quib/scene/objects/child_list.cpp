/*
 * Keeps a mesh object's children in two lists, drawn and kept, so that Remove and DeleteChildren
 * cover both. Free deletes each child in either list before deleting the list itself.
 */
#include "quib/scene/objects/child_list.h"

#include "quib/scene/objects/mesh_object.h"

ChildList::ChildList() : ObjectList(1) {}

ChildList::~ChildList() = default;

void ChildList::Free(ChildList* list) {
    list->DeleteChildren();
    delete list;
}

void ChildList::Remove(MeshObject* child) {
    if (FirstIndexOf(child) >= 0)
        ObjectList::Remove(child);
    else
        m_kept.Remove(child);
}

void ChildList::Keep(MeshObject* child) {
    // A null child, or one already kept, is ignored, so the kept list holds each child at most
    // once.
    if (child && m_kept.FirstIndexOf(child) < 0) m_kept.Add(child);
}

void ChildList::DeleteChildren() {
    // The first slot is emptied before the child goes, so every turn shortens a list.
    for (ObjectList* list : {static_cast<ObjectList*>(this), &m_kept})
        while (list->GetCount() > 0) {
            MeshObject* child = list->GetAt(0);
            list->ObjectList::Remove(child);
            delete child;
        }
}
