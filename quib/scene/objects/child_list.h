// Children lists: the objects a mesh object draws before itself and deletes with itself. The list is a
// share its maker holds with the instances copied from it (shared_hold.h): the last of them to go
// deletes the children. A child freed before its parent leaves every list that holds it
// (object_list.h): no parent draws or deletes it again.
#pragma once

#include "quib/scene/objects/object_list.h"

class ChildList : public ObjectList {
  public:
    // An empty list.
    ChildList();
    // The children stay (Free deletes them).
    ~ChildList() override;

    // Deletes every child and the list: what the last holder of the list does.
    static void Free(ChildList* list);

    // Takes the first occurrence of child out of the drawn children, or when it is not drawn out of the
    // kept ones (see Keep); nothing when it is neither. The child is not freed.
    void Remove(MeshObject* child);
    // child, which the list held, is no longer drawn but stays the list's: deleted with it (once however
    // often kept).
    void Keep(MeshObject* child);

  private:
    // Deletes every child, drawn or kept, once. A child's destructor takes it out of every list, these
    // too, so a child listed twice, or one that a child deleted before it took along, is not reached again.
    void DeleteChildren();

    ObjectList m_kept{1};
};
