// Children lists: the objects a master object draws before itself and deletes with itself. An instance
// shares its master's list, so the list appears once in the chain however many objects use it. Every
// children list knows the others while it exists, as display lists do, so that a child freed before its
// parent leaves every list that holds it: no parent draws or deletes it again.
#pragma once

#include "quib/scene/objects/chained_list.h"

class ChildList : public ChainedList<ChildList> {
  public:
    // An empty list, known to the others until it is destroyed.
    ChildList();
    // Leaves the others; the children stay (DeleteChildren deletes them).
    ~ChildList();

    // Takes child out of every children list that exists, each occurrence. MeshObject's destructor
    // calls it.
    static void RemoveEverywhere(MeshObject* child);

    // Deletes every child once and empties the list. A child's destructor takes it out of every list,
    // this one too, so a child listed twice, or one that a child deleted before it took along, is not
    // reached again.
    void DeleteChildren();
};
