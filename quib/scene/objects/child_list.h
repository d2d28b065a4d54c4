// Children lists: the objects a mesh object draws before itself and deletes with itself when it made the
// list. An instance shares its master's list (the master's own), or makes one of its own when its master
// had none. A child freed before its parent leaves every list that holds it (object_list.h): no parent
// draws or deletes it again.
#pragma once

#include "quib/scene/objects/object_list.h"

class ChildList : public ObjectList {
  public:
    // An empty list.
    ChildList();
    // The children stay (DeleteChildren deletes them).
    ~ChildList() override;

    // Deletes every child once and empties the list. A child's destructor takes it out of every list,
    // this one too, so a child listed twice, or one that a child deleted before it took along, is not
    // reached again.
    void DeleteChildren();
};
